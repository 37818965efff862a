/*
 * Windows that print a transfer between cash registers by its internal id.
 */
#include "imprtraslado.h"

#include "traslado.h"

#include "dm.h"
#include "ventanas.h"

Tfimprtraslado::Tfimprtraslado(int id, QWidget *parent)
    : VentanaImpresion(
          {"fimprtraslado", QStringLiteral("Imprimir traslados"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el traslado"),
           [this] { return impresion::leer_documento(impresion::fuente_traslado(), m_id); }},
          parent),
      m_id(id) {}

// Shown modally from a stack object, so the call blocks until the window is done.
void imprimir_traslado(int id) {
    Tfimprtraslado ventana(id, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
