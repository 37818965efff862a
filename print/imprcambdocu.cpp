/*
 * Windows that print a document exchange, identified by its internal id. The window keeps the id
 * and hands the base window a loader that reads the document from the exchange source.
 */
#include "imprcambdocu.h"

#include "cambdocu.h"

#include "dm.h"
#include "ventanas.h"

Tfimprcambdocu::Tfimprcambdocu(int id, QWidget *parent)
    : VentanaImpresion(
          {"fimprcambdocu", QStringLiteral("Imprimir cambio de documentos"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el "
                          "cambio de documentos"),
           [this] { return impresion::leer_documento(impresion::fuente_cambdocu(), m_id); }},
          parent),
      m_id(id) {}

// The window lives on the stack, so the modal call must return before the window is destroyed.
void imprimir_cambdocu(int id) {
    Tfimprcambdocu ventana(id, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
