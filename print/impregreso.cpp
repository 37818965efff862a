#include "impregreso.h"

#include "egreso.h"

#include "cash/dmcja.h"
#include "catalogo.h"
#include "dm.h"
#include "ventanas.h"

Tfimpregreso::Tfimpregreso(QWidget *parent)
    : VentanaImpresion(
          {"fimpregreso", QStringLiteral("Imprimir egreso"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el egreso"),
           [this] {
               impresion::Solicitud s = impresion::leer_documento(impresion::fuente_egreso(), m_id);
               impresion::elija_formato_egreso(
                   s, alterna(), fdm->configuracion(conf::formato_cheque) == QLatin1String("SI"));
               return s;
           }},
          parent),
      m_id(fdmcja->id_imprimir_egreso.toInt()) {
    fdmcja->id_imprimir_egreso.clear();
}

void imprimir_egreso(int id) {
    fdmcja->id_imprimir_egreso = QString::number(id);
    Tfimpregreso ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
