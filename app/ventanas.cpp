#include "ventanas.h"

#include "escritorio.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace ventanas {

namespace {

// Integer ceiling of n / 2 (C++ division truncates toward zero).
int mitad_arriba(int n) {
    return n >= 0 ? (n + 1) / 2 : n / 2;
}

// Smallest document window left when many children are open.
constexpr int minimo = 120;

QMdiSubWindow *agregar(QMdiArea *mdi, QWidget *ventana, Qt::WindowFlags flags = {}) {
    QMdiSubWindow *sub = mdi->addSubWindow(ventana, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

// Puts the keyboard focus inside the child, on the control that last had it or else its first.
void enfocar(QMdiSubWindow *sub) {
    QWidget *foco = QApplication::focusWidget();
    QWidget *ventana = sub->widget();
    if (!ventana || (foco && sub->isAncestorOf(foco)))
        return;
    QWidget *destino = ventana->focusWidget();
    if (!destino || !destino->isVisible() || destino->focusPolicy() == Qt::NoFocus) {
        destino = ventana->nextInFocusChain();
        while (destino && destino != ventana && !(destino->focusPolicy() & Qt::TabFocus))
            destino = destino->nextInFocusChain();
    }
    if (destino && ventana->isAncestorOf(destino))
        destino->setFocus(Qt::OtherFocusReason);
}

// Shows the new child active with the focus inside, and gives the activation back to the window
// it was opened from once it is gone: the area alone would pick another child, and the focus
// would fall on whatever control follows in the main window.
void mostrar(QMdiArea *mdi, QMdiSubWindow *sub, QMdiSubWindow *abridor) {
    mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    sub->show();
    mdi->setActiveSubWindow(sub);
    enfocar(sub);
    if (!abridor || abridor == sub)
        return;
    // Queued: the area settles its own choice while the child is being removed.
    QObject::connect(sub, &QObject::destroyed, mdi, [mdi, abridor = QPointer(abridor)] {
        QMetaObject::invokeMethod(
            mdi,
            [mdi, abridor] {
                if (!abridor || !abridor->isVisible())
                    return;
                mdi->setActiveSubWindow(abridor);
                enfocar(abridor);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

QRect cascada(QSize cliente, int abiertas) {
    const int top = 8 * abiertas;
    const int left = 6 * abiertas;
    const int height = std::max(cliente.height() - 8 * abiertas - 120, minimo);
    const int width = std::max(cliente.width() - 6 * abiertas - 130, minimo);
    return QRect(left, top, width, height);
}

QPoint centrada(QSize cliente, QSize tamano) {
    // Never above or left of the client: the title bar must stay within reach.
    const int top = mitad_arriba(cliente.height() - tamano.height() - 120);
    const int left = mitad_arriba(cliente.width() - tamano.width() - 125);
    return QPoint(std::max(left, 0), std::max(top, 0));
}

QSize cliente(const QMdiArea *mdi) {
    return mdi->viewport()->size();
}

int abiertas(const QMdiArea *mdi) {
    const QList<QMdiSubWindow *> hijas = mdi->subWindowList();
    return int(std::count_if(hijas.begin(), hijas.end(),
                             [](const QMdiSubWindow *s) { return !s->isHidden(); }));
}

QMdiSubWindow *abrir(QMdiArea *mdi, QWidget *ventana, Colocacion colocacion, QSize tamano) {
    const int antes = abiertas(mdi);
    QMdiSubWindow *abridor = mdi->activeSubWindow();
    // A window's given size is its outer size, as every size in this file.
    if (!tamano.isValid() && ventana->testAttribute(Qt::WA_Resized))
        tamano = ventana->size();
    QMdiSubWindow *sub = agregar(mdi, ventana);
    // Never smaller than its layout needs: squeezed, its fields would overlap.
    const QSize minimo = sub->minimumSizeHint();
    if (colocacion == Colocacion::Cascada) {
        const QRect lugar = cascada(cliente(mdi), antes);
        sub->setGeometry(QRect(lugar.topLeft(), lugar.size().expandedTo(minimo)));
    } else {
        if (!tamano.isValid())
            tamano = sub->sizeHint();
        tamano = tamano.expandedTo(minimo);
        sub->setGeometry(QRect(centrada(cliente(mdi), tamano), tamano));
    }
    mostrar(mdi, sub, abridor);
    return sub;
}

QMdiSubWindow *abrir_en(QMdiArea *mdi, QWidget *ventana, const QRect &geometria,
                        Qt::WindowFlags flags) {
    QMdiSubWindow *abridor = mdi->activeSubWindow();
    QMdiSubWindow *sub = agregar(mdi, ventana, flags);
    sub->setFixedSize(geometria.size());
    sub->move(geometria.topLeft());
    mostrar(mdi, sub, abridor);
    return sub;
}

QWidget *activa() {
    QWidget *principal = ventana_principal();
    if (QMdiArea *mdi = area_principal())
        if (QMdiSubWindow *sub = mdi->activeSubWindow();
            sub && sub->widget() && principal && principal->isActiveWindow())
            return sub->widget();
    return QApplication::activeWindow() ? QApplication::activeWindow() : principal;
}

void cerrar(QWidget *ventana) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

void centrar_dialogo(QWidget *dialogo) {
    QMdiArea *mdi = area_principal();
    if (!mdi)
        return;
    QWidget *viewport = mdi->viewport();
    const QSize tamano = dialogo->frameGeometry().size().expandedTo(dialogo->sizeHint());
    dialogo->move(viewport->mapToGlobal(centrada(viewport->size(), tamano)));
}

void abrir_desde(QWidget *ventana, QWidget *desde) {
    QMdiArea *mdi = nullptr;
    if (desde)
        if (auto *marco = qobject_cast<QMdiSubWindow *>(desde->parentWidget()))
            mdi = marco->mdiArea();
    // From a modal window (a picker) the workspace cannot be reached: the new window is shown
    // modally over it, and freed after.
    if (!mdi && desde && desde->window()->isModal()) {
        const std::unique_ptr<QWidget> propia(ventana);
        ventana->setParent(desde->window(), ventana->windowFlags() | Qt::Dialog);
        if (Dialogs *dialogos = Dialogs::byDefault())
            dialogos->showModal(ventana);
        return;
    }
    if (!mdi)
        mdi = area_principal();
    if (mdi) {
        abrir(mdi, ventana, ventanas::Colocacion::Centrada);
        return;
    }
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
}

} // namespace ventanas
