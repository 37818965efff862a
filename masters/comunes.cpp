#include "comunes.h"

#include "accounting/dmcnt.h"
#include "dm.h"
#include "escritorio.h"
#include "ventanas.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace maestros {

namespace {

// Watches a window for its activations: MDI children report them through their frame, which
// they get only once shown.
class Activacion : public QObject {
public:
    Activacion(QWidget *ventana, std::function<void()> accion)
        : QObject(ventana), m_ventana(ventana), m_accion(std::move(accion))
    {
        ventana->installEventFilter(this);
        enganchar();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto == m_ventana) {
            if (evento->type() == QEvent::ParentChange || evento->type() == QEvent::Show)
                enganchar();
            else if (evento->type() == QEvent::WindowActivate && m_ventana->isWindow())
                m_accion();
        }
        return false;
    }

private:
    void enganchar()
    {
        auto *marco = qobject_cast<QMdiSubWindow *>(m_ventana->parentWidget());
        if (!marco || marco == m_marco)
            return;
        m_marco = marco;
        connect(marco, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                        m_accion();
                });
    }

    QWidget *m_ventana;
    std::function<void()> m_accion;
    QPointer<QMdiSubWindow> m_marco;
};

} // namespace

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

void al_activar(QWidget *ventana, std::function<void()> accion)
{
    new Activacion(ventana, std::move(accion));
}

void confirmar_edicion(QWidget *ventana)
{
    QWidget *foco = QApplication::focusWidget();
    if (!foco || (foco != ventana && !ventana->isAncestorOf(foco)))
        return;
    // Leaving the control finishes its edit: line edits write their field, grid editors their
    // cell. The focus comes back so the user goes on where they were.
    QPointer<QWidget> guardado(foco);
    foco->clearFocus();
    if (guardado && guardado->isVisible())
        guardado->setFocus();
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

void reportar(QWidget *ventana, const std::exception &error)
{
    fdm->ManejarError(ventana, nullptr, error);
}

} // namespace maestros
