/*
 * Settles a cash receipt against a provisional receipt. tomar splits the text of the provisional
 * field into prefix and number and checks the match with one read-only query, then records its id.
 * copiar reads the header, documents and payments in a second read-only transaction and only
 * afterwards writes them into the receipt, detail and payment datasets. leer turns each of those
 * queries into rows of values, and publique posts each line as it is typed. m_tomando keeps
 * tomar's own clearing of the field from running tomar again.
 */
#include "provisionalrecibo.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "reglasrecibo.h"

#include <QScopedValueRollback>

#include <vector>

using db::ClientDataSet;

namespace {

using Fila = std::vector<db::Value>;

// Binds the single :id parameter, copies every column of every row in column order, and closes the
// statement before returning; an id with no rows gives an empty vector.
std::vector<Fila> leer(db::Transaction &tr, const char *sql, int id) {
    std::vector<Fila> filas;
    db::Statement st(tr, q(sql));
    st.bind(q("id"), id).execute();
    while (st.next()) {
        Fila f;
        for (int i = 0; i < st.columnCount(); ++i)
            f.push_back(st.value(i));
        filas.push_back(std::move(f));
    }
    st.close();
    return filas;
}

// The line being typed goes in; one the rules refuse stays out without a word.
void publique(ClientDataSet &ds) {
    try {
        ds.checkBrowseMode();
    } catch (const db::AbortOperation &) {
    }
}

} // namespace

ProvisionalDelRecibo::ProvisionalDelRecibo(ReglasRecibo &reglas, ClientDataSet &recibo,
                                           ClientDataSet &detalle, ClientDataSet &pago)
    : m_reglas(reglas), m_recibo(recibo), m_detalle(detalle), m_pago(pago) {}

bool ProvisionalDelRecibo::tomar() {
    // A nested call comes from clearing the field below, which fires its change again; it returns
    // true at once and leaves the decision to the outer call.
    if (m_tomando)
        return true;
    // The rollback puts m_tomando back to false on every return, and also when the query throws.
    QScopedValueRollback guardia(m_tomando, true);
    db::Field &campo = m_recibo.field(q("RECA_PROVISIONAL"));
    const QString texto = campo.asString().trimmed();
    // The previous link goes first, so a field that is emptied or refused never keeps a stale
    // provisional id.
    m_recibo.field(q("RECA_PROVID")).clear();
    if (texto.isEmpty())
        return true;
    // The last six characters are the number and the rest is the prefix: "AB000123" gives number
    // "000123" and prefix "AB", while a text of six characters or fewer gives an empty prefix.
    const QString numero = texto.right(6);
    const QString prefijo = texto.left(texto.size() - numero.size());
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, q("select rcpr_id, rcpr_feccruce, rcpr_idcruce, rcpr_anulado from "
                           "recibo_provisional where pref_pre = :prefijo and rcpr_numero = "
                           ":numero"));
    st.bind(q("prefijo"), prefijo).bind(q("numero"), numero).execute();
    const bool existe = st.next();
    const int id = existe ? st.value(0).toInt() : 0;
    // A crossing date or a nonzero crossing id is each enough to count it as crossed.
    const bool cruzado = existe && (!st.value(1).isNull() || st.value(2).toInt() != 0);
    // It counts as voided only when rcpr_anulado is exactly "S".
    const bool anulado = existe && st.value(3).toString() == QLatin1String("S");
    st.close();
    tr.commit();
    QString falla;
    // The checks run in order (missing, then crossed, then voided), so a provisional that is both
    // crossed and voided is reported as crossed.
    if (!existe)
        falla = q("Recibo provisional no encontrado.");
    else if (cruzado)
        falla = q("Recibo provisional previamente usado en otro recibo.");
    else if (anulado)
        falla = q("El recibo provisional %1 está anulado.").arg(texto);
    if (!falla.isEmpty()) {
        fdm->dialogs().information(falla);
        // Clearing the field fires its onChange, which returns at once because m_tomando is still
        // true.
        campo.clear();
        return false;
    }
    m_recibo.field(q("RECA_PROVID")).setValue(id);
    // copiar fails only after setting the customer and before copying anything else. The id and
    // the field are then cleared, so the receipt keeps no half-made link.
    if (copiar(id))
        return true;
    m_recibo.field(q("RECA_PROVID")).clear();
    campo.clear();
    return false;
}

bool ProvisionalDelRecibo::copiar(int id) {
    std::vector<Fila> encabezado, documentos, pagos;
    {
        // All three reads share one transaction, committed before any dataset is touched, so the
        // field rules that setValue triggers run outside it.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        encabezado = leer(tr,
                          "select caja_id, rcpr_conc, terc_nit, rcpr_nomterc, vend_cod, "
                          "rcpr_monto, rcpr_rtfte, rcpr_rtiva, rcpr_rtica, rcpr_dtof from "
                          "recibo_provisional where rcpr_id = :id",
                          id);
        documentos = leer(tr,
                          "select rpde_tipodoc, rpde_prefdoc, rpde_numdoc, rpde_abono, "
                          "rpde_rtfte, rpde_rtiva, rpde_rtica, rpde_dtof from "
                          "recibo_provisional_detalle where rcpr_id = :id order by rpde_item",
                          id);
        pagos = leer(tr,
                     "select fopa_id, rppa_banco, rppa_cuenta, rppa_numero, rppa_fecha, "
                     "rppa_monto from recibo_provisional_pago where rcpr_id = :id order by "
                     "rppa_item",
                     id);
        tr.commit();
    }
    // An id with no header row copies nothing and still counts as taken.
    if (encabezado.empty())
        return true;
    const Fila &e = encabezado.front();
    // The customer first: his rule proposes what the provisional receipt then states. The user
    // who keeps another customer's documents keeps his receipt as it was.
    db::Field &tercero = m_recibo.field(q("TERC_NIT"));
    // e[2] is terc_nit. The customer's change rule runs here and may refuse him or keep the
    // previous one.
    tercero.setValue(e[2]);
    if (tercero.asString().trimmed() != e[2].toString().trimmed())
        return false;
    // The remaining header columns follow the query order: caja_id, concept, customer name and
    // vend_cod, which goes into COBR_COD.
    m_recibo.field(q("CAJA_ID")).setValue(e[0]);
    m_recibo.field(q("RECA_CONC")).setValue(e[1]);
    m_recibo.field(q("RECA_NOMTERC")).setValue(e[3]);
    m_recibo.field(q("COBR_COD")).setValue(e[4]);
    const char *const montos[] = {"RECA_MONTO", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO",
                                  "RECA_RTICAMONTO", "RECA_DTOF"};
    // Header columns 5 to 9 go, in the same order, into the total, the three withholdings and the
    // discount.
    for (int i = 0; i < 5; ++i)
        m_recibo.field(q(montos[i])).setValue(e[5 + i]);

    // The typed lines are emptied only when there are some, a reemplazar callback is set and it
    // answers true; otherwise the provisional's documents are appended after them.
    if (m_reglas.pagados.hay_lineas() && reemplazar && reemplazar())
        reglas_caja::vacie(m_detalle);
    // Any line still being edited is posted before appending, so each append starts from a posted
    // dataset.
    publique(m_detalle);
    const char *const linea[] = {"RCDE_TIPODOC", "RCDE_PREFIJO", "RCDE_NUMERO", "RCDE_ABONO",
                                 "RCDE_RTFTE",   "RCDE_RTIVA",   "RCDE_RTICA",  "RCDE_DTOF"};
    for (const Fila &d : documentos) {
        m_detalle.append();
        // Type, prefix and number find the document; the amounts then pass the balance rule.
        for (int i = 0; i < 8; ++i)
            m_detalle.field(q(linea[i])).setValue(d[i]);
        // A line the rules refuse is dropped, and the loop goes on with the next document.
        publique(m_detalle);
    }

    // Forms of payment are always replaced, never merged with the ones typed.
    m_reglas.pagos.vacie();
    for (const Fila &p : pagos) {
        // The form, bank, account and number go to agregue_documento; the date and amount are then
        // written into the current payment record before it is posted.
        m_reglas.pagos.agregue_documento(p[0].toInt(), p[1].toString(), p[2].toString(),
                                         p[3].toString());
        m_pago.field(q("RCPA_FECHA")).setValue(p[4]);
        m_pago.field(q("RCPA_MONTO")).setValue(p[5]);
        publique(m_pago);
    }
    return true;
}
