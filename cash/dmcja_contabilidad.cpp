/*
 * Routes the cash module's posting calls to the generic posting engine with the matching
 * contabilizador. Opening an interface here always searches the cash interface family, for the
 * type and prefix given.
 */
#include "accounting/contabilizacion.h"
#include "dm.h"
#include "dmcja.h"

using namespace contabilizacion;

int Tfdmcja::abre_interfaz(int tipo, const QString &prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(interfaces::caja, tipo, prefijo, preguntar);
}

int Tfdmcja::contabilice_recibo(int id, int interfaz) {
    return contabilice(contabilizadores::recibo, id, interfaz);
}

int Tfdmcja::contabilice_egreso(int id, int interfaz) {
    return contabilice(contabilizadores::egreso, id, interfaz);
}

int Tfdmcja::contabilice_trascaja(int id, int interfaz) {
    return contabilice(contabilizadores::trascaja, id, interfaz);
}

int Tfdmcja::contabilice_consignatj(int id, int interfaz) {
    return contabilice(contabilizadores::consignatj, id, interfaz);
}

// Asks for an interface of the receipt's type with preguntar set. A result of 0 shows a message,
// clears fdm->ver_contabilizacion and returns 0 without posting.
int Tfdmcja::contabilice_recicaja(int id, const QString &prefijo) {
    const int interfaz = abre_interfaz(contabilizadores::recibo.tipo, prefijo, true);
    if (interfaz == 0) {
        fdm->dialogs().information(
            QStringLiteral("Interfaz de recibo no encontrada. No se contabilizará el recibo."));
        fdm->ver_contabilizacion = false;
        return 0;
    }
    // A posting with errors is never finalised: its errors were listed and it stays pending.
    const std::optional<Resultado> r = llame(contabilizadores::recibo, id, interfaz);
    // Also 0 when llame gives no result at all.
    return r && r->errores == 0 ? r->idcnt : 0;
}
