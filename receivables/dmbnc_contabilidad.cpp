/*
 * Posts bank documents by handing each one, with its id and an open interface number, to the
 * shared accounting engine under its own poster. Each method answers whatever the engine answers.
 * abre_interfaz opens an interface of the bank kind for a document type and prefix, and the
 * posting methods take the number it returns.
 */
#include "accounting/contabilizacion.h"
#include "dmbnc.h"

using contabilizacion::contabilice;

int Tfdmbnc::abre_interfaz(int tipo, int cuenta, const QString &prefijo, bool preguntar) {
    // The account goes to the engine last, after preguntar, not in this method's own parameter
    // order.
    return contabilizacion::abre_interfaz(interfaces::bancos, tipo, prefijo, preguntar, cuenta);
}

int Tfdmbnc::contabilice_consigna(int id, int interfaz) {
    return contabilice(contabilizadores::consigna, id, interfaz);
}

int Tfdmbnc::contabilice_cheque(int id, int interfaz) {
    return contabilice(contabilizadores::cheque, id, interfaz);
}

int Tfdmbnc::contabilice_retiro(int id, int interfaz) {
    return contabilice(contabilizadores::retiro, id, interfaz);
}

int Tfdmbnc::contabilice_notadebito(int id, int interfaz) {
    return contabilice(contabilizadores::notadebito_banco, id, interfaz);
}

int Tfdmbnc::contabilice_notacredito(int id, int interfaz) {
    return contabilice(contabilizadores::notacredito_banco, id, interfaz);
}

int Tfdmbnc::contabilice_traslacuenta(int id, int interfaz) {
    return contabilice(contabilizadores::traslacuenta, id, interfaz);
}

int Tfdmbnc::contabilice_devolcheq(int id, int interfaz) {
    return contabilice(contabilizadores::devolcheq, id, interfaz);
}
