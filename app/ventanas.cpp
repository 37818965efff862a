#include "ventanas.h"

#include "escritorio.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace ventanas {

namespace {

// Integer ceiling of n / 2 (C++ division truncates toward zero).
int mitad_arriba(int n)
{
    return n >= 0 ? (n + 1) / 2 : n / 2;
}

// Smallest document window left when many children are open.
constexpr int minimo = 120;

QMdiSubWindow *agregar(QMdiArea *mdi, QWidget *ventana, Qt::WindowFlags flags = {})
{
    QMdiSubWindow *sub = mdi->addSubWindow(ventana, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

} // namespace

QRect cascada(QSize cliente, int abiertas)
{
    const int top = 8 * abiertas;
    const int left = 6 * abiertas;
    const int height = std::max(cliente.height() - 8 * abiertas - 120, minimo);
    const int width = std::max(cliente.width() - 6 * abiertas - 130, minimo);
    return QRect(left, top, width, height);
}

QPoint centrada(QSize cliente, QSize tamano)
{
    // Never above or left of the client: the title bar must stay within reach.
    const int top = mitad_arriba(cliente.height() - tamano.height() - 120);
    const int left = mitad_arriba(cliente.width() - tamano.width() - 125);
    return QPoint(std::max(left, 0), std::max(top, 0));
}

QSize cliente(const QMdiArea *mdi)
{
    return mdi->viewport()->size();
}

int abiertas(const QMdiArea *mdi)
{
    const QList<QMdiSubWindow *> hijas = mdi->subWindowList();
    return int(std::count_if(hijas.begin(), hijas.end(),
                             [](const QMdiSubWindow *s) { return !s->isHidden(); }));
}

QMdiSubWindow *abrir(QMdiArea *mdi, QWidget *ventana, Colocacion colocacion, QSize tamano)
{
    const int antes = abiertas(mdi);
    // A window's given size is its outer size, as every size in this file.
    if (!tamano.isValid() && ventana->testAttribute(Qt::WA_Resized))
        tamano = ventana->size();
    QMdiSubWindow *sub = agregar(mdi, ventana);
    if (colocacion == Colocacion::Cascada) {
        sub->setGeometry(cascada(cliente(mdi), antes));
    } else {
        if (!tamano.isValid())
            tamano = sub->sizeHint();
        sub->setGeometry(QRect(centrada(cliente(mdi), tamano), tamano));
    }
    sub->show();
    return sub;
}

QMdiSubWindow *abrir_en(QMdiArea *mdi, QWidget *ventana, const QRect &geometria,
                        Qt::WindowFlags flags)
{
    QMdiSubWindow *sub = agregar(mdi, ventana, flags);
    sub->setFixedSize(geometria.size());
    sub->move(geometria.topLeft());
    sub->show();
    return sub;
}

void cerrar(QWidget *ventana)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

void centrar_dialogo(QWidget *dialogo)
{
    QMdiArea *mdi = area_principal();
    if (!mdi)
        return;
    QWidget *viewport = mdi->viewport();
    const QSize tamano = dialogo->frameGeometry().size().expandedTo(dialogo->sizeHint());
    dialogo->move(viewport->mapToGlobal(centrada(viewport->size(), tamano)));
}

} // namespace ventanas
