#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QWidget;

// The key table of one window. The window sees its keys before the focused control does, and a
// key acts only with exactly the modifiers it was given: F2 without Alt, Ctrl or Shift (Shift+F2
// is not F2), Qt::SHIFT | Qt::Key_F12 with Shift alone. Lives as long as the window: create it
// with the window as owner.
//
//     (new Teclas(this))->al(Qt::Key_F2, [this] { SBGrabarClick(); })
//                       .al(Qt::Key_Escape, [this] { ventanas::cerrar(this); });
class Teclas : public QObject {
public:
    explicit Teclas(QWidget *ventana);

    Teclas &al(int tecla, std::function<void()> accion);
    Teclas &al(QKeyCombination tecla, std::function<void()> accion) {
        return al(tecla.toCombined(), std::move(accion));
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *m_ventana;
    QHash<int, std::function<void()>> m_acciones;
};
