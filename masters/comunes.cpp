/*
 * Shared field handler for account codes: it resolves "?" searches through the accounts picker and
 * checks typed codes with fdmcnt.
 */
#include "comunes.h"

#include "accounting/dmcnt.h"
#include "dm.h"
#include "escritorio.h"
#include "ventanas.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace maestros {

void cuenta_cambiada(db::Field &cuenta) {
    const QString texto = cuenta.asString().trimmed();
    // Blank text is left as it is and not checked.
    if (texto.isEmpty())
        return;
    if (texto.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegida = elegir_cuenta(texto.mid(1));
        cuenta.setValue(elegida ? db::Value(*elegida) : db::Value());
        return;
    }
    if (!fdmcnt->valide_cuenta(texto))
        cuenta.clear();
}

} // namespace maestros
