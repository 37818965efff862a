/*
 * Windows that print a cash receipt by its internal id. The loader reads the receipt and adds the
 * change given back as the CAMBIO field.
 */
#include "imprrecicaja.h"

#include "recibo.h"

#include "dm.h"
#include "ventanas.h"

Tfimprrecicaja::Tfimprrecicaja(int id, const Currency &cambio, QWidget *parent)
    : VentanaImpresion(
          {"fimprrecicaja", QStringLiteral("Imprimir recibo de caja"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el recibo"),
           [this] {
               // The change amount is passed in at construction and is not read from the database.
               return impresion::leer_documento(impresion::fuente_recibo(), m_id,
                                                {{QStringLiteral("CAMBIO"), m_cambio}});
           }},
          parent),
      m_id(id), m_cambio(cambio) {}

void imprimir_recibo_caja(int id, const Currency &cambio) {
    Tfimprrecicaja ventana(id, cambio, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
