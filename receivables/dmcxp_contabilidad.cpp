#include "accounting/contabilizacion.h"
#include "dmcxp.h"

int Tfdmcxp::abre_interfaz(int tipo, const QString &prefijo, bool preguntar) {
    // The notes post through the cash documents' engine: their interfaces are cash interfaces
    // of their type and prefix.
    return contabilizacion::abre_interfaz(interfaces::caja, tipo, prefijo, preguntar);
}

int Tfdmcxp::contabilice_notadb(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notadb_proveedor, id, interfaz);
}

int Tfdmcxp::contabilice_notacr(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notacr_proveedor, id, interfaz);
}
