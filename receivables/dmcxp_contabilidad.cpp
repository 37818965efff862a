#include "accounting/contabilizacion.h"
#include "dmcxp.h"

int Tfdmcxp::abre_interfaz(int tipo, const QString &prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(interfaces::cxpagar, tipo, prefijo, preguntar);
}

int Tfdmcxp::contabilice_notadb(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notadb_proveedor, id, interfaz);
}

int Tfdmcxp::contabilice_notacr(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notacr_proveedor, id, interfaz);
}
