/*
 * Holds the status panel's text and state. mostrar sets both and may start a timer whose expiry,
 * through vencer, stops it and clears. Every change emits cambio, and entering or leaving Ocupado
 * also emits repintar.
 */
#include "barraestado.h"

BarraEstado::BarraEstado(QObject *parent) : QObject(parent) {
    m_timer.setInterval(2500);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &BarraEstado::vencer);
}

void BarraEstado::vencer() {
    // The timer repeats, so stopping it here makes a timed message clear just once.
    m_timer.stop();
    limpiar();
}

void BarraEstado::mostrar(const QString &mensaje, Estado estado, int duracionMs) {
    m_mensaje = mensaje;
    m_estado = estado;
    if (duracionMs > 0) {
        m_timer.setInterval(duracionMs);
        m_timer.start();
    }
    emit cambio();
    if (estado == Estado::Ocupado)
        emit repintar();
}

void BarraEstado::poner_texto(const QString &mensaje) {
    m_mensaje = mensaje;
    emit cambio();
}

void BarraEstado::limpiar() {
    const bool ocupado = m_estado == Estado::Ocupado;
    m_mensaje.clear();
    m_estado = Estado::Normal;
    emit cambio();
    if (ocupado)
        emit repintar();
}
