#include "reglasegreso.h"

#include "accounting/dmcnt.h"
#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcja.h"
#include "parties/dmter.h"
#include "receivables/dmcxp.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <map>

using db::ClientDataSet;

namespace {

// A row nobody should keep goes without a word.
[[noreturn]] void descartar(ClientDataSet &ds) {
    ds.cancel();
    throw db::AbortOperation{};
}

[[noreturn]] void rechazar(const QString &mensaje) {
    fdm->dialogs().information(mensaje);
    throw db::AbortOperation{};
}

bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

const char *const montos_encabezado[] = {"EGRE_MONTO", "EGRE_RTFTEMONTO", "EGRE_RTIVAMONTO",
                                         "EGRE_RTICAMONTO", "EGRE_DTOF"};
const char *const montos_linea[] = {"EGDE_ABONO", "EGDE_DTOF", "EGDE_RTFTE", "EGDE_RTIVA",
                                    "EGDE_RTICA"};

} // namespace

ReglasEgreso::ReglasEgreso(ClientDataSet &egreso, ClientDataSet &detalle, ClientDataSet &caja,
                           ClientDataSet &contabilidad, ClientDataSet &banco)
    : m_egreso(egreso), m_detalle(detalle), m_caja(caja), m_conta(contabilidad), m_banco(banco) {
    m_detalle.onNewRecord = [this](ClientDataSet &) { nueva_linea_detalle(); };
    m_caja.onNewRecord = [this](ClientDataSet &) { nueva_linea_caja(); };
    m_conta.onNewRecord = [this](ClientDataSet &) { nueva_linea_contabilidad(); };
    m_banco.onNewRecord = [this](ClientDataSet &) { nueva_fila_banco(); };
    m_detalle.beforePost = [this](ClientDataSet &) { publicar_detalle(); };
    m_caja.beforePost = [this](ClientDataSet &) { publicar_caja(); };
    m_conta.beforePost = [this](ClientDataSet &) { publicar_contabilidad(); };
}

void ReglasEgreso::leer_configuracion() {
    const QLatin1String si("SI");
    descontar_retenciones = fdm->configuracion(conf::retenciones_cxpagar) == si;
    en_cero = fdm->configuracion(conf::egresos_en_cero) == si;
    concepto_proveedor = fdm->configuracion(conf::concepto_con_proveedor) == si;
    validar_efectivo = fdm->configuracion(conf::validar_efectivo) == si;
}

void ReglasEgreso::enlazar() {
    for (const char *campo : {"EGDE_TIPODOC", "EGDE_PREFIJO", "EGDE_NUMERO"})
        m_detalle.field(q(campo)).onChange = [this](db::Field &) { busque_documento(); };
    for (const char *campo : montos_linea)
        m_detalle.field(q(campo)).onChange = [this](db::Field &) { valide_saldo(); };
    m_caja.field(q("EGCA_MONTO")).onChange = [this](db::Field &) { caja_monto_cambiado(); };
    m_caja.field(q("FOPA_ID")).onChange = [this](db::Field &) { monto_caja_editable(); };
    for (const char *campo : {"EGCA_BANCO", "EGCA_CUENTA", "EGCA_NUMERO"})
        m_caja.field(q(campo)).onChange = [this](db::Field &) { valide_doccaja(); };
    m_banco.field(q("CUBA_COD")).onChange = [this](db::Field &) { cuenta_cambiada(); };
    m_banco.field(q("PRBA_PREF")).onChange = [this](db::Field &) { prefijo_banco_cambiado(); };
    m_banco.field(q("EGBC_NUMERO")).onChange = [this](db::Field &) { numero_banco_cambiado(); };
    m_conta.field(q("CUEN_COD")).onChange = [this](db::Field &) { cuenta_cambiada_linea(); };
    m_conta.field(q("EGCO_NIT")).onChange = [this](db::Field &) { tercero_cambiado_linea(); };
    m_conta.field(q("EGCO_CENTRO")).onChange = [this](db::Field &) { centro_cambiado_linea(); };
}

void ReglasEgreso::nuevo_egreso() {
    QScopedValueRollback guardia(m_llenando, true);
    m_egreso.field(q("TIDO_COD")).setValue(62);
    m_egreso.field(q("EGRE_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"EGRE_ANULADO", "EGRE_TRANSMIT", "NUMOK"})
        m_egreso.field(q(campo)).setValue(q("N"));
    for (const char *campo : montos_encabezado)
        m_egreso.field(q(campo)).setValue(Currency());
    m_egreso.field(q("EGRE_TIPO")).setValue(q("1"));
}

int ReglasEgreso::siguiente_item(const ClientDataSet &ds, const QString &campo) {
    // One more than the highest number present: recovered lines, template lines and deleted
    // ones never make two lines share a number.
    int mayor = 0;
    const int columna = ds.field(campo).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        mayor = std::max(mayor, ds.valueAt(row, columna).toInt());
    return mayor + 1;
}

Currency ReglasEgreso::suma(const ClientDataSet &ds, const QString &campo) {
    Currency total;
    const int columna = ds.field(campo).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        total += ds.valueAt(row, columna).toCurrency(); // a row being typed, as it is now
    return total;
}

// --- Header ----------------------------------------------------------------------------------

ReglasEgreso::Tercero ReglasEgreso::tercero_cambiado() {
    const QString nit = m_egreso.field(q("TERC_NIT")).asString().trimmed();
    const QString nombre = nit.isEmpty() ? QString() : fdmter->nom_tercero(nit);
    m_egreso.field(q("EGRE_NOMTERC")).setValue(nombre.isEmpty() ? db::Value() : db::Value(nombre));
    if (nit.isEmpty())
        return Tercero::Vacio;
    if (nombre.isEmpty()) {
        fdm->dialogs().information(q("Tercero no encontrado."));
        m_egreso.field(q("TERC_NIT")).clear();
        return Tercero::NoExiste;
    }
    const bool proveedor = fdmter->valide_proveedor(nit) == QLatin1String("S");
    m_egreso.field(q("EGRE_TIPO")).setValue(proveedor ? q("1") : q("3"));
    return proveedor ? Tercero::Proveedor : Tercero::Libre;
}

void ReglasEgreso::tipo_cambiado() {
    if (m_llenando || m_egreso.field(q("EGRE_TIPO")).asString() != QLatin1String("2"))
        return;
    if (m_egreso.field(q("CAJA_ID")).isNull() && caja_inicial)
        m_egreso.field(q("CAJA_ID")).setValue(caja_inicial);
    m_caja.cancel();
    while (!m_caja.isEmpty()) {
        m_caja.first();
        m_caja.remove();
    }
}

// --- Paid documents --------------------------------------------------------------------------

void ReglasEgreso::nueva_linea_detalle() {
    m_detalle.field(q("EGDE_ITEM")).setValue(siguiente_item(m_detalle, q("EGDE_ITEM")));
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : montos_linea)
        m_detalle.field(q(campo)).setValue(Currency());
    m_detalle.field(q("EGDE_ANULADO")).setValue(q("N"));
    m_detalle.field(q("EGDE_TRANSMIT")).setValue(q("N"));
}

Currency ReglasEgreso::aplicado() const {
    auto monto = [this](const char *campo) { return m_detalle.field(q(campo)).asCurrency(); };
    Currency total = monto("EGDE_ABONO") + monto("EGDE_DTOF");
    if (!descontar_retenciones)
        total += monto("EGDE_RTFTE") + monto("EGDE_RTIVA") + monto("EGDE_RTICA");
    return total;
}

Currency ReglasEgreso::aplicado_en(int fila) const {
    auto monto = [&](const char *campo) {
        return m_detalle.valueAt(fila, m_detalle.field(q(campo)).index()).toCurrency();
    };
    Currency total = monto("EGDE_ABONO") + monto("EGDE_DTOF");
    if (!descontar_retenciones)
        total += monto("EGDE_RTFTE") + monto("EGDE_RTIVA") + monto("EGDE_RTICA");
    return total;
}

Currency ReglasEgreso::saldo(int tipo, int id) const {
    return fdmcxp->saldo_doc_cxpagar(tipo, id, m_egreso.field(q("EGRE_FECHA")).asDate());
}

void ReglasEgreso::valide_saldo() {
    if (m_llenando || !escribiendo(m_detalle))
        return;
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : montos_linea)
        if (m_detalle.field(q(campo)).isNull())
            m_detalle.field(q(campo)).setValue(Currency());
    const Currency total = aplicado();
    const int tipo = m_detalle.field(q("EGDE_TIPODOC")).asInteger();
    const int id = m_detalle.field(q("EGDE_IDDOC")).asInteger();
    if (total.isZero() || tipo == 0 || id == 0)
        return;
    const Currency balance = saldo(tipo, id);
    if ((balance >= Currency() && total > balance) || (balance < Currency() && total < balance)) {
        db::Field &abono = m_detalle.field(q("EGDE_ABONO"));
        abono.setValue(abono.asCurrency() + (balance - total));
    }
}

void ReglasEgreso::busque_documento() {
    if (m_llenando || !escribiendo(m_detalle))
        return;
    const int tipo = m_detalle.field(q("EGDE_TIPODOC")).asInteger();
    const QString prefijo = m_detalle.field(q("EGDE_PREFIJO")).asString().trimmed();
    const QString numero = m_detalle.field(q("EGDE_NUMERO")).asString().trimmed();
    if (tipo == 0 || prefijo.isEmpty() || numero.isEmpty())
        return;
    QScopedValueRollback guardia(m_llenando, true);
    auto f = [this](const char *campo) -> db::Field & { return m_detalle.field(q(campo)); };
    auto olvidar = [&] {
        f("EGDE_TIPODOC").setValue(0);
        f("EGDE_IDDOC").setValue(0);
        f("EGDE_PREFIJO").clear();
        f("EGDE_NUMERO").clear();
        for (const char *campo : montos_linea)
            f(campo).setValue(Currency());
    };
    const bool hallado = fdmcxp->valide_doc_cxpagar(
        m_egreso.field(q("TERC_NIT")).asString(), tipo, prefijo, numero,
        m_egreso.field(q("EGRE_FECHA")).asDate(), f("EGDE_IDDOC"), f("EGDE_RTFTE"), f("EGDE_RTIVA"),
        f("EGDE_RTICA"), f("EGDE_DTOF"), f("EGDE_ABONO"));
    if (!hallado) {
        fdm->dialogs().information(q("No se encontró el documento indicado."));
        olvidar();
        return;
    }
    // The same document twice would apply its payment twice.
    const int id = f("EGDE_IDDOC").asInteger();
    const int columnaTipo = f("EGDE_TIPODOC").index(), columnaId = f("EGDE_IDDOC").index();
    for (int row = 0; row < m_detalle.recordCount(); ++row)
        if (row != m_detalle.recNo() && m_detalle.valueAt(row, columnaTipo).toInt() == tipo &&
            m_detalle.valueAt(row, columnaId).toInt() == id) {
            fdm->dialogs().information(q("El documento a pagar ya existe en este egreso."));
            olvidar();
            return;
        }
    m_llenando = false;
    valide_saldo();
}

void ReglasEgreso::publicar_detalle() {
    const int tipo = m_detalle.field(q("EGDE_TIPODOC")).asInteger();
    const int id = m_detalle.field(q("EGDE_IDDOC")).asInteger();
    if (tipo == 0 || id == 0)
        descartar(m_detalle);
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : montos_linea)
        if (m_detalle.field(q(campo)).isNull())
            m_detalle.field(q(campo)).setValue(Currency());
    const Currency total = aplicado();
    if (total.isZero())
        return;
    const Currency balance = saldo(tipo, id);
    // Credit notes, advances and returns carry a balance against the supplier.
    const bool en_contra = tipo == 52 || tipo == 55 || tipo == 24;
    const char *aviso = nullptr;
    if (!en_contra && total > balance)
        aviso = "El monto del abono es mayor que el saldo del documento.";
    else if (en_contra && total < balance)
        aviso = "El monto del abono es menor que el saldo del documento.";
    if (!aviso)
        return;
    fdm->dialogs().information(q(aviso));
    db::Field &abono = m_detalle.field(q("EGDE_ABONO"));
    abono.setValue(abono.asCurrency() + (balance - total));
}

bool ReglasEgreso::agregue_documento(int tipo, const QString &prefijo, const QString &numero) {
    const int t = m_detalle.field(q("EGDE_TIPODOC")).index();
    const int p = m_detalle.field(q("EGDE_PREFIJO")).index();
    const int n = m_detalle.field(q("EGDE_NUMERO")).index();
    for (int row = 0; row < m_detalle.recordCount(); ++row)
        if (m_detalle.valueAt(row, t).toInt() == tipo &&
            m_detalle.valueAt(row, p).toString() == prefijo &&
            m_detalle.valueAt(row, n).toString() == numero) {
            fdm->dialogs().information(q("El documento a pagar ya existe en este egreso."));
            return false;
        }
    if (!escribiendo(m_detalle))
        m_detalle.append();
    m_detalle.field(q("EGDE_PREFIJO")).clear();
    m_detalle.field(q("EGDE_NUMERO")).clear();
    m_detalle.field(q("EGDE_TIPODOC")).setValue(tipo);
    m_detalle.field(q("EGDE_PREFIJO")).setValue(prefijo);
    m_detalle.field(q("EGDE_NUMERO")).setValue(numero);
    return true;
}

bool ReglasEgreso::hay_detalle() const {
    return !m_detalle.isEmpty();
}

bool ReglasEgreso::continuar() {
    if (!hay_detalle()) {
        fdm->dialogs().information(
            q("No debe registrar pagos a proveedores sin documentos a pagar."));
        return false;
    }
    const auto columna = [this](const char *campo) { return m_detalle.field(q(campo)).index(); };
    const int item = columna("EGDE_ITEM"), tipo = columna("EGDE_TIPODOC"),
              id = columna("EGDE_IDDOC"), prefijo = columna("EGDE_PREFIJO"),
              numero = columna("EGDE_NUMERO");
    // "Cancela " only when every document is paid in full, whichever line was typed last.
    bool cancela = true;
    std::map<int, QString> documentos;
    for (int row = 0; row < m_detalle.recordCount(); ++row) {
        const int t = m_detalle.valueAt(row, tipo).toInt();
        const int i = m_detalle.valueAt(row, id).toInt();
        cancela = cancela && aplicado_en(row) == saldo(t, i);
        QString texto = tipos.value(t) + QLatin1Char(' ');
        const QString suyo = m_detalle.valueAt(row, numero).toString();
        if (!concepto_proveedor) {
            texto += m_detalle.valueAt(row, prefijo).toString() + suyo + q(", ");
        } else if (t == 21 || t == 51) {
            const QString sql = t == 21 ? q("select faco_numprov from facturas_compra where "
                                            "faco_id = :id")
                                        : q("select ndpr_numprov from notas_debito_proveedor "
                                            "where ndpr_id = :id");
            const QString delProveedor =
                fdm->Talmera.queryValue(sql, {{q("id"), i}}).toString().trimmed();
            texto += delProveedor.isEmpty() ? suyo : delProveedor;
        }
        documentos[m_detalle.valueAt(row, item).toInt()] = texto;
    }
    QString concepto = cancela ? q("Cancela ") : q("Abono ");
    for (const auto &[n, documento] : documentos)
        concepto += documento;
    if (!escribiendo(m_egreso))
        m_egreso.edit();
    m_egreso.field(q("EGRE_CONC")).setValue(concepto.left(60));
    const std::pair<const char *, const char *> sumas[] = {{"EGRE_RTFTEMONTO", "EGDE_RTFTE"},
                                                           {"EGRE_RTIVAMONTO", "EGDE_RTIVA"},
                                                           {"EGRE_RTICAMONTO", "EGDE_RTICA"},
                                                           {"EGRE_DTOF", "EGDE_DTOF"},
                                                           {"EGRE_MONTO", "EGDE_ABONO"}};
    for (const auto &[encabezado, linea] : sumas)
        m_egreso.field(q(encabezado)).setValue(suma(m_detalle, q(linea)));
    return true;
}

// --- Cash payment ----------------------------------------------------------------------------

Currency ReglasEgreso::suma_caja() const {
    return suma(m_caja, q("EGCA_MONTO"));
}

Currency ReglasEgreso::suma_banco() const {
    return suma(m_banco, q("EGBC_MONTO"));
}

void ReglasEgreso::nueva_linea_caja() {
    QScopedValueRollback guardia(m_llenando, true);
    m_caja.field(q("EGCA_ITEM")).setValue(siguiente_item(m_caja, q("EGCA_ITEM")));
    if (caja_inicial)
        m_caja.field(q("CAJA_ID")).setValue(caja_inicial);
    m_caja.field(q("FOPA_ID")).setValue(1);
    m_caja.field(q("EGCA_FECHA")).setValue(QDate::currentDate());
    m_caja.field(q("EGCA_ANULADO")).setValue(q("N"));
    m_caja.field(q("EGCA_TRANSMIT")).setValue(q("N"));
    // What is still missing of the amount; the new row counts 0 in the sum yet.
    m_caja.field(q("EGCA_MONTO"))
        .setValue(m_egreso.field(q("EGRE_MONTO")).asCurrency() - suma_caja() - suma_banco());
}

void ReglasEgreso::caja_monto_cambiado() {
    if (m_llenando || !validar_efectivo || !escribiendo(m_caja) ||
        m_caja.field(q("FOPA_ID")).asInteger() != 1)
        return;
    db::Field &monto = m_caja.field(q("EGCA_MONTO"));
    const Currency balance =
        fdmcja->efectivo_caja(m_caja.field(q("CAJA_ID")).asInteger(),
                              m_egreso.field(q("EGRE_FECHA")).asDate(), monto.asCurrency());
    if (balance > Currency() && balance < monto.asCurrency()) {
        QScopedValueRollback guardia(m_llenando, true);
        monto.setValue(balance);
    }
}

void ReglasEgreso::monto_caja_editable() {
    const db::Field &forma = m_caja.field(q("FOPA_ID"));
    m_caja.field(q("EGCA_MONTO")).readOnly = m_caja.isActive() &&
                                             (escribiendo(m_caja) || !m_caja.isEmpty()) &&
                                             !forma.isNull() && forma.asInteger() != 1;
}

void ReglasEgreso::valide_doccaja() {
    if (m_llenando || !escribiendo(m_caja) || m_caja.field(q("FOPA_ID")).isNull())
        return;
    DocumentoPago doc{m_caja.field(q("CAJA_ID")).asInteger(),
                      m_caja.field(q("FOPA_ID")).asInteger(),
                      m_caja.field(q("EGCA_BANCO")).asString().trimmed(),
                      m_caja.field(q("EGCA_CUENTA")).asString().trimmed(),
                      m_caja.field(q("EGCA_NUMERO")).asString().trimmed()};
    if (doc.forma == 1 || doc.banco.isEmpty() || doc.cuenta.isEmpty() || doc.numero.isEmpty())
        return;
    QScopedValueRollback guardia(m_llenando, true);
    if (fdmcja->valide_doc_en_caja(doc)) {
        m_caja.field(q("EGCA_MONTO"))
            .setValue(fdmcja->monto_doc_en_caja(doc, &m_caja.field(q("EGCA_FECHA"))));
        return;
    }
    fdm->dialogs().information(q("No existe la forma de pago en la caja indicada."));
    for (const char *campo : {"EGCA_BANCO", "EGCA_CUENTA", "EGCA_NUMERO"})
        m_caja.field(q(campo)).clear();
}

void ReglasEgreso::agregue_doccaja(int forma, const QString &banco, const QString &cuenta,
                                   const QString &numero) {
    if (!escribiendo(m_caja))
        m_caja.append();
    {
        QScopedValueRollback guardia(m_llenando, true);
        for (const char *campo : {"EGCA_BANCO", "EGCA_CUENTA", "EGCA_NUMERO"})
            m_caja.field(q(campo)).clear();
        m_caja.field(q("FOPA_ID")).setValue(forma);
        m_caja.field(q("EGCA_BANCO")).setValue(banco);
        m_caja.field(q("EGCA_CUENTA")).setValue(cuenta);
    }
    m_caja.field(q("EGCA_NUMERO")).setValue(numero);
}

void ReglasEgreso::publicar_caja() {
    const db::Field &monto = m_caja.field(q("EGCA_MONTO"));
    if (monto.isNull())
        rechazar(q("Debe indicar un monto para la forma de pago"));
    // A line of 0 would be refused by the server at the save: it is said here.
    if (monto.asCurrency() <= Currency())
        rechazar(q("El Monto Doc. de la línea %1 del pago de caja debe ser mayor que cero.")
                     .arg(m_caja.field(q("EGCA_ITEM")).asInteger()));
    if (m_caja.field(q("FOPA_ID")).asInteger() == 1)
        return;
    for (const char *campo : {"EGCA_BANCO", "EGCA_CUENTA", "EGCA_NUMERO"})
        if (m_caja.field(q(campo)).asString().trimmed().isEmpty())
            rechazar(q("Debe digitar los datos completos de la forma de pago"));
}

bool ReglasEgreso::efectivo_alcanza() {
    if (!validar_efectivo)
        return true;
    // Each register pays its cash lines together.
    std::map<int, Currency> por_caja;
    const int caja = m_caja.field(q("CAJA_ID")).index(), forma = m_caja.field(q("FOPA_ID")).index(),
              monto = m_caja.field(q("EGCA_MONTO")).index();
    for (int row = 0; row < m_caja.recordCount(); ++row)
        if (m_caja.valueAt(row, forma).toInt() == 1)
            por_caja[m_caja.valueAt(row, caja).toInt()] += m_caja.valueAt(row, monto).toCurrency();
    const QDate fecha = m_egreso.field(q("EGRE_FECHA")).asDate();
    for (const auto &[id, total] : por_caja)
        if (!fdmcja->efectivo_suficiente(id, fecha, total))
            return false;
    return true;
}

// --- Bank payment ----------------------------------------------------------------------------

void ReglasEgreso::abra_banco(int cuenta) {
    if (!m_banco.isEmpty()) {
        m_banco.first();
        m_banco.edit();
        return;
    }
    m_banco.append();
    if (cuenta)
        m_banco.field(q("CUBA_COD")).setValue(cuenta);
}

void ReglasEgreso::nueva_fila_banco() {
    QScopedValueRollback guardia(m_llenando, true);
    m_banco.field(q("EGBC_FECHA")).setValue(m_egreso.field(q("EGRE_FECHA")).value());
    m_banco.field(q("EGBC_CONCEPTO")).setValue(m_egreso.field(q("EGRE_CONC")).value());
    m_banco.field(q("EGBC_BENEF")).setValue(m_egreso.field(q("EGRE_NOMTERC")).value());
    m_banco.field(q("EGBC_MONTO"))
        .setValue(m_egreso.field(q("EGRE_MONTO")).asCurrency() - suma_caja());
    m_banco.field(q("EGBC_GMF")).setValue(q("N"));
    m_banco.field(q("EGBC_ANULADO")).setValue(q("N"));
    m_banco.field(q("EGBC_TRANSMIT")).setValue(q("N"));
}

void ReglasEgreso::cuenta_cambiada() {
    clases_banco.clear();
    const db::Field &cuenta = m_banco.field(q("CUBA_COD"));
    if (cuenta.isNull())
        return;
    // One row per kind, named once: what a DISTINCT ordered by unselected columns meant.
    {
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
    m_banco.field(q("EGBC_GMF")).setValue(gmf > Currency() ? q("S") : q("N"));
    if (clases_banco.isEmpty()) {
        series_banco.clear();
        fdm->dialogs().information(
            q("La cuenta indicada no posee prefijos registrados para cheques o retiros."));
        return;
    }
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
    if (series_banco.isEmpty()) {
        fdm->dialogs().information(
            q("La cuenta indicada no posee prefijos registrados para cheques o retiros."));
        return;
    }
    m_banco.field(q("EGBC_TIPOBCO")).setValue(tipo);
    db::Field &prefijo = m_banco.field(q("PRBA_PREF"));
    if (prefijo.asString().trimmed() == series_banco.first().prefijo)
        prefijo_banco_cambiado();
    else
        prefijo.setValue(series_banco.first().prefijo);
}

void ReglasEgreso::prefijo_banco_cambiado() {
    const QString prefijo = m_banco.field(q("PRBA_PREF")).asString().trimmed();
    for (const SerieBanco &s : series_banco)
        if (s.prefijo == prefijo) {
            QScopedValueRollback guardia(m_llenando, true);
            m_banco.field(q("EGBC_NUMERO")).setValue(s.numero);
            return;
        }
}

bool ReglasEgreso::numero_banco_automatico() const {
    const QString prefijo = m_banco.field(q("PRBA_PREF")).asString().trimmed();
    for (const SerieBanco &s : series_banco)
        if (s.prefijo == prefijo)
            return s.automatica;
    return false;
}

void ReglasEgreso::numero_banco_cambiado() {
    if (m_llenando || !escribiendo(m_banco))
        return;
    const int tipo = m_banco.field(q("EGBC_TIPOBCO")).asInteger();
    const QString numero = m_banco.field(q("EGBC_NUMERO")).asString().trimmed();
    const QString prefijo = m_banco.field(q("PRBA_PREF")).asString().trimmed();
    if (tipo == 0 || numero.isEmpty() || prefijo.isEmpty())
        return;
    // A hint while typing: the unique key of the bank documents decides at the save.
    const QString sql =
        tipo == 72 ? q("select count(*) from cheques where cuba_cod = :cuenta and prba_pref = "
                       ":prefijo and cheq_numero = :numero")
                   : q("select count(*) from retiros where cuba_cod = :cuenta and prba_pref = "
                       ":prefijo and reti_numero = :numero");
    const int usados = fdm->Talmera
                           .queryValue(sql, {{q("cuenta"), m_banco.field(q("CUBA_COD")).value()},
                                             {q("prefijo"), prefijo},
                                             {q("numero"), numero}})
                           .toInt();
    if (usados == 0)
        return;
    QScopedValueRollback guardia(m_llenando, true);
    m_banco.field(q("EGBC_NUMERO")).clear();
    fdm->dialogs().information(q("Ya existe el documento del banco, verifique cuenta, tipo, "
                                 "prefijo y numero del documento."));
}

bool ReglasEgreso::continuar_banco() {
    if (m_banco.field(q("EGBC_MONTO")).asCurrency() <= Currency()) {
        fdm->dialogs().information(q("El monto del movimiento no puede ser cero"));
        return false;
    }
    if (escribiendo(m_banco))
        m_banco.post();
    return true;
}

void ReglasEgreso::quite_banco() {
    m_banco.cancel();
    while (!m_banco.isEmpty()) {
        m_banco.first();
        m_banco.remove();
    }
}

// --- Accounting lines ------------------------------------------------------------------------

void ReglasEgreso::nueva_linea_contabilidad() {
    QScopedValueRollback guardia(m_llenando, true);
    m_conta.field(q("EGCO_ITEM")).setValue(siguiente_item(m_conta, q("EGCO_ITEM")));
    m_conta.field(q("EGCO_CONC")).setValue(m_egreso.field(q("EGRE_CONC")).value());
}

void ReglasEgreso::cuenta_cambiada_linea() {
    db::Field &cuenta = m_conta.field(q("CUEN_COD"));
    const QString codigo = cuenta.asString().trimmed();
    if (m_llenando || codigo.isEmpty())
        return;
    if (!fdmcnt->valide_cuenta(codigo)) {
        QScopedValueRollback guardia(m_llenando, true);
        cuenta.clear();
    }
}

void ReglasEgreso::tercero_cambiado_linea() {
    db::Field &nit = m_conta.field(q("EGCO_NIT"));
    if (m_llenando || nit.asString().trimmed().isEmpty())
        return;
    if (!fdmter->nom_tercero(nit.asString().trimmed()).isEmpty())
        return;
    fdm->dialogs().information(q("Tercero no encontrado."));
    QScopedValueRollback guardia(m_llenando, true);
    nit.clear();
}

void ReglasEgreso::centro_cambiado_linea() {
    const QString proyecto = m_conta.field(q("EGCO_PROY")).asString().trimmed();
    const QString centro = m_conta.field(q("EGCO_CENTRO")).asString().trimmed();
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
    if (!m_conta.isEmpty() &&
        !fdm->dialogs().confirm(q("Al traer la plantilla perderá los movimientos digitados en el "
                                  "comprobante, Continuar?")))
        return false;
    m_conta.cancel();
    while (!m_conta.isEmpty()) {
        m_conta.first();
        m_conta.remove();
    }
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
    QScopedValueRollback guardia(m_llenando, true);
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
    return !m_detalle.isEmpty() || !m_caja.isEmpty() || !m_conta.isEmpty();
}

bool ReglasEgreso::verifique_grabacion() {
    const Currency monto = m_egreso.field(q("EGRE_MONTO")).asCurrency();
    const char *falla = nullptr;
    if (monto.isZero() && !en_cero)
        falla = "El monto del egreso no puede ser cero.";
    else if (m_egreso.field(q("EGRE_TIPO")).asString() == QLatin1String("2") &&
             m_egreso.field(q("CAJA_ID")).isNull())
        falla = "Indique la caja de destino.";
    else if (monto != suma_caja() + suma_banco())
        falla = "El monto del egreso debe ser idéntico a la suma de las formas de pago";
    if (falla) {
        fdm->dialogs().information(q(falla));
        return false;
    }
    return efectivo_alcanza() && contabilidad_cuadra();
}

bool ReglasEgreso::verifique_encabezado() {
    if (!m_egreso.field(q("TERC_NIT")).asString().trimmed().isEmpty())
        return true;
    fdm->dialogs().information(q("Debe indicar un tercero para el egreso."));
    return false;
}
