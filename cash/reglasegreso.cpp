/*
 * Implements the disbursement rules. The constructor gives the two shared rule parts (paid
 * documents and cash payment) their definitions, the header and their own dataset, then adds
 * callbacks: the concept built from the paid documents, the amount still missing, and the hooks
 * for new bank and accounting rows and for posting an accounting line. The m_llenando flag marks
 * values a rule writes itself, so the change handlers that read it do not react to them. Bank rows
 * go account, then kind, then series prefix, then number, each step filling the next. Before a
 * save, verifique_grabacion checks the amount, the destination register, the payment sums, the
 * cash and whether the accounting lines balance.
 */
#include "reglasegreso.h"

#include "accounting/dmcnt.h"
#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcja.h"
#include "parties/dmter.h"
#include "receivables/dmbnc.h"

#include <QScopedValueRollback>

using db::ClientDataSet;
using namespace reglas_caja;

namespace {

// The five header amounts: zeroed for a new disbursement, and added up as the accounting net a
// free disbursement (kind "3") must reach.
const char *const montos_encabezado[] = {"EGRE_MONTO", "EGRE_RTFTEMONTO", "EGRE_RTIVAMONTO",
                                         "EGRE_RTICAMONTO", "EGRE_DTOF"};

} // namespace

ReglasEgreso::ReglasEgreso(ClientDataSet &egreso, ClientDataSet &detalle, ClientDataSet &caja,
                           ClientDataSet &contabilidad, ClientDataSet &banco)
    : pagados(pagados_egreso, egreso, detalle), caja(pagos_egreso, egreso, caja), m_egreso(egreso),
      m_conta(contabilidad), m_banco(banco) {
    pagados.componer_concepto = [this](const std::vector<DocumentoPagado> &documentos) {
        return concepto(documentos);
    };
    // What is still missing of the amount.
    this->caja.faltante = [this] {
        return m_egreso.field(q("EGRE_MONTO")).asCurrency() - this->caja.suma() - suma_banco();
    };
    // Appending a row fills its defaults through these hooks, so abra_banco,
    // abra_linea_contabilidad and cargue_plantilla get them without calling the fillers
    // themselves.
    m_conta.onNewRecord = [this](ClientDataSet &) { nueva_linea_contabilidad(); };
    m_banco.onNewRecord = [this](ClientDataSet &) { nueva_fila_banco(); };
    // Every post of an accounting line, typed or loaded from a template, goes through
    // publicar_contabilidad.
    m_conta.beforePost = [this](ClientDataSet &) { publicar_contabilidad(); };
}

// A flag is on only when its value is exactly "SI"; any other value, empty included, leaves it
// off.
void ReglasEgreso::leer_configuracion() {
    const QLatin1String si("SI");
    pagados.leer_configuracion();
    caja.leer_configuracion();
    en_cero = fdm->configuracion(conf::egresos_en_cero) == si;
    concepto_proveedor = fdm->configuracion(conf::concepto_con_proveedor) == si;
}

// Project and centre share one handler, because it checks the two values as a pair.
void ReglasEgreso::enlazar() {
    pagados.enlazar();
    caja.enlazar();
    m_banco.field(q("CUBA_COD")).onChange = [this](db::Field &) { cuenta_cambiada(); };
    m_banco.field(q("PRBA_PREF")).onChange = [this](db::Field &) { prefijo_banco_cambiado(); };
    m_banco.field(q("EGBC_NUMERO")).onChange = [this](db::Field &) { numero_banco_cambiado(); };
    m_conta.field(q("CUEN_COD")).onChange = [this](db::Field &) { cuenta_cambiada_linea(); };
    m_conta.field(q("EGCO_NIT")).onChange = [this](db::Field &) { tercero_cambiado_linea(); };
    m_conta.field(q("EGCO_PROY")).onChange = [this](db::Field &) { centro_cambiado_linea(); };
    m_conta.field(q("EGCO_CENTRO")).onChange = [this](db::Field &) { centro_cambiado_linea(); };
}

void ReglasEgreso::nuevo_egreso() {
    // The guard holds until the method returns, so a handler that reads m_llenando does not react
    // to the defaults (for example, tipo_cambiado does not ask about paid lines).
    QScopedValueRollback guardia(m_llenando, true);
    m_egreso.field(q("TIDO_COD")).setValue(62);
    m_egreso.field(q("EGRE_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"EGRE_ANULADO", "EGRE_TRANSMIT", "NUMOK"})
        m_egreso.field(q(campo)).setValue(q("N"));
    for (const char *campo : montos_encabezado)
        m_egreso.field(q(campo)).setValue(Currency());
    m_egreso.field(q("EGRE_TIPO")).setValue(q("1"));
    // The two parts are reset after the header has its defaults.
    pagados.reiniciar();
    caja.reiniciar();
}

// --- Header ----------------------------------------------------------------------------------

DocumentosPagados::Tercero ReglasEgreso::tercero_cambiado() {
    // The header kind is written without the m_llenando guard, so a rule tied to EGRE_TIPO reacts
    // as if the user had typed it. Any outcome other than these two leaves the kind unchanged.
    const DocumentosPagados::Tercero tercero = pagados.tercero_cambiado();
    if (tercero == DocumentosPagados::Tercero::ConDocumentos)
        m_egreso.field(q("EGRE_TIPO")).setValue(q("1"));
    else if (tercero == DocumentosPagados::Tercero::Libre)
        m_egreso.field(q("EGRE_TIPO")).setValue(q("3"));
    return tercero;
}

bool ReglasEgreso::tipo_cambiado() {
    if (m_llenando)
        return true;
    db::Field &tipo = m_egreso.field(q("EGRE_TIPO"));
    // Any kind other than "1" drops the paid lines, and the user is asked only when there are
    // some.
    if (tipo.asString() != QLatin1String("1") && pagados.hay_lineas()) {
        if (!fdm->dialogs().confirm(q("El tipo de egreso elegido no paga documentos: se borrarán "
                                      "los documentos a pagar digitados, continuar?"))) {
            // "1" is put back under the guard so this method does not run again on its own
            // rollback.
            QScopedValueRollback guardia(m_llenando, true);
            tipo.setValue(q("1"));
            return false;
        }
        pagados.borre_lineas();
    }
    // Only a transfer (kind "2") needs more work: a register to receive it and no cash lines.
    if (tipo.asString() != QLatin1String("2"))
        return true;
    // A register the user already chose is kept; a zero caja_inicial leaves the field empty.
    if (m_egreso.field(q("CAJA_ID")).isNull() && caja_inicial)
        m_egreso.field(q("CAJA_ID")).setValue(caja_inicial);
    caja.vacie();
    return true;
}

bool ReglasEgreso::montos_editables() const {
    return m_egreso.field(q("EGRE_TIPO")).asString() != QLatin1String("1");
}

// --- Paid documents --------------------------------------------------------------------------

QString ReglasEgreso::concepto(const std::vector<DocumentoPagado> &documentos) const {
    // "Cancela " only when every document is paid in full, whichever line was typed last; a
    // line typed above its balance and cut to it does not say the debt is cancelled.
    bool cancela = true;
    QString texto;
    for (const DocumentoPagado &d : documentos) {
        // One adjusted document, or one whose applied amount differs from its balance, turns
        // cancela off for the whole concept.
        cancela = cancela && !d.ajustado && d.aplicado == pagados.saldo(d.tipo, d.id);
        texto += d.nombre + QLatin1Char(' ');
        // Without the supplier setting, each document adds prefix and number. With it, only kinds
        // 21 and 51 add a number: the supplier's own from the invoice or debit note, or ours when
        // that is blank. Other kinds add only their name.
        if (!concepto_proveedor) {
            texto += d.prefijo + d.numero + q(", ");
        } else if (d.tipo == 21 || d.tipo == 51) {
            const QString sql = d.tipo == 21 ? q("select faco_numprov from facturas_compra where "
                                                 "faco_id = :id")
                                             : q("select ndpr_numprov from "
                                                 "notas_debito_proveedor where ndpr_id = :id");
            const QString delProveedor =
                fdm->Talmera.queryValue(sql, {{q("id"), d.id}}).toString().trimmed();
            texto += delProveedor.isEmpty() ? d.numero : delProveedor;
        }
    }
    // Example: two documents both paid to their exact balance give "Cancela " followed by their
    // names and numbers; otherwise the text starts with the definition's concepto_inicio.
    return (cancela ? q("Cancela ") : q(pagados.definicion().concepto_inicio)) + texto;
}

Currency ReglasEgreso::suma_banco() const {
    return suma(m_banco, q("EGBC_MONTO"));
}

// --- Bank payment ----------------------------------------------------------------------------

void ReglasEgreso::abra_banco(int cuenta) {
    // There is only ever one bank row: when it exists it is edited and cuenta is ignored.
    if (!m_banco.isEmpty()) {
        m_banco.first();
        m_banco.edit();
        return;
    }
    // The append runs nueva_fila_banco first. The account is then set outside any guard, so
    // cuenta_cambiada loads the kinds and series. A zero account leaves the row without one.
    m_banco.append();
    if (cuenta)
        m_banco.field(q("CUBA_COD")).setValue(cuenta);
}

void ReglasEgreso::nueva_fila_banco() {
    QScopedValueRollback guardia(m_llenando, true);
    m_banco.field(q("EGBC_FECHA")).setValue(m_egreso.field(q("EGRE_FECHA")).value());
    m_banco.field(q("EGBC_CONCEPTO")).setValue(m_egreso.field(q("EGRE_CONC")).value());
    m_banco.field(q("EGBC_BENEF")).setValue(m_egreso.field(q("EGRE_NOMTERC")).value());
    // The bank row proposes whatever cash does not cover, for example 1,000 - 300 = 700.
    m_banco.field(q("EGBC_MONTO"))
        .setValue(m_egreso.field(q("EGRE_MONTO")).asCurrency() - caja.suma());
    m_banco.field(q("EGBC_GMF")).setValue(q("N"));
    m_banco.field(q("EGBC_ANULADO")).setValue(q("N"));
    m_banco.field(q("EGBC_TRANSMIT")).setValue(q("N"));
}

void ReglasEgreso::cuenta_cambiada() {
    // The kinds are cleared first, so an account left empty also leaves no kinds to offer.
    clases_banco.clear();
    const db::Field &cuenta = m_banco.field(q("CUBA_COD"));
    if (cuenta.isNull())
        return;
    // One row per kind, named once: what a DISTINCT ordered by unselected columns meant.
    {
        // Read-only and committed once the rows are read; the block closes the statement before
        // the GMF query.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select t.tido_cod, min(t.tido_nomlargo) from prefijos_bancos p "
                               "join tipo_documento t on p.tido_cod = t.tido_cod where "
                               "p.cuba_cod = :cuenta and p.tido_cod in (72, 73) and "
                               "p.prba_activo = 'S' group by t.tido_cod order by t.tido_cod"));
        st.bind(q("cuenta"), cuenta.asInteger()).execute();
        while (st.next())
            clases_banco.append({st.value(0).toInt(), st.value(1).toString().trimmed()});
        st.close();
        tr.commit();
    }
    const Currency gmf =
        fdm->Talmera
            .queryValue(q("select cuba_gmfpor from cuentas_banco where cuba_cod = :cuenta"),
                        {{q("cuenta"), cuenta.asInteger()}})
            .toCurrency();
    // The GMF flag follows the account even when it has no series.
    m_banco.field(q("EGBC_GMF")).setValue(gmf > Currency() ? q("S") : q("N"));
    if (clases_banco.isEmpty()) {
        series_banco.clear();
        fdm->dialogs().information(
            q("La cuenta indicada no posee prefijos registrados para cheques o retiros."));
        return;
    }
    // The lowest kind code comes first because of the ORDER BY, so it is the one proposed.
    clase_banco_elegida(clases_banco.first().first);
}

void ReglasEgreso::clase_banco_elegida(int tipo) {
    series_banco.clear();
    {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select prba_pref, prba_numero, prba_auto from prefijos_bancos "
                               "where cuba_cod = :cuenta and tido_cod = :tipo and prba_activo = "
                               "'S' order by prba_pref"));
        st.bind(q("cuenta"), m_banco.field(q("CUBA_COD")).asInteger())
            .bind(q("tipo"), tipo)
            .execute();
        while (st.next())
            series_banco.append({st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
                                 st.value(2).toString().trimmed() == QLatin1String("S")});
        st.close();
        tr.commit();
    }
    // With no series, EGBC_TIPOBCO is left as it was.
    if (series_banco.isEmpty()) {
        fdm->dialogs().information(
            q("La cuenta indicada no posee prefijos registrados para cheques o retiros."));
        return;
    }
    m_banco.field(q("EGBC_TIPOBCO")).setValue(tipo);
    db::Field &prefijo = m_banco.field(q("PRBA_PREF"));
    // When the prefix already matches, the handler is called directly so the number still comes
    // from the series; otherwise setting the prefix goes through its onChange.
    if (prefijo.asString().trimmed() == series_banco.first().prefijo)
        prefijo_banco_cambiado();
    else
        prefijo.setValue(series_banco.first().prefijo);
}

void ReglasEgreso::prefijo_banco_cambiado() {
    const QString prefijo = m_banco.field(q("PRBA_PREF")).asString().trimmed();
    for (const SerieBanco &s : series_banco)
        if (s.prefijo == prefijo) {
            // The series number goes in under the guard, so numero_banco_cambiado neither pads nor
            // looks it up.
            QScopedValueRollback guardia(m_llenando, true);
            m_banco.field(q("EGBC_NUMERO")).setValue(s.numero);
            return;
        }
}

// True only for a prefix in series_banco whose series was flagged 'S'; an unknown prefix gives
// false.
bool ReglasEgreso::numero_banco_automatico() const {
    const QString prefijo = m_banco.field(q("PRBA_PREF")).asString().trimmed();
    for (const SerieBanco &s : series_banco)
        if (s.prefijo == prefijo)
            return s.automatica;
    return false;
}

void ReglasEgreso::numero_banco_cambiado() {
    // Only numbers the user types on a row being written are completed and checked.
    if (m_llenando || !escribiendo(m_banco))
        return;
    db::Field &campo = m_banco.field(q("EGBC_NUMERO"));
    const QString escrito = campo.asString().trimmed();
    if (escrito.isEmpty())
        return;
    // Bank numbers are kept with six digits, as their series issue them.
    const QString numero = Tfdm::complete_numero(escrito);
    // The field is rewritten only when padding changed it, and under the guard, so this handler
    // does not run again on its own value.
    if (numero != campo.asString()) {
        QScopedValueRollback guardia(m_llenando, true);
        campo.setValue(numero);
    }
    const int tipo = m_banco.field(q("EGBC_TIPOBCO")).asInteger();
    const QString prefijo = m_banco.field(q("PRBA_PREF")).asString().trimmed();
    // Without a kind or a prefix there is no key to look the number up by.
    if (tipo == 0 || prefijo.isEmpty())
        return;
    // A hint while typing: the unique key of the bank documents decides at the save.
    if (!fdmbnc->existe_numerobco(tipo, m_banco.field(q("CUBA_COD")).asInteger(), prefijo, numero))
        return;
    fdmbnc->id_encontrado[tipo].clear();
    QScopedValueRollback guardia(m_llenando, true);
    // The number is cleared before the message, so the row cannot keep a number that is already
    // taken.
    campo.clear();
    fdm->dialogs().information(q("Ya existe el documento del banco, verifique cuenta, tipo, "
                                 "prefijo y numero del documento."));
}

bool ReglasEgreso::continuar_banco() {
    // Zero and negative amounts are both refused; a row not being written is not posted but still
    // passes.
    if (m_banco.field(q("EGBC_MONTO")).asCurrency() <= Currency()) {
        fdm->dialogs().information(q("El monto del movimiento no puede ser cero"));
        return false;
    }
    if (escribiendo(m_banco))
        m_banco.post();
    return true;
}

void ReglasEgreso::quite_banco() {
    vacie(m_banco);
}

// --- Accounting lines ------------------------------------------------------------------------

void ReglasEgreso::nueva_linea_contabilidad() {
    QScopedValueRollback guardia(m_llenando, true);
    int item = 0; // the highest present: a template's lines come back with their own
    // Each new line gets the item after the highest present one. Lines loaded from a template get
    // one as well, because appending them runs this method.
    m_conta.field(q("EGCO_ITEM")).setValue(siguiente_item(m_conta, q("EGCO_ITEM"), item));
    m_conta.field(q("EGCO_CONC")).setValue(m_egreso.field(q("EGRE_CONC")).value());
}

namespace {

// A code typed as "?search" opens its picker; the code chosen takes its place (and is checked as
// typed), none empties it. True when it was such a code.
bool elegido(db::Field &f, const std::function<std::optional<QString>(const QString &)> &elegir) {
    const QString texto = f.asString().trimmed();
    if (!texto.startsWith(QLatin1Char('?')))
        return false;
    // Example: "?caja" asks elegir_cuenta for "caja". With no picker set, or none chosen, the
    // field is emptied. A chosen code written back fires the handler again as a typed code.
    const std::optional<QString> codigo = elegir ? elegir(texto.mid(1)) : std::nullopt;
    if (codigo)
        f.setValue(*codigo);
    else
        f.clear();
    return true;
}

} // namespace

void ReglasEgreso::abra_linea_contabilidad() {
    // A line being written is reused. Otherwise the append runs nueva_linea_contabilidad for the
    // item and concept.
    if (!escribiendo(m_conta))
        m_conta.append();
}

void ReglasEgreso::ponga_cuenta(const QString &cuenta) {
    abra_linea_contabilidad();
    m_conta.field(q("CUEN_COD")).setValue(cuenta);
}

void ReglasEgreso::ponga_tercero(const QString &nit) {
    abra_linea_contabilidad();
    m_conta.field(q("EGCO_NIT")).setValue(nit);
}

void ReglasEgreso::ponga_centro(const QString &proyecto, const QString &centro) {
    abra_linea_contabilidad();
    {
        // The project goes in under the guard, so centro_cambiado_linea runs once, on the centre,
        // with both values present.
        QScopedValueRollback guardia(m_llenando, true);
        m_conta.field(q("EGCO_PROY")).setValue(proyecto);
    }
    m_conta.field(q("EGCO_CENTRO")).setValue(centro);
}

void ReglasEgreso::cuenta_cambiada_linea() {
    db::Field &cuenta = m_conta.field(q("CUEN_COD"));
    const QString codigo = cuenta.asString().trimmed();
    if (m_llenando || codigo.isEmpty() || elegido(cuenta, elegir_cuenta))
        return;
    // An account that fails valide_cuenta is emptied under the guard, so this handler does not run
    // again on the empty value.
    if (!fdmcnt->valide_cuenta(codigo)) {
        QScopedValueRollback guardia(m_llenando, true);
        cuenta.clear();
    }
}

void ReglasEgreso::tercero_cambiado_linea() {
    db::Field &nit = m_conta.field(q("EGCO_NIT"));
    if (m_llenando || nit.asString().trimmed().isEmpty() || elegido(nit, elegir_tercero))
        return;
    // An empty name from nom_tercero is taken to mean the third party does not exist.
    if (!fdmter->nom_tercero(nit.asString().trimmed()).isEmpty())
        return;
    fdm->dialogs().information(q("Tercero no encontrado."));
    QScopedValueRollback guardia(m_llenando, true);
    nit.clear();
}

void ReglasEgreso::centro_cambiado_linea() {
    if (m_llenando)
        return;
    // A "?" in either column opens the single centre picker, which fills or empties both columns
    // together.
    for (const char *c : {"EGCO_PROY", "EGCO_CENTRO"}) {
        if (!m_conta.field(q(c)).asString().trimmed().startsWith(QLatin1Char('?')))
            continue;
        const auto centro = elegir_centro ? elegir_centro() : std::nullopt;
        QScopedValueRollback guardia(m_llenando, true);
        m_conta.field(q("EGCO_PROY")).setValue(centro ? db::Value(centro->first) : db::Value());
        m_conta.field(q("EGCO_CENTRO")).setValue(centro ? db::Value(centro->second) : db::Value());
        return;
    }
    const QString proyecto = m_conta.field(q("EGCO_PROY")).asString().trimmed();
    const QString centro = m_conta.field(q("EGCO_CENTRO")).asString().trimmed();
    // The pair is checked only once both are typed, so typing the project first does not raise a
    // message.
    if (m_llenando || proyecto.isEmpty() || centro.isEmpty())
        return;
    const bool existe = !fdm->Talmera
                             .queryValue(q("select proy_cod from centros where proy_cod = "
                                           ":proyecto and cent_cod = :centro"),
                                         {{q("proyecto"), proyecto}, {q("centro"), centro}})
                             .isNull();
    if (existe)
        return;
    fdm->dialogs().information(q("Centro-subcentro no encontrado."));
    QScopedValueRollback guardia(m_llenando, true);
    m_conta.field(q("EGCO_PROY")).clear();
    m_conta.field(q("EGCO_CENTRO")).clear();
}

QString ReglasEgreso::nombre_cuenta() const {
    // An empty dataset with no line being written has no current line, so no name is looked up.
    const QString codigo = m_conta.isEmpty() && !escribiendo(m_conta)
                               ? QString()
                               : m_conta.field(q("CUEN_COD")).asString();
    return codigo.trimmed().isEmpty() ? QString() : fdmcnt->nom_cuenta(codigo.trimmed());
}

QString ReglasEgreso::nombre_tercero_linea() const {
    const QString nit = m_conta.isEmpty() && !escribiendo(m_conta)
                            ? QString()
                            : m_conta.field(q("EGCO_NIT")).asString();
    return nit.trimmed().isEmpty() ? QString() : fdmter->nom_tercero(nit.trimmed());
}

void ReglasEgreso::publicar_contabilidad() {
    const QString cuenta = m_conta.field(q("CUEN_COD")).asString().trimmed();
    // This runs before every post of a line, template lines included, so those lines need an
    // account and an amount too.
    if (cuenta.isEmpty())
        rechazar(q("Debe indicar una cuenta para el movimiento o presionar ESC para cancelar "
                   "este registro contable."));
    if (m_conta.field(q("EGCO_DEBITOS")).asCurrency().isZero() &&
        m_conta.field(q("EGCO_CREDITOS")).asCurrency().isZero())
        rechazar(q("Debe indicar un valor débito o crédito para la cuenta %1 o eliminar el "
                   "registro completo.")
                     .arg(cuenta));
}

bool ReglasEgreso::cargue_plantilla(int plantilla) {
    // The user is asked only when accounting lines exist; answering No leaves them as they are.
    if (!m_conta.isEmpty() &&
        !fdm->dialogs().confirm(q("Al traer la plantilla perderá los movimientos digitados en el "
                                  "comprobante, Continuar?")))
        return false;
    vacie(m_conta);
    struct Linea {
        QString cuenta, nit, proyecto, centro, concepto;
        Currency debito, credito, base, porcentaje;
    };
    std::vector<Linea> lineas;
    {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select cuen_cod, terc_nit, proy_cod, cent_cod, plde_concepto, "
                               "plde_debitos, plde_creditos, plde_base, plde_porc from "
                               "plantilla_detalle where plan_id = :id order by plde_item"));
        st.bind(q("id"), plantilla).execute();
        while (st.next())
            lineas.push_back({st.value(0).toString().trimmed(), st.value(1).toString().trimmed(),
                              st.value(2).toString().trimmed(), st.value(3).toString().trimmed(),
                              st.value(4).toString(), st.value(5).toCurrency(),
                              st.value(6).toCurrency(), st.value(7).toCurrency(),
                              st.value(8).toCurrency()});
        st.close();
        tr.commit();
    }
    // The guard keeps the "?" pickers and the account, third-party and centre checks out while
    // template values go in.
    QScopedValueRollback guardia(m_llenando, true);
    // An empty template value clears the field instead of storing an empty string; this also
    // replaces the header concept that the append copied.
    auto poner = [this](const char *campo, const QString &valor) {
        if (valor.isEmpty())
            m_conta.field(q(campo)).clear();
        else
            m_conta.field(q(campo)).setValue(valor);
    };
    for (const Linea &l : lineas) {
        m_conta.append();
        poner("CUEN_COD", l.cuenta);
        poner("EGCO_NIT", l.nit);
        poner("EGCO_PROY", l.proyecto);
        poner("EGCO_CENTRO", l.centro);
        poner("EGCO_CONC", l.concepto);
        m_conta.field(q("EGCO_DEBITOS")).setValue(l.debito);
        m_conta.field(q("EGCO_CREDITOS")).setValue(l.credito);
        m_conta.field(q("EGCO_BASEM")).setValue(l.base);
        m_conta.field(q("EGCO_PORC")).setValue(l.porcentaje);
        m_conta.post();
    }
    return true;
}

bool ReglasEgreso::contabilidad_cuadra() {
    if (m_conta.isEmpty())
        return true;
    const Currency neto = suma(m_conta, q("EGCO_DEBITOS")) - suma(m_conta, q("EGCO_CREDITOS"));
    // A free disbursement's lines replace the debit of what was paid; any other's come on top
    // of a voucher that balances by itself.
    Currency esperado;
    if (m_egreso.field(q("EGRE_TIPO")).asString() == QLatin1String("3"))
        for (const char *campo : montos_encabezado)
            esperado += m_egreso.field(q(campo)).asCurrency();
    if (neto == esperado)
        return true;
    fdm->dialogs().information(
        q("Los movimientos contables no cuadran con el egreso: diferencia %1.")
            .arg((neto - esperado).format()));
    return false;
}

bool ReglasEgreso::hay_lineas() const {
    // True when any of the three line sets has a row; the bank row is not counted.
    return pagados.hay_lineas() || caja.hay_lineas() || !m_conta.isEmpty();
}

bool ReglasEgreso::verifique_grabacion() {
    const Currency monto = m_egreso.field(q("EGRE_MONTO")).asCurrency();
    const char *falla = nullptr;
    // Only the first failing check is reported. A zero amount passes only when en_cero is on.
    if (monto.isZero() && !en_cero)
        falla = "El monto del egreso no puede ser cero.";
    else if (m_egreso.field(q("EGRE_TIPO")).asString() == QLatin1String("2") &&
             m_egreso.field(q("CAJA_ID")).isNull())
        falla = "Indique la caja de destino.";
    else if (monto != caja.suma() + suma_banco())
        falla = "El monto del egreso debe ser idéntico a la suma de las formas de pago";
    if (falla) {
        fdm->dialogs().information(q(falla));
        return false;
    }
    // The cash check runs before the balance check, so a shortage is reported first and the
    // balance message is not shown in that case.
    return caja.efectivo_alcanza() && contabilidad_cuadra();
}

bool ReglasEgreso::verifique_encabezado() {
    // A third party made only of spaces counts as missing.
    if (!m_egreso.field(q("TERC_NIT")).asString().trimmed().isEmpty())
        return true;
    fdm->dialogs().information(q("Debe indicar un tercero para el egreso."));
    return false;
}
