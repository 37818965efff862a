/*
 * Holds the cash receipt's header rules on top of two rule parts, the paid documents and the
 * payment lines, both built on the same header dataset. The constructor gives the payment lines a
 * faltante function that reads the header amount, so what is still missing follows RECA_MONTO
 * minus the lines' sum. Reading the configuration and linking go to both parts, documents first.
 * Each check shows only one message through fdm's dialogs and returns false without changing the
 * header.
 */
#include "reglasrecibo.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "parties/dmter.h"

using db::ClientDataSet;

namespace {

// The header's amount fields: a new receipt sets each to zero, and digitado counts any nonzero one
// as typed.
const char *const montos_encabezado[] = {"RECA_MONTO", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO",
                                         "RECA_RTICAMONTO", "RECA_DTOF"};

} // namespace

// m_recibo is declared after the two rule parts, so it is bound last; the lambda reads it only
// when called, after construction has ended.
ReglasRecibo::ReglasRecibo(ClientDataSet &recibo, ClientDataSet &detalle, ClientDataSet &pago)
    : pagados(pagados_recibo, recibo, detalle), pagos(pagos_recibo, recibo, pago),
      m_recibo(recibo) {
    // What is still missing of the total received.
    pagos.faltante = [this] { return m_recibo.field(q("RECA_MONTO")).asCurrency() - pagos.suma(); };
}

void ReglasRecibo::leer_configuracion() {
    pagados.leer_configuracion();
    pagos.leer_configuracion();
}

void ReglasRecibo::enlazar() {
    pagados.enlazar();
    pagos.enlazar();
}

void ReglasRecibo::nuevo_recibo() {
    m_recibo.field(q("TIDO_COD")).setValue(61);
    // A zero caja_inicial leaves CAJA_ID as the dataset holds it.
    if (caja_inicial)
        m_recibo.field(q("CAJA_ID")).setValue(caja_inicial);
    m_recibo.field(q("RECA_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"RECA_ANULADO", "RECA_TRANSMIT", "NUMOK"})
        m_recibo.field(q(campo)).setValue(q("N"));
    for (const char *campo : montos_encabezado)
        m_recibo.field(q(campo)).setValue(Currency());
    // The rule parts are reset only after the header has its defaults.
    pagados.reiniciar();
    pagos.reiniciar();
}

// Only a party with documents (ConDocumentos) gets a collector and a branch; any other result is
// returned with COBR_COD and RECA_SUCURSAL untouched.
DocumentosPagados::Tercero ReglasRecibo::tercero_cambiado() {
    const DocumentosPagados::Tercero tercero = pagados.tercero_cambiado();
    if (tercero != DocumentosPagados::Tercero::ConDocumentos)
        return tercero;
    // A customer without a collector is proposed the branch's only one, else keeps the field
    // empty for the user to choose.
    int cobrador = fdmter->cobrador_cliente(m_recibo.field(q("TERC_NIT")).asString().trimmed());
    // Example: cobrador_cliente gives 0 and cobrador_unico is 7, so COBR_COD becomes 7; with both
    // 0, COBR_COD is left empty.
    if (!cobrador)
        cobrador = cobrador_unico;
    m_recibo.field(q("COBR_COD")).setValue(cobrador ? db::Value(cobrador) : db::Value());
    m_recibo.field(q("RECA_SUCURSAL")).setValue(q("01"));
    return tercero;
}

// A receipt with no document lines never lacks a collector, whatever COBR_COD holds.
bool ReglasRecibo::falta_cobrador() const {
    return pagados.hay_lineas() && m_recibo.field(q("COBR_COD")).asInteger() == 0;
}

// A closed or empty header is never typed. Lines are checked first, then the text fields trimmed
// so blanks do not count, then the amounts.
bool ReglasRecibo::digitado() const {
    if (!m_recibo.isActive() || m_recibo.isEmpty())
        return false;
    if (pagados.hay_lineas() || pagos.hay_lineas())
        return true;
    for (const char *campo : {"TERC_NIT", "RECA_CONC", "RECA_OBS"})
        if (!m_recibo.field(q(campo)).asString().trimmed().isEmpty())
            return true;
    for (const char *campo : montos_encabezado)
        if (!m_recibo.field(q(campo)).asCurrency().isZero())
            return true;
    return false;
}

// Only the first failing rule is reported: zero amount, then no payment lines, then a sum
// different from RECA_MONTO. Example: RECA_MONTO 100 with lines of 60 and 30 gives the third
// message.
bool ReglasRecibo::verifique_grabacion() {
    const Currency monto = m_recibo.field(q("RECA_MONTO")).asCurrency();
    const char *falla = nullptr;
    if (monto.isZero())
        falla = "El monto del recibo no puede ser cero.";
    else if (!pagos.hay_lineas())
        falla = "Debe ingresar las formas de pago.";
    else if (pagos.suma() != monto)
        falla = "La suma de las formas de pago debe ser igual al monto recibido.";
    if (falla)
        fdm->dialogs().information(q(falla));
    return !falla;
}

// The party is checked before the collector, so a header missing both shows only the party
// message.
bool ReglasRecibo::verifique_encabezado() {
    const char *falla = nullptr;
    if (m_recibo.field(q("TERC_NIT")).asString().trimmed().isEmpty())
        falla = "Debe indicar un tercero para el recibo.";
    else if (falta_cobrador())
        falla = "Debe indicar un Cobrador para el recibo.";
    if (falla)
        fdm->dialogs().information(q(falla));
    return !falla;
}
