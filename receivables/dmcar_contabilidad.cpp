#include "accounting/contabilizacion.h"
#include "dmcar.h"

int Tfdmcar::abre_interfaz(int tipo, const QString &prefijo, bool preguntar) {
    // The notes post through the cash documents' engine: their interfaces are cash interfaces
    // of their type and prefix.
    return contabilizacion::abre_interfaz(interfaces::caja, tipo, prefijo, preguntar);
}

int Tfdmcar::contabilice_notadb(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notadb_cliente, id, interfaz);
}

int Tfdmcar::contabilice_notacr(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notacr_cliente, id, interfaz);
}
