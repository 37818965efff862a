/*
 * Backs the access helpers: acceso_permitido asks fdm to check the option and, when it is refused,
 * shows mensaje_rechazo's text in an information box and answers false.
 */
#include "catalogo.h"

#include "dm.h"

QString mensaje_rechazo(Rechazo forma) {
    return forma == Rechazo::MensajeMinuscula
               ? QStringLiteral(
                     "Acceso no permitido. comuníquese con el administrador del sistema.")
               : QStringLiteral(
                     "Acceso no permitido. Comuníquese con el administrador del sistema.");
}

void rechazar_acceso(Rechazo forma) {
    fdm->dialogs().information(mensaje_rechazo(forma));
}

bool acceso_permitido(const OpcionAcceso &opcion, Rechazo forma) {
    if (fdm->valide_acceso(opcion))
        return true;
    rechazar_acceso(forma);
    return false;
}
