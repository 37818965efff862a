/*
 * Registers the cash module's windows with Entradas, pairing each entry key with a factory that
 * takes the parent widget and returns the new window. The movement, receipt, disbursement,
 * transfer, document change and card consignment entries build their windows directly. The
 * consultation entries go through consulta, so a consultation that did not open returns nullptr
 * instead of a window. Most entries ask for cascade placement; recalculo_saldos and
 * consulta_consignacion pass none and get registrar_ventana's default.
 */
#include "ventanascaja.h"

#include "cambdocu.h"
#include "chequeosaldos.h"
#include "consconsignaban.h"
#include "egresos.h"
#include "entradas.h"
#include "fconsigna.h"
#include "movcaja.h"
#include "recicaja.h"
#include "reciboprov.h"
#include "traslados.h"

namespace {

// A consultation refused or without its document has said so and opens nothing.
template <typename W> FabricaVentana consulta() {
    // The factory builds W on the parent and asks abierta(). A window that did not open is deleted
    // here, so nothing stays parented to the caller, and the caller receives nullptr.
    return [](QWidget *parent) -> QWidget * {
        auto *ventana = new W(parent);
        if (ventana->abierta())
            return ventana;
        delete ventana;
        return nullptr;
    };
}

} // namespace

void registrar_caja(Entradas &entradas) {
    entradas.registrar_ventana(
        QStringLiteral("ver_movimiento"), [](QWidget *parent) { return new Tfmovcaja(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_recicaja"), [](QWidget *parent) { return new Tfrecicaja(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_reciprovisional"),
        [](QWidget *parent) { return new Tfreciboprov(parent); }, ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_egreso"), [](QWidget *parent) { return new Tfegresos(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_trascaja"), [](QWidget *parent) { return new Tftraslados(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_camdoc"), [](QWidget *parent) { return new Tfcambdocu(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("crear_constarjeta"),
        [](QWidget *parent) { return new Tfconsignacion(parent); }, ventanas::Colocacion::Cascada);
    // No placement argument here, unlike the cascaded entries around it.
    entradas.registrar_ventana(QStringLiteral("recalculo_saldos"),
                               [](QWidget *parent) { return new Tfchequeosaldos(parent); });
    // Each consulta<...>() call instantiates a separate factory for that consultation type.
    entradas.registrar_ventana(QStringLiteral("consulta_recicaja"), consulta<Tfconsrecicaja>(),
                               ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("consulta_reciprov"), consulta<Tfconsreciprov>(),
                               ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("consulta_egreso"), consulta<Tfconsegresos>(),
                               ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("consulta_trascaja"), consulta<Tfconstraslados>(),
                               ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("consulta_cambdocu"), consulta<Tfconscambdocu>(),
                               ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("consulta_constarjeta"),
                               consulta<Tfconsconsignacion>(), ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("consulta_consignacion"),
                               consulta<Tconsconsignaban>());
}
