/*
 * Applies the provisional receipt's rules with the same structure as the cash receipt's, on RCPR_
 * fields. The paid documents and the payment lines share the header dataset, and the payment
 * lines' faltante is RCPR_MONTO minus their sum. Unlike the cash receipt, the collector goes in
 * VEND_COD and has no single-collector fallback, and a new header already gets a branch. The
 * header check itself writes the branch id and posts the header.
 */
#include "reglasreciprov.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "parties/dmter.h"

using db::ClientDataSet;

namespace {

// Amount fields that nuevo_recibo sets to zero; any nonzero one makes digitado true.
const char *const montos_encabezado[] = {"RCPR_MONTO", "RCPR_RTFTE", "RCPR_RTIVA", "RCPR_RTICA",
                                         "RCPR_DTOF"};

} // namespace

ReglasReciprov::ReglasReciprov(ClientDataSet &provisional, ClientDataSet &detalle,
                               ClientDataSet &pago)
    : pagados(pagados_reciprov, provisional, detalle), pagos(pagos_reciprov, provisional, pago),
      m_provisional(provisional) {
    // The lambda reads the header only when called, so it follows later edits of RCPR_MONTO.
    pagos.faltante = [this] {
        return m_provisional.field(q("RCPR_MONTO")).asCurrency() - pagos.suma();
    };
}

void ReglasReciprov::leer_configuracion() {
    pagados.leer_configuracion();
    pagos.leer_configuracion();
}

void ReglasReciprov::enlazar() {
    pagados.enlazar();
    pagos.enlazar();
}

void ReglasReciprov::nuevo_recibo() {
    m_provisional.field(q("TIDO_COD")).setValue(65);
    if (caja_inicial)
        m_provisional.field(q("CAJA_ID")).setValue(caja_inicial);
    m_provisional.field(q("RCPR_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"RCPR_ANULADO", "RCPR_TRANSMIT", "NUMOK"})
        m_provisional.field(q(campo)).setValue(q("N"));
    for (const char *campo : montos_encabezado)
        m_provisional.field(q(campo)).setValue(Currency());
    // RCPR_SUCURSAL is set on the new header and set again by tercero_cambiado for a party with
    // documents.
    m_provisional.field(q("RCPR_SUCURSAL")).setValue(q("01"));
    pagados.reiniciar();
    pagos.reiniciar();
}

// Only a party with documents (ConDocumentos) gets a collector and a branch; any other result
// leaves VEND_COD and RCPR_SUCURSAL as they were.
DocumentosPagados::Tercero ReglasReciprov::tercero_cambiado() {
    const DocumentosPagados::Tercero tercero = pagados.tercero_cambiado();
    if (tercero != DocumentosPagados::Tercero::ConDocumentos)
        return tercero;
    // A customer without a collector leaves VEND_COD empty for the user to choose, and
    // verifique_encabezado refuses the header while it reads as 0.
    const int cobrador =
        fdmter->cobrador_cliente(m_provisional.field(q("TERC_NIT")).asString().trimmed());
    m_provisional.field(q("VEND_COD")).setValue(cobrador ? db::Value(cobrador) : db::Value());
    m_provisional.field(q("RCPR_SUCURSAL")).setValue(q("01"));
    return tercero;
}

// A closed or empty header is never typed. Lines come first, then the trimmed text fields, then
// the amounts.
bool ReglasReciprov::digitado() const {
    if (!m_provisional.isActive() || m_provisional.isEmpty())
        return false;
    if (pagados.hay_lineas() || pagos.hay_lineas())
        return true;
    for (const char *campo : {"TERC_NIT", "RCPR_CONC", "RCPR_OBS"})
        if (!m_provisional.field(q(campo)).asString().trimmed().isEmpty())
            return true;
    for (const char *campo : montos_encabezado)
        if (!m_provisional.field(q(campo)).asCurrency().isZero())
            return true;
    return false;
}

// Only the first failing rule is reported. Example: RCPR_MONTO 50 with no payment lines gives the
// forms-of-payment message.
bool ReglasReciprov::verifique_grabacion() {
    const Currency monto = m_provisional.field(q("RCPR_MONTO")).asCurrency();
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

// The party is checked before the collector. The header is touched only after both checks pass.
bool ReglasReciprov::verifique_encabezado(int sucursal) {
    const char *falla = nullptr;
    if (m_provisional.field(q("TERC_NIT")).asString().trimmed().isEmpty())
        falla = "Debe indicar un tercero para el recibo.";
    else if (m_provisional.field(q("VEND_COD")).asInteger() == 0)
        falla = "Debe indicar un Cobrador para el recibo.";
    if (falla) {
        fdm->dialogs().information(q(falla));
        return false;
    }
    // edit() is called only from Browse, so a header already being inserted or edited keeps its
    // state and is posted as it is; SUCU_ID then takes the given branch.
    if (m_provisional.state() == ClientDataSet::State::Browse)
        m_provisional.edit();
    m_provisional.field(q("SUCU_ID")).setValue(sucursal);
    m_provisional.post();
    return true;
}
