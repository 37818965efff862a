/*
 * Lists every printable document source in one fixed order and finds a source by its document type
 * through a linear search of that list.
 */
#include "familia.h"

#include "cambdocu.h"
#include "consigna.h"
#include "consignatar.h"
#include "egreso.h"
#include "facturacion.h"
#include "notas.h"
#include "recibo.h"
#include "reciprov.h"
#include "traslado.h"

namespace impresion {

const std::vector<const FuenteDocumento *> &familia() {
    static const std::vector<const FuenteDocumento *> miembros = {
        &fuente_recibo(),
        &fuente_reciprov(),
        &fuente_egreso(),
        &fuente_traslado(),
        &fuente_cambdocu(),
        &fuente_consignatar(),
        &fuente_consigna(),
        &fuente_factura_compra(),
        &fuente_devolucion_compra(),
        &fuente_factura_venta(),
        &fuente_devolucion_venta(),
        &fuente_notadbcl(),
        &fuente_notacrcl(),
        &fuente_apliclie(),
        &fuente_anticlie(),
        &fuente_notadbpr(),
        &fuente_notacrpr(),
        &fuente_antiprov(),
    };
    return miembros;
}

// Returns the first member whose tipo matches, so if two sources shared a type, the earlier one in
// the list would win.
const FuenteDocumento *miembro(int tipo) {
    for (const FuenteDocumento *m : familia())
        if (m->tipo == tipo)
            return m;
    return nullptr;
}

} // namespace impresion
