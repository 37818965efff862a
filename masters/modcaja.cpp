/*
 * Opens an existing cash register, found by the CAJA_ID text given, for editing in the shared
 * FichaCaja form. If no row is found, the first show tells the user and closes the window, and
 * saving is blocked.
 */
#include "modcaja.h"

#include "dm.h"

#include <QLineEdit>

Tfmodcaja::Tfmodcaja(const QString &caja, QWidget *parent)
    : FichaCaja("fmodcaja", QStringLiteral("Modificar caja"), parent) {
    bool ok = false;
    const int id = caja.trimmed().toInt(&ok);
    // Text that is not a whole number opens with a NULL code, which finds no row.
    if (!abrir(ok ? db::Value(id) : db::Value()))
        return;
    m_encontrada = !CCajas->isEmpty();
    if (!m_encontrada)
        return;
    intentar([this] { CCajas->edit(); });
    poner_foco_inicial(ECAJA_NOMBRE);
}

void Tfmodcaja::showEvent(QShowEvent *event) {
    FichaCaja::showEvent(event);
    if (m_encontrada || m_avisada || !CCajas->isActive())
        return;
    m_avisada = true;
    fdm->dialogs().information(QStringLiteral("Caja no encontrada."));
    // The close is queued so that it happens after the show event has returned.
    QMetaObject::invokeMethod(
        this, [this] { terminar(); }, Qt::QueuedConnection);
}

void Tfmodcaja::SBGrabarClick() {
    if (!m_encontrada || !cuenta_resuelta())
        return;
    grabar();
}
