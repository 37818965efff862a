/*
 * Windows that print a bank consignment by its internal id. The window stores the id and gives the
 * base window a loader that reads the document from the bank consignment source.
 */
#include "imprimeconsignacion.h"

#include "consigna.h"

#include "dm.h"
#include "ventanas.h"

Tfimprimeconsignacion::Tfimprimeconsignacion(int id, QWidget *parent)
    : VentanaImpresion(
          {"fimprimeconsignacion", QStringLiteral("Imprimir consignaciones"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar la consignación"),
           [this] { return impresion::leer_documento(impresion::fuente_consigna(), m_id); }},
          parent),
      m_id(id) {}

// Shown modally from a stack object, so the call blocks until the window is done.
void imprimir_consignacion(int id) {
    Tfimprimeconsignacion ventana(id, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
