#include "ventanasinformes.h"

#include "entradas.h"

void registrar_informes(Entradas &entradas) {
    // No search, consultation or report window is built yet.
    Q_UNUSED(entradas);
}
