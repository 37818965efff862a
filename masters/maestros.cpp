/*
 * Ties menu entry names to window factories, and picker kinds to code-based selectors, in one call
 * made with the Entradas registry. Each factory from fabrica builds a new window of its type, with
 * the given parent, every time its entry is opened.
 */
#include "maestros.h"

#include "caja.h"
#include "cajeros.h"
#include "claseegr.h"
#include "cobrador.h"
#include "conceptos.h"
#include "entradas.h"
#include "formapago.h"
#include "nvacaja.h"
#include "selectores.h"
#include "tarjetas.h"

namespace {

// A captureless lambda turns a window class into a FabricaVentana, so each window is built only
// when its entry is opened.
template <typename Ventana> FabricaVentana fabrica() {
    return [](QWidget *parent) -> QWidget * { return new Ventana(parent); };
}

} // namespace

void registrar_maestros(Entradas &entradas) {
    entradas.registrar_ventana(QStringLiteral("crear_cajas"), fabrica<Tfnvacaja>());
    entradas.registrar_ventana(QStringLiteral("buscar_cajas"), fabrica<Tfcaja>());
    entradas.registrar_ventana(QStringLiteral("cajeros"), fabrica<Tfcajeros>());
    entradas.registrar_ventana(QStringLiteral("formas_pago"), fabrica<Tfformapago>());
    entradas.registrar_ventana(QStringLiteral("tarjetas"), fabrica<Tftarjetas>());
    // Each picker pairs the code column it returns with its elegir_ function, through de_codigo.
    selectores::registrar(selectores::caja,
                          selectores::de_codigo(QStringLiteral("CAJA_ID"), elegir_caja));
    selectores::registrar(selectores::cobrador,
                          selectores::de_codigo(QStringLiteral("COBR_COD"), elegir_cobrador));
    selectores::registrar(selectores::concepto,
                          selectores::de_codigo(QStringLiteral("CONC_COD"), elegir_concepto));
    selectores::registrar(selectores::clase_egreso,
                          selectores::de_codigo(QStringLiteral("CLEG_ID"), elegir_clase_egreso));
}
