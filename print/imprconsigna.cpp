/*
 * Windows that print a card consignment by its internal id. The window stores the id and gives the
 * base window a loader that reads the document from the card consignment source.
 */
#include "imprconsigna.h"

#include "consignatar.h"

#include "dm.h"
#include "ventanas.h"

Tfimprconsigna::Tfimprconsigna(int id, QWidget *parent)
    : VentanaImpresion(
          {"fimprconsigna", QStringLiteral("Imprimir consignación tarjetas"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar la "
                          "consignación"),
           [this] { return impresion::leer_documento(impresion::fuente_consignatar(), m_id); }},
          parent),
      m_id(id) {}

// Shown modally from a stack object, so the call blocks until the window is done.
void imprimir_consignacion_tarjetas(int id) {
    Tfimprconsigna ventana(id, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
