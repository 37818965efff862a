#include "nvacaja.h"

#include "dm.h"

#include <QLineEdit>

Tfnvacaja::Tfnvacaja(QWidget *parent)
    : FichaCaja("fnvacaja", QStringLiteral("Crear caja"), parent) {
    // No register has a NULL code: the statement reads none, and the form starts a new one.
    if (!abrir(db::Value()))
        return;
    if (intentar([this] { CCajas->append(); }))
        poner_foco_inicial(ECAJA_ID);
}

void Tfnvacaja::SBGrabarClick() {
    if (!CCajas->isActive() || !cuenta_resuelta())
        return;
    if (CCajas->field(QStringLiteral("CAJA_ID")).isNull() ||
        CCajas->field(QStringLiteral("CAJE_ID")).isNull()) {
        fdm->dialogs().information(QStringLiteral("Debe indicar el código de caja y el cajero."));
        return;
    }
    grabar();
}
