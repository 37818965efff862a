/*
 * Windows that print a provisional receipt by its internal id. The base window also receives the
 * esperar_copias setting.
 */
#include "imprreciprov.h"

#include "reciprov.h"

#include "dm.h"
#include "ventanas.h"

Tfimprreciprov::Tfimprreciprov(int id, QWidget *parent)
    : VentanaImpresion(
          {"fimprreciprov", QStringLiteral("Imprimir recibo provisional"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el recibo"),
           [this] { return impresion::leer_documento(impresion::fuente_reciprov(), m_id); },
           &conf::esperar_copias},
          parent),
      m_id(id) {}

// Shown modally from a stack object, so the call blocks until the window is done.
void imprimir_reciprov(int id) {
    Tfimprreciprov ventana(id, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
