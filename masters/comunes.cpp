#include "comunes.h"

#include "accounting/dmcnt.h"
#include "dm.h"
#include "escritorio.h"
#include "ventanas.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace maestros {

void abrir(QWidget *ventana, QWidget *desde)
{
    QMdiArea *mdi = nullptr;
    if (desde)
        if (auto *marco = qobject_cast<QMdiSubWindow *>(desde->parentWidget()))
            mdi = marco->mdiArea();
    if (!mdi)
        mdi = area_principal();
    if (mdi) {
        ventanas::abrir(mdi, ventana, ventanas::Colocacion::Centrada);
        return;
    }
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
}

void cuenta_cambiada(db::Field &cuenta)
{
    const QString texto = cuenta.asString().trimmed();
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
