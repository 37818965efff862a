/*
 * Implements the rules of a card voucher deposit over its header, its lines and the card list.
 * enlazar ties the line fields together: a form fills its card, and a card, card number or voucher
 * looks up the voucher's amount in the header's register. A card loads its rates, and the base,
 * VAT and rates recompute the line's amounts. Posting checks the line, and each post or delete
 * writes the totals back to the header. m_llenando marks writes made by the rules themselves so
 * the field handlers skip them. verifique_encabezado and verifique_grabacion run before a save.
 */
#include "reglasconsignacion.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "documentospagados.h"

#include <QDate>
#include <QScopedValueRollback>

using db::ClientDataSet;
using namespace reglas_caja;
namespace m = montos_consignacion;

namespace {

// The amounts of a line and the rate each comes from.
struct Parte {
    // tasa names the rate field and monto the amount field computed from it.
    const char *tasa, *monto;
};
const Parte comision{"CTJD_COMIPORC", "CTJD_COMIMONTO"};
const Parte retefuente{"CTJD_RTFTEPORC", "CTJD_RTFTEMONTO"};
const Parte reteiva{"CTJD_RTIVAPOC", "CTJD_RTIVAMONTO"};
const Parte reteica{"CTJD_RTICAPORC", "CTJD_RTCAMONTO"};
// The amount fields a posted line gets as zero when left empty, so the totals always read numbers.
const char *const montos[] = {"CTJD_BASE",       "CTJD_IVA",        "CTJD_COMIMONTO",
                              "CTJD_RTFTEMONTO", "CTJD_RTIVAMONTO", "CTJD_RTCAMONTO"};

} // namespace

// Keeps references to the three datasets only; enlazar must run before the rules act.
ReglasConsignacion::ReglasConsignacion(ClientDataSet &consignacion, ClientDataSet &lineas,
                                       ClientDataSet &tarjetas)
    : m_consignacion(consignacion), m_lineas(lineas), m_tarjetas(tarjetas) {}

db::Field &ReglasConsignacion::linea(const char *nombre) const {
    return m_lineas.field(q(nombre));
}

void ReglasConsignacion::enlazar() {
    // Any of the three fields starts the voucher lookup; a card change also loads the card's
    // rates, after the lookup.
    for (const char *campo : {"TARJ_COD", "CTJD_NROTJ", "CTJD_COMPROB"})
        linea(campo).onChange = [this, campo](db::Field &) {
            if (m_llenando)
                return;
            busque_voucher();
            if (QLatin1String(campo) == QLatin1String("TARJ_COD"))
                tarjeta_cambiada();
        };
    // This setValue is not guarded, so a form with its own card fires the TARJ_COD handler as
    // well. A form without a card leaves the card as it was.
    linea("FOPA_ID").onChange = [this](db::Field &f) {
        if (m_llenando)
            return;
        // The card is the form's own.
        const QString tarjeta = fdmcja->tarjeta_de_forma(f.asInteger());
        if (!tarjeta.isEmpty())
            linea("TARJ_COD").setValue(tarjeta);
    };
    // A base change recomputes without the VAT withholding, which depends on the VAT alone.
    linea("CTJD_BASE").onChange = [this](db::Field &) {
        if (!m_llenando)
            recalcule(false);
    };
    linea("CTJD_IVA").onChange = [this](db::Field &) {
        if (!m_llenando)
            recalcule(true);
    };
    for (const Parte *p : {&comision, &retefuente, &reteiva, &reteica})
        linea(p->tasa).onChange = [this](db::Field &) {
            if (!m_llenando)
                recalcule(true);
        };
    // The VAT and the commission rate start at zero, so the commission amount is computed from the
    // start. The other rates stay empty until a card fills them.
    m_lineas.onNewRecord = [this](ClientDataSet &) {
        QScopedValueRollback guardia(m_llenando, true);
        linea("CTJD_ITEM").setValue(siguiente_item(m_lineas, q("CTJD_ITEM"), m_items));
        for (const char *campo : {"CTJD_IVA", "CTJD_COMIPORC"})
            linea(campo).setValue(Currency());
        for (const char *campo : {"CTJD_ANULADO", "CTJD_TRANSMIT"})
            linea(campo).setValue(q("N"));
    };
    m_lineas.beforePost = [this](ClientDataSet &) { antes_de_publicar(); };
    // The header's totals follow each post and each delete.
    m_lineas.afterPost = [this](ClientDataSet &) { totalice(); };
    m_lineas.afterDelete = [this](ClientDataSet &) { totalice(); };
}

// Resetting m_items restarts the item numbering for the new deposit's lines.
void ReglasConsignacion::nuevo() {
    m_items = 0;
    m_consignacion.field(q("COTJ_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"COTJ_ANULADO", "COTJ_TRANSMIT", "NUMOK"})
        m_consignacion.field(q(campo)).setValue(q("N"));
    m_consignacion.field(q("COTJ_CHEQUE")).setValue(q("S"));
    if (caja_inicial)
        m_consignacion.field(q("CAJA_ID")).setValue(caja_inicial);
    vacie(m_lineas);
    // Writes the header's totals for the now empty lines.
    totalice();
}

// Adds a voucher picked elsewhere. A line already being typed is overwritten rather than a new one
// appended.
void ReglasConsignacion::agregue_voucher(int forma, const QString &cuenta, const QString &numero) {
    if (!escribiendo(m_lineas))
        m_lineas.append();
    {
        // The four fields are set under the guard so their handlers do not run one by one; the
        // lookup and the rates then run once below.
        QScopedValueRollback guardia(m_llenando, true);
        linea("FOPA_ID").setValue(forma);
        linea("TARJ_COD").setValue(fdmcja->tarjeta_de_forma(forma));
        linea("CTJD_NROTJ").setValue(cuenta);
        linea("CTJD_COMPROB").setValue(numero);
    }
    busque_voucher();
    tarjeta_cambiada();
}

// Once form, card, card number and voucher are all filled, the voucher must be in the header's
// register: its amount comes from there. The header's date stays the one the user typed (and the
// date checks passed): a voucher's own date says nothing about the day it goes to the bank.
void ReglasConsignacion::busque_voucher() {
    const QString tarjeta = linea("TARJ_COD").asString().trimmed();
    const QString cuenta = linea("CTJD_NROTJ").asString().trimmed();
    const QString numero = linea("CTJD_COMPROB").asString().trimmed();
    const int forma = linea("FOPA_ID").asInteger();
    // The lookup waits until all four fields are filled.
    if (forma == 0 || tarjeta.isEmpty() || cuenta.isEmpty() || numero.isEmpty())
        return;
    // Takes the lowest-id document of the header's register with this form, account and number and
    // both dpca_tiposal and dpca_idsal at 0. Its card must match either its bank or the form's
    // card.
    const db::Value monto = fdm->Talmera.queryValue(
        q("select first 1 d.dpca_monto from documentos_pago_caja d join formas_pago f on "
          "f.fopa_id = d.fopa_id where d.caja_id = :caja and d.fopa_id = :forma and "
          "d.dpca_cuenta = :cuenta and d.dpca_numero = :numero and d.dpca_tiposal = 0 and "
          "d.dpca_idsal = 0 and (d.dpca_banco = :tarjeta or f.fopa_tarjeta = :tarjeta) "
          "order by d.dpca_id"),
        {{q("caja"), m_consignacion.field(q("CAJA_ID")).asInteger()},
         {q("forma"), forma},
         {q("cuenta"), cuenta},
         {q("numero"), numero},
         {q("tarjeta"), tarjeta}});
    {
        QScopedValueRollback guardia(m_llenando, true);
        // No row found: the card, card number and voucher are cleared under the guard, so clearing
        // does not start another lookup. The base keeps its previous value.
        if (monto.isNull()) {
            fdm->dialogs().information(q("No existe la forma de pago en la caja indicada."));
            for (const char *campo : {"TARJ_COD", "CTJD_NROTJ", "CTJD_COMPROB"})
                linea(campo).clear();
            return;
        }
        // The base is set under the guard, so the recalculation is called explicitly after it.
        linea("CTJD_BASE").setValue(monto.toCurrency());
    }
    recalcule(false);
}

void ReglasConsignacion::tarjeta_cambiada() {
    const QString tarjeta = linea("TARJ_COD").asString().trimmed();
    // A card missing from the card list leaves the rates untouched; locate also moves the card
    // list's current record.
    if (tarjeta.isEmpty() || !m_tarjetas.locate(q("TARJ_COD"), tarjeta))
        return;
    {
        QScopedValueRollback guardia(m_llenando, true);
        linea(comision.tasa).setValue(m_tarjetas.field(q("TARJ_COMIPORC")).asCurrency());
        linea(retefuente.tasa).setValue(m_tarjetas.field(q("TARJ_RTFTEPORC")).asCurrency());
        linea(reteiva.tasa).setValue(m_tarjetas.field(q("TARJ_RTIVAPORC")).asCurrency());
        linea(reteica.tasa).setValue(m_tarjetas.field(q("TARJ_RTICAPORC")).asCurrency());
    }
    recalcule(true);
}

// Each amount whose rate is filled, from the voucher and its VAT. The VAT withholding depends on
// the VAT alone, so a change of the voucher's amount leaves it.
void ReglasConsignacion::recalcule(bool con_iva) {
    // Writing the amounts here must not start the rate handlers again.
    QScopedValueRollback guardia(m_llenando, true);
    const Currency monto = linea("CTJD_BASE").asCurrency(), iva = linea("CTJD_IVA").asCurrency();
    const auto fije = [this](const Parte &p, auto calculo) {
        // A rate left empty leaves its amount as it is.
        if (!linea(p.tasa).isNull())
            linea(p.monto).setValue(calculo(linea(p.tasa).asCurrency()));
    };
    fije(comision, [&](Currency t) { return m::comision(monto, iva, t); });
    fije(retefuente, [&](Currency t) { return m::retefuente(monto, iva, t); });
    fije(reteica, [&](Currency t) { return m::reteica(monto, iva, t); });
    if (con_iva)
        fije(reteiva, [&](Currency t) { return m::reteiva(iva, t); });
}

void ReglasConsignacion::antes_de_publicar() {
    // A line without a payment form is discarded before the other checks.
    if (linea("FOPA_ID").isNull())
        descartar(m_lineas);
    if (linea("CTJD_BASE").asCurrency().isZero())
        rechazar(q("El monto del documento de pago no puede ser cero."));
    // Only forms that have their own card need card code, number and voucher.
    if (!fdmcja->tarjeta_de_forma(linea("FOPA_ID").asInteger()).isEmpty()) {
        for (const char *campo : {"TARJ_COD", "CTJD_NROTJ", "CTJD_COMPROB"})
            if (linea(campo).asString().trimmed().isEmpty())
                rechazar(q("La tarjeta debe tener código, número y comprobante."));
    }
    for (const char *campo : montos)
        if (linea(campo).isNull())
            linea(campo).setValue(Currency());
}

// Reads each row by index through valueAt instead of moving the cursor, so the current line stays
// where it is.
m::Totales ReglasConsignacion::totales() const {
    std::vector<m::Linea> lineas;
    const auto valor = [this](int fila, const char *campo) {
        return m_lineas.valueAt(fila, linea(campo).index()).toCurrency();
    };
    for (int fila = 0; fila < m_lineas.recordCount(); ++fila)
        lineas.push_back({valor(fila, "CTJD_BASE"),
                          valor(fila, "CTJD_IVA"),
                          {valor(fila, comision.monto), valor(fila, retefuente.monto),
                           valor(fila, reteiva.monto), valor(fila, reteica.monto)}});
    return m::totalice(lineas);
}

void ReglasConsignacion::totalice() {
    const m::Totales t = totales();
    // The header is put into edit when it is browsing so the totals can be written; it is not
    // posted here.
    const bool editando = m_consignacion.state() != ClientDataSet::State::Browse;
    if (!editando)
        m_consignacion.edit();
    m_consignacion.field(q("COTJ_COMISION")).setValue(t.comision);
    m_consignacion.field(q("COTJ_RTFTE")).setValue(t.retefuente);
    m_consignacion.field(q("COTJ_RTIVA")).setValue(t.reteiva);
    m_consignacion.field(q("COTJ_RTICA")).setValue(t.reteica);
    // COTJ_MONTO takes the deposited total from m::totalice.
    m_consignacion.field(q("COTJ_MONTO")).setValue(t.abonado);
}

bool ReglasConsignacion::hay_lineas() const {
    return !m_lineas.isEmpty();
}

// A value of "0" counts as empty, so a bank account code of 0 is refused like a blank one.
bool ReglasConsignacion::verifique_grabacion() {
    for (const char *campo : {"PREF_PRE", "COTJ_NUMERO", "COTJ_FECHA", "CUBA_COD"})
        if (m_consignacion.field(q(campo)).asString().trimmed().isEmpty() ||
            m_consignacion.field(q(campo)).asString() == q("0")) {
            fdm->dialogs().information(
                q("los datos Prefijo, Número, fecha y cuenta a abonar son obligatorios."));
            return false;
        }
    // A pending line with a zero base is dropped; any other is posted, which runs
    // antes_de_publicar.
    if (escribiendo(m_lineas)) {
        if (linea("CTJD_BASE").asCurrency().isZero())
            m_lineas.cancel();
        else
            m_lineas.post();
    }
    if (!hay_lineas()) {
        fdm->dialogs().information(q("No puede grabar un documento en cero."));
        return false;
    }
    totalice();
    // The totals are recomputed first. The save is refused when the deposited total comes out zero
    // or below.
    if (totales().abonado <= Currency()) {
        fdm->dialogs().information(
            q("El total abonado debe ser mayor que cero: revise la comisión y las retenciones."));
        return false;
    }
    return true;
}

// The register is the only header field checked here.
bool ReglasConsignacion::verifique_encabezado() {
    if (m_consignacion.field(q("CAJA_ID")).asInteger() == 0) {
        fdm->dialogs().information(
            q("Indique antes la caja de la que retirará los comprobantes de tarjetas."));
        return false;
    }
    return true;
}
