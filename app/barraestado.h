#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The message panel of the main window's status bar and its four colour states. Kept apart from
// the widgets so the precedence rules can be tested without a window.
class BarraEstado : public QObject {
    Q_OBJECT
public:
    enum class Estado { Normal, Ocupado, Advertencia, Recordatorio };

    explicit BarraEstado(QObject *parent = nullptr);

    QString mensaje() const { return m_mensaje; }
    Estado estado() const { return m_estado; }
    QTimer &timer() { return m_timer; }

    // Shows a text in the given state; a duration > 0 starts the timer that clears it.
    void mostrar(const QString &mensaje, Estado estado, int duracionMs = 0);
    // The text of an error in panel 0, without changing the state.
    void poner_texto(const QString &mensaje);
    void limpiar();

signals:
    void cambio();
    // The busy message must be painted at once: the fetch that follows blocks the event loop.
    void repintar();

private:
    // What the timer does when a timed message runs out.
    void vencer();

    QString m_mensaje;
    Estado m_estado = Estado::Normal;
    QTimer m_timer;
};
