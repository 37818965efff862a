#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

// The key table of one window. The window sees its keys before the focused control does, and a
// key of the table acts only without Alt, Ctrl or Shift (Shift+F2 is not F2). Lives as long as
// the window: create it with the window as owner.
//
//     (new Teclas(this))->al(Qt::Key_F2, [this] { SBGrabarClick(); })
//                       .al(Qt::Key_Escape, [this] { ventanas::cerrar(this); });
class Teclas : public QObject {
public:
    explicit Teclas(QWidget *ventana);

    Teclas &al(int tecla, std::function<void()> accion);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *m_ventana;
    QHash<int, std::function<void()>> m_acciones;
};
