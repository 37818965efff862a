/*
 * Holds the run's single desktop in a file-local copy that establecer_escritorio overwrites whole.
 */
#include "escritorio.h"

namespace {

Escritorio actual;

} // namespace

const Escritorio &escritorio() {
    return actual;
}

void establecer_escritorio(const Escritorio &escritorio) {
    actual = escritorio;
}

QWidget *ventana_principal() {
    return actual.ventana;
}

QMdiArea *area_principal() {
    return actual.mdi;
}
