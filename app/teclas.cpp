#include "teclas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The editor of a grid cell lives inside the grid's viewport, where nothing else takes focus.
bool editando_celda(QWidget *destino) {
    for (QWidget *w = destino; w; w = w->parentWidget())
        if (auto *vista = qobject_cast<QAbstractItemView *>(w))
            return destino != vista && destino != vista->viewport() &&
                   vista->viewport()->isAncestorOf(destino);
    return false;
}

} // namespace

Teclas::Teclas(QWidget *ventana) : QObject(ventana), m_ventana(ventana) {
    // An application filter sees a key before the focused control, wherever it sits inside the
    // window; a filter on the window alone would only see the keys its controls let through.
    qApp->installEventFilter(this);
}

Teclas &Teclas::al(int tecla, std::function<void()> accion) {
    m_acciones.insert(tecla, std::move(accion));
    return *this;
}

bool Teclas::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const int modificadores =
        int(tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier));
    const auto it = m_acciones.constFind(tecla->key() | modificadores);
    if (it == m_acciones.cend())
        return false;
    auto *destino = static_cast<QWidget *>(objeto);
    // isAncestorOf stops at window borders: a dialog opened by the window keeps its own keys.
    if (destino != m_ventana && !m_ventana->isAncestorOf(destino))
        return false;
    // Esc in a cell being edited undoes that cell only; the window's Esc comes on the next one.
    if (tecla->key() == Qt::Key_Escape && modificadores == 0 && editando_celda(destino))
        return false;
    // A held key acts once: a repeated F2 must not save twice.
    if (tecla->isAutoRepeat())
        return true;
    const std::function<void()> accion = *it; // the action may free the window and this table
    accion();
    return true;
}
