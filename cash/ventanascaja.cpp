#include "ventanascaja.h"

#include "chequeosaldos.h"
#include "egresos.h"
#include "entradas.h"
#include "movcaja.h"
#include "recicaja.h"
#include "traslados.h"

void registrar_caja(Entradas &entradas) {
    entradas.registrar_ventana(
        QStringLiteral("ver_movimiento"), [](QWidget *parent) { return new Tfmovcaja(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_recicaja"), [](QWidget *parent) { return new Tfrecicaja(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_egreso"), [](QWidget *parent) { return new Tfegresos(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_trascaja"), [](QWidget *parent) { return new Tftraslados(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("recalculo_saldos"),
                               [](QWidget *parent) { return new Tfchequeosaldos(parent); });
}
