#include "familia.h"

#include "consigna.h"
#include "egreso.h"
#include "recibo.h"
#include "reciprov.h"

namespace impresion {

const std::vector<const FuenteDocumento *> &familia() {
    static const std::vector<const FuenteDocumento *> miembros = {
        &fuente_recibo(),
        &fuente_reciprov(),
        &fuente_egreso(),
        &fuente_consigna(),
    };
    return miembros;
}

const FuenteDocumento *miembro(int tipo) {
    for (const FuenteDocumento *m : familia())
        if (m->tipo == tipo)
            return m;
    return nullptr;
}

} // namespace impresion
