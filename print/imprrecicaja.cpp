#include "imprrecicaja.h"

#include "recibo.h"

#include "cash/dmcja.h"
#include "dm.h"
#include "ventanas.h"

Tfimprrecicaja::Tfimprrecicaja(QWidget *parent)
    : VentanaImpresion(
          {"fimprrecicaja", QStringLiteral("Imprimir recibo de caja"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el recibo"),
           [this] {
               return impresion::leer_documento(impresion::fuente_recibo(), m_id,
                                                {{QStringLiteral("CAMBIO"), fdmcja->cambio}});
           }},
          parent),
      m_id(fdmcja->id_imprimir_recibo.toInt()) {
    fdmcja->id_imprimir_recibo.clear();
}

void imprimir_recibo_caja(int id) {
    fdmcja->id_imprimir_recibo = QString::number(id);
    Tfimprrecicaja ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
