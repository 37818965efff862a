#include "reglasrecibo.h"

#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcja.h"
#include "parties/dmter.h"
#include "receivables/dmcar.h"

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

bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

const char *const montos_encabezado[] = {"RECA_MONTO", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO",
                                         "RECA_RTICAMONTO", "RECA_DTOF"};

} // namespace

ReglasRecibo::ReglasRecibo(ClientDataSet &recibo, ClientDataSet &detalle, ClientDataSet &pago)
    : m_recibo(recibo), m_detalle(detalle), m_pago(pago) {
    m_detalle.onNewRecord = [this](ClientDataSet &) { nueva_linea_detalle(); };
    m_pago.onNewRecord = [this](ClientDataSet &) { nueva_linea_pago(); };
    m_detalle.beforePost = [this](ClientDataSet &) { publicar_detalle(); };
    m_pago.beforePost = [this](ClientDataSet &) { publicar_pago(); };
}

void ReglasRecibo::leer_configuracion() {
    const QLatin1String si("SI");
    descontar_retenciones = fdm->configuracion(conf::retenciones_cartera) == si;
    numeracion_automatica = fdm->configuracion(conf::numeracion_formas_pago) == si;
    banco_automatico = fdm->configuracion(conf::prefijo_banco_formas_pago);
    negativas = fdm->configuracion(conf::formas_pago_negativas) != QLatin1String("NO");
}

void ReglasRecibo::enlazar() {
    for (const char *campo : {"RCDE_TIPODOC", "RCDE_PREFIJO", "RCDE_NUMERO"})
        m_detalle.field(q(campo)).onChange = [this](db::Field &) { busque_documento(); };
    for (const char *campo : {"RCDE_ABONO", "RCDE_DTOF", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA"})
        m_detalle.field(q(campo)).onChange = [this](db::Field &) { valide_saldo(); };
    m_pago.field(q("FOPA_ID")).onChange = [this](db::Field &) { forma_cambiada(); };
    for (const char *campo : {"RCPA_BANCO", "RCPA_CUENTA", "RCPA_NUMERO"})
        m_pago.field(q(campo)).onChange = [this](db::Field &) { revise_documento_pago(); };
    m_pago.field(q("RCPA_MONTO")).onChange = [this](db::Field &) { revise_monto(); };
}

void ReglasRecibo::nuevo_recibo() {
    m_recibo.field(q("TIDO_COD")).setValue(61);
    if (caja_inicial)
        m_recibo.field(q("CAJA_ID")).setValue(caja_inicial);
    m_recibo.field(q("RECA_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"RECA_ANULADO", "RECA_TRANSMIT", "NUMOK"})
        m_recibo.field(q(campo)).setValue(q("N"));
    for (const char *campo : montos_encabezado)
        m_recibo.field(q(campo)).setValue(Currency());
    m_item_detalle = m_item_pago = 0;
}

int ReglasRecibo::siguiente_item(ClientDataSet &ds, const QString &campo, int &contador) {
    // A recovered receipt already has lines: the numbers go on after theirs.
    const int columna = ds.field(campo).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        contador = std::max(contador, ds.valueAt(row, columna).toInt());
    return ++contador;
}

void ReglasRecibo::nueva_linea_detalle() {
    m_detalle.field(q("RCDE_ITEM"))
        .setValue(siguiente_item(m_detalle, q("RCDE_ITEM"), m_item_detalle));
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : {"RCDE_DTOF", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA", "RCDE_ABONO"})
        m_detalle.field(q(campo)).setValue(Currency());
    m_detalle.field(q("RCDE_ANULADO")).setValue(q("N"));
    m_detalle.field(q("RCDE_TRANSMIT")).setValue(q("N"));
    m_detalle.field(q("RCDE_COMIP")).setValue(q("Q"));
}

void ReglasRecibo::nueva_linea_pago() {
    m_pago.field(q("RCPA_ITEM")).setValue(siguiente_item(m_pago, q("RCPA_ITEM"), m_item_pago));
    QScopedValueRollback guardia(m_llenando, true);
    m_pago.field(q("RCPA_FECHA")).setValue(QDate::currentDate());
    m_pago.field(q("RCPA_ANULADO")).setValue(q("N"));
    m_pago.field(q("RCPA_TRANSMIT")).setValue(q("N"));
    m_pago.field(q("FOPA_ID")).setValue(1);
    // What is still missing of the total received.
    m_pago.field(q("RCPA_MONTO"))
        .setValue(m_recibo.field(q("RECA_MONTO")).asCurrency() - suma(m_pago, q("RCPA_MONTO")));
}

ReglasRecibo::Tercero ReglasRecibo::tercero_cambiado() {
    const QString nit = m_recibo.field(q("TERC_NIT")).asString().trimmed();
    const QString nombre = nit.isEmpty() ? QString() : fdmter->nom_tercero(nit);
    m_recibo.field(q("RECA_NOMTERC")).setValue(nombre.isEmpty() ? db::Value() : db::Value(nombre));
    if (nit.isEmpty())
        return Tercero::Vacio;
    if (nombre.isEmpty()) {
        fdm->dialogs().information(q("Tercero no encontrado."));
        m_recibo.field(q("TERC_NIT")).clear();
        return Tercero::NoExiste;
    }
    if (fdmter->valide_solocliente(nit) != QLatin1String("S"))
        return Tercero::Libre;
    // A customer without a collector keeps the field empty for the user to choose.
    const int cobrador = fdmter->cobrador_cliente(nit);
    m_recibo.field(q("COBR_COD")).setValue(cobrador ? db::Value(cobrador) : db::Value());
    m_recibo.field(q("RECA_SUCURSAL")).setValue(q("01"));
    return Tercero::Cliente;
}

Currency ReglasRecibo::aplicado() const {
    auto monto = [this](const char *campo) { return m_detalle.field(q(campo)).asCurrency(); };
    Currency total = monto("RCDE_ABONO") + monto("RCDE_DTOF");
    if (!descontar_retenciones)
        total += monto("RCDE_RTFTE") + monto("RCDE_RTIVA") + monto("RCDE_RTICA");
    return total;
}

Currency ReglasRecibo::saldo() const {
    return fdmcar->saldo_doc_cartera(m_detalle.field(q("RCDE_TIPODOC")).asInteger(),
                                     m_detalle.field(q("RCDE_IDDOC")).asInteger(),
                                     m_recibo.field(q("RECA_FECHA")).asDate());
}

void ReglasRecibo::valide_saldo() {
    if (m_llenando || !escribiendo(m_detalle))
        return;
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : {"RCDE_ABONO", "RCDE_DTOF", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA"})
        if (m_detalle.field(q(campo)).isNull())
            m_detalle.field(q(campo)).setValue(Currency());
    const Currency total = aplicado();
    if (total.isZero() || m_detalle.field(q("RCDE_TIPODOC")).asInteger() == 0 ||
        m_detalle.field(q("RCDE_IDDOC")).asInteger() == 0)
        return;
    const Currency balance = saldo();
    if ((balance >= Currency() && total > balance) || (balance < Currency() && total < balance)) {
        db::Field &abono = m_detalle.field(q("RCDE_ABONO"));
        abono.setValue(abono.asCurrency() + (balance - total));
    }
}

void ReglasRecibo::calcule_abono() {
    if (!escribiendo(m_detalle)) {
        if (m_detalle.isEmpty())
            return;
        m_detalle.edit();
    }
    const Currency total = aplicado();
    if (total.isZero() || m_detalle.field(q("RCDE_TIPODOC")).asInteger() == 0 ||
        m_detalle.field(q("RCDE_IDDOC")).asInteger() == 0)
        return;
    QScopedValueRollback guardia(m_llenando, true);
    db::Field &abono = m_detalle.field(q("RCDE_ABONO"));
    abono.setValue(abono.asCurrency() + (saldo() - total));
}

void ReglasRecibo::busque_documento() {
    if (m_llenando || !escribiendo(m_detalle))
        return;
    const int tipo = m_detalle.field(q("RCDE_TIPODOC")).asInteger();
    const QString prefijo = m_detalle.field(q("RCDE_PREFIJO")).asString().trimmed();
    const QString numero = m_detalle.field(q("RCDE_NUMERO")).asString().trimmed();
    if (tipo == 0 || prefijo.isEmpty() || numero.isEmpty())
        return;
    QScopedValueRollback guardia(m_llenando, true);
    auto f = [this](const char *campo) -> db::Field & { return m_detalle.field(q(campo)); };
    auto olvidar = [&] {
        f("RCDE_TIPODOC").setValue(0);
        f("RCDE_IDDOC").setValue(0);
        f("RCDE_PREFIJO").clear();
        f("RCDE_NUMERO").clear();
    };
    const bool hallado = fdmcar->valide_doc_cartera(
        m_recibo.field(q("TERC_NIT")).asString(), tipo, prefijo, numero,
        m_recibo.field(q("RECA_FECHA")).asDate(), f("RCDE_IDDOC"), f("RCDE_RTFTE"), f("RCDE_RTIVA"),
        f("RCDE_RTICA"), f("RCDE_DTOF"), f("RCDE_ABONO"));
    if (!hallado) {
        // The lookup told the user why.
        olvidar();
        return;
    }
    // The same document twice would apply its payment twice.
    const int id = f("RCDE_IDDOC").asInteger();
    const int columnaTipo = f("RCDE_TIPODOC").index(), columnaId = f("RCDE_IDDOC").index();
    for (int row = 0; row < m_detalle.recordCount(); ++row)
        if (row != m_detalle.recNo() && m_detalle.valueAt(row, columnaTipo).toInt() == tipo &&
            m_detalle.valueAt(row, columnaId).toInt() == id) {
            fdm->dialogs().information(q("El documento a pagar ya existe en este recibo."));
            olvidar();
            for (const char *campo :
                 {"RCDE_DTOF", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA", "RCDE_ABONO"})
                f(campo).setValue(Currency());
            return;
        }
    m_llenando = false;
    valide_saldo();
}

void ReglasRecibo::forma_cambiada() {
    if (m_llenando)
        return;
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : {"RCPA_BANCO", "RCPA_CUENTA", "RCPA_NUMERO"})
        m_pago.field(q(campo)).clear();
    if (m_pago.field(q("FOPA_ID")).asInteger() <= 1 || !numeracion_automatica)
        return;
    // Each number from the generator: two cashiers, or two lines, never share one.
    const QString numero = fdm->Talmera
                               .queryValue(q("select numero from numero_forma_pago(:banco)"),
                                           {{q("banco"), banco_automatico}})
                               .toString();
    m_pago.field(q("RCPA_BANCO")).setValue(banco_automatico);
    m_pago.field(q("RCPA_CUENTA")).setValue(q("9999"));
    m_pago.field(q("RCPA_NUMERO")).setValue(numero);
}

void ReglasRecibo::revise_documento_pago() {
    if (m_llenando || !escribiendo(m_pago))
        return;
    DocumentoPago doc{m_recibo.field(q("CAJA_ID")).asInteger(),
                      m_pago.field(q("FOPA_ID")).asInteger(),
                      m_pago.field(q("RCPA_BANCO")).asString().trimmed(),
                      m_pago.field(q("RCPA_CUENTA")).asString().trimmed(),
                      m_pago.field(q("RCPA_NUMERO")).asString().trimmed()};
    if (doc.forma == 1 || doc.banco.isEmpty() || doc.cuenta.isEmpty() || doc.numero.isEmpty())
        return;
    if (fdmcja->monto_doc_en_caja(doc).isZero())
        return;
    fdm->dialogs().information(q("El documento de pago ya esta en caja."));
    QScopedValueRollback guardia(m_llenando, true);
    for (const char *campo : {"RCPA_BANCO", "RCPA_CUENTA", "RCPA_NUMERO"})
        m_pago.field(q(campo)).clear();
}

void ReglasRecibo::revise_monto() {
    if (m_llenando || negativas)
        return;
    db::Field &monto = m_pago.field(q("RCPA_MONTO"));
    if (monto.asCurrency() >= Currency())
        return;
    fdm->dialogs().information(q("El monto de la forma de pago no puede ser negativo."));
    QScopedValueRollback guardia(m_llenando, true);
    monto.setValue(Currency());
}

void ReglasRecibo::publicar_detalle() {
    if (m_detalle.field(q("RCDE_IDDOC")).asInteger() == 0)
        descartar(m_detalle);
    valide_saldo();
}

void ReglasRecibo::publicar_pago() {
    if (m_pago.field(q("RCPA_MONTO")).asCurrency().isZero())
        descartar(m_pago);
    if (m_pago.field(q("FOPA_ID")).asInteger() == 1)
        return;
    for (const char *campo : {"RCPA_BANCO", "RCPA_CUENTA", "RCPA_NUMERO"})
        if (m_pago.field(q(campo)).asString().trimmed().isEmpty()) {
            fdm->dialogs().information(q("Debe digitar los datos completos de la forma de pago"));
            throw db::AbortOperation{};
        }
}

bool ReglasRecibo::agregue_documento(int tipo, const QString &prefijo, const QString &numero) {
    const int t = m_detalle.field(q("RCDE_TIPODOC")).index();
    const int p = m_detalle.field(q("RCDE_PREFIJO")).index();
    const int n = m_detalle.field(q("RCDE_NUMERO")).index();
    for (int row = 0; row < m_detalle.recordCount(); ++row)
        if (m_detalle.valueAt(row, t).toInt() == tipo &&
            m_detalle.valueAt(row, p).toString() == prefijo &&
            m_detalle.valueAt(row, n).toString() == numero) {
            fdm->dialogs().information(q("El documento a pagar ya existe en este recibo."));
            return false;
        }
    if (!escribiendo(m_detalle))
        m_detalle.append();
    m_detalle.field(q("RCDE_PREFIJO")).clear();
    m_detalle.field(q("RCDE_NUMERO")).clear();
    m_detalle.field(q("RCDE_TIPODOC")).setValue(tipo);
    m_detalle.field(q("RCDE_PREFIJO")).setValue(prefijo);
    m_detalle.field(q("RCDE_NUMERO")).setValue(numero);
    return true;
}

void ReglasRecibo::agregue_lote(int lote) {
    std::vector<std::pair<int, int>> documentos;
    {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("SELECT * FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = :ID ORDER BY "
                               "CEFA_ITEM"));
        st.bind(q("ID"), lote).execute();
        while (st.next())
            documentos.emplace_back(st.value(q("CEFA_TIPOORI")).toInt(),
                                    st.value(q("CEFA_IDORI")).toInt());
        st.close();
        tr.commit();
    }
    // A line without its document goes without a word; the others stay.
    auto publique = [this] {
        try {
            m_detalle.checkBrowseMode();
        } catch (const db::AbortOperation &) {
        }
    };
    publique();
    for (const auto &[tipo, id] : documentos) {
        m_detalle.append();
        m_detalle.field(q("RCDE_TIPODOC")).setValue(tipo);
        fdm->numero_documento(tipo, id, m_detalle.field(q("RCDE_NUMERO")),
                              m_detalle.field(q("RCDE_PREFIJO")));
        publique();
    }
    m_detalle.last();
}

bool ReglasRecibo::hay_detalle() const {
    return !m_detalle.isEmpty();
}

bool ReglasRecibo::hay_pagos() const {
    return !m_pago.isEmpty();
}

bool ReglasRecibo::digitado() const {
    if (!m_recibo.isActive() || m_recibo.isEmpty())
        return false;
    if (hay_detalle() || hay_pagos())
        return true;
    for (const char *campo : {"TERC_NIT", "RECA_CONC", "RECA_OBS"})
        if (!m_recibo.field(q(campo)).asString().trimmed().isEmpty())
            return true;
    for (const char *campo :
         {"RECA_MONTO", "RECA_DTOF", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO", "RECA_RTICAMONTO"})
        if (!m_recibo.field(q(campo)).asCurrency().isZero())
            return true;
    return false;
}

Currency ReglasRecibo::suma(const ClientDataSet &ds, const QString &campo) {
    Currency total;
    const int columna = ds.field(campo).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        total += ds.valueAt(row, columna).toCurrency();
    return total;
}

bool ReglasRecibo::continuar() {
    if (!hay_detalle()) {
        fdm->dialogs().information(
            q("No debe registrar recibos a clientes sin documentos a pagar."));
        return false;
    }
    // The documents in the order they were typed, wherever the grid inserted them.
    const int item = m_detalle.field(q("RCDE_ITEM")).index();
    const int tipo = m_detalle.field(q("RCDE_TIPODOC")).index();
    const int prefijo = m_detalle.field(q("RCDE_PREFIJO")).index();
    const int numero = m_detalle.field(q("RCDE_NUMERO")).index();
    std::map<int, QString> documentos;
    for (int row = 0; row < m_detalle.recordCount(); ++row)
        documentos[m_detalle.valueAt(row, item).toInt()] =
            tipos.value(m_detalle.valueAt(row, tipo).toInt()) + QLatin1Char(' ') +
            m_detalle.valueAt(row, prefijo).toString() + m_detalle.valueAt(row, numero).toString();
    QString concepto = q("Ab. ");
    for (const auto &[n, documento] : documentos)
        concepto += documento + q(", ");
    if (!escribiendo(m_recibo))
        m_recibo.edit();
    m_recibo.field(q("RECA_CONC")).setValue(concepto.left(60));
    const std::pair<const char *, const char *> sumas[] = {{"RECA_RTFTEMONTO", "RCDE_RTFTE"},
                                                           {"RECA_RTIVAMONTO", "RCDE_RTIVA"},
                                                           {"RECA_RTICAMONTO", "RCDE_RTICA"},
                                                           {"RECA_DTOF", "RCDE_DTOF"},
                                                           {"RECA_MONTO", "RCDE_ABONO"}};
    for (const auto &[encabezado, linea] : sumas)
        m_recibo.field(q(encabezado)).setValue(suma(m_detalle, q(linea)));
    return true;
}

bool ReglasRecibo::verifique_grabacion() {
    const Currency monto = m_recibo.field(q("RECA_MONTO")).asCurrency();
    const char *falla = nullptr;
    if (monto.isZero())
        falla = "El monto del recibo no puede ser cero.";
    else if (!hay_pagos())
        falla = "Debe ingresar las formas de pago.";
    else if (suma(m_pago, q("RCPA_MONTO")) != monto)
        falla = "La suma de las formas de pago debe ser igual al monto recibido.";
    if (falla)
        fdm->dialogs().information(q(falla));
    return !falla;
}

bool ReglasRecibo::verifique_encabezado() {
    const char *falla = nullptr;
    if (m_recibo.field(q("TERC_NIT")).asString().trimmed().isEmpty())
        falla = "Debe indicar un tercero para el recibo.";
    else if (hay_detalle() && m_recibo.field(q("COBR_COD")).asInteger() == 0)
        falla = "Debe indicar un Cobrador para el recibo.";
    if (falla)
        fdm->dialogs().information(q(falla));
    return !falla;
}
