#include "accounting/contabilizacion.h"
#include "dmcar.h"

int Tfdmcar::abre_interfaz(int tipo, const QString &prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(interfaces::cartera, tipo, prefijo, preguntar);
}

int Tfdmcar::contabilice_notadb(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notadb_cliente, id, interfaz);
}

int Tfdmcar::contabilice_notacr(int id, int interfaz) {
    return contabilizacion::contabilice(contabilizadores::notacr_cliente, id, interfaz);
}
