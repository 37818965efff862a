/*
 * Windows that print a disbursement by its internal id. The loader reads the disbursement, then
 * picks its own format or the cheque's.
 */
#include "impregreso.h"

#include "egreso.h"

#include "catalogo.h"
#include "dm.h"
#include "ventanas.h"

Tfimpregreso::Tfimpregreso(int id, QWidget *parent)
    : VentanaImpresion(
          {"fimpregreso", QStringLiteral("Imprimir egreso"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el egreso"),
           [this] {
               impresion::Solicitud s = impresion::leer_documento(impresion::fuente_egreso(), m_id);
               // The choice uses the window's alternative flag and whether the formato_cheque
               // setting is exactly "SI".
               impresion::elija_formato_egreso(
                   s, alterna(), fdm->configuracion(conf::formato_cheque) == QLatin1String("SI"));
               return s;
           }},
          parent),
      m_id(id) {}

void imprimir_egreso(int id) {
    Tfimpregreso ventana(id, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
