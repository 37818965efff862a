/*
 * Drives the document search windows for receipts, disbursements, cash transfers and card
 * consignments against the template company, seeding each case through SQL inserts and procedure
 * calls in the fixture's helpers. Each test opens its window through abrir, which keeps it in the
 * fixture's ventana and lets pending events settle. It then works the window through the search
 * panel, through keys sent to the grid's view, or through mouse clicks. It checks the listed rows
 * with listados, the database with valor and filas, and the messages the dialogs collaborator
 * recorded. Voids and deletes answer their questions through dialogos->confirmAnswers, in the
 * order the questions come, and configurar_razon decides per test whether a reason is asked first.
 */
#include "cash/dmcja.h"
#include "cash/egresos.h"
#include "cash/recicaja.h"
#include "cash/traslados.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "reports/busquedadocumento.h"
#include "reports/ventanasinformes.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/qtdialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Failures show the texts as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// The document searches on the template company: what a search lists, consulting, voiding with
// a reason and deleting through the window's keys, with the database undoing the saves.
namespace {

// Invoices the posted receipt and the disbursement pay.
const char *const kCartera =
    "execute block as begin "
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "current_date - 12, current_date + 18, 'Factura', 1000, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cxpagar(21, 9101, 'FC09', '000001', '890200756', 'F-77', "
    "current_date - 5, current_date + 25, 'Compra', 5000, 0, 0, 0, 0, null, 'N'); end";

// Runs the pending events twice, so that events queued while the first batch is handled are also
// delivered before the test goes on; abrir and tecla call it after each show or key.
void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Every test starts connected, as administrator, with invoice 9001 and purchase 9101 on file, and
// works on at most one search window at a time.
class BusquedaTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Registers invoice 9001 (1000 due) and purchase 9101 (5000 due), the documents that
        // receipt 500 and every disbursement of these tests apply their amounts to.
        fdm->Talmera.execute(q(kCartera));
        fdm->administrador = true;
    }
    void TearDown() override {
        // The window and its open datasets are destroyed before the base teardown runs.
        ventana.reset();
        ModulosTest::TearDown();
    }

    // Returns the first value as text without trimming; a query that yields nothing reads as an
    // empty string, which the cheque check of the disbursement void expects once the cheque is
    // gone.
    QString valor(const QString &sql) { return fdm->Talmera.queryValue(sql).toString(); }
    // Reads every row in a read-only transaction and joins each row's columns with '|'; an audit
    // row with operation I, user CAJERA and no reason reads "I|CAJERA|".
    QStringList filas(const QString &sql) {
        QStringList out;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.execute();
        while (st.next()) {
            QStringList fila;
            for (int i = 0; i < st.columnCount(); ++i)
                fila << st.value(i).toString();
            out << fila.join(q("|"));
        }
        st.close();
        tr.commit();
        return out;
    }
    // With 'SI', F3 first opens the reason panel and F5 goes on from there; with 'NO', F3 goes
    // straight to the confirmation, as the void tests show.
    void configurar_razon(const char *valor) {
        fdm->Talmera.execute(q("update configuracion set conf_valor = :v where conf_modulo = "
                               "'GENERAL' and conf_categoria = 'GENERAL' and conf_propiedad = "
                               "'ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS'"),
                             {{q("v"), q(valor)}});
    }

    // A receipt of free income paid in cash: header and its payment line in one transaction.
    void recibo_libre(int id, const char *prefijo, const char *numero, const char *fecha,
                      const char *nit, const char *nombre, const char *concepto) {
        // The header and its single payment line go in together, the header's 80 equal to the 80
        // paid; a null nit or name is stored as NULL, giving the receipt without a third party
        // that the search must still list.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_nomterc, reca_conc, reca_monto) values (:id, 1, "
                     ":p, :n, :f, :nit, :nom, :c, 80)"),
                   {{q("id"), id},
                    {q("p"), q(prefijo)},
                    {q("n"), q(numero)},
                    {q("f"), QDate::fromString(q(fecha), Qt::ISODate)},
                    {q("nit"), nit ? db::Value(q(nit)) : db::Value()},
                    {q("nom"), nombre ? db::Value(q(nombre)) : db::Value()},
                    {q("c"), q(concepto)}});
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
                     "values (:id, 1, 1, 80)"),
                   {{q("id"), id}});
        tr.commit();
    }

    // Receipt 500 pays 700 of invoice 9001: 450 in cash and a cheque of 250 that goes to the
    // bank in a consignment; the receipt is then posted into its voucher.
    void recibo_contabilizado() {
        {
            // The receipt, its application of 700 to invoice 9001 and both payments are written in
            // one transaction; 450 in cash plus the 250 cheque make the 700 of the header.
            db::Transaction tr(fdm->Talmera);
            tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                         "reca_fecha, terc_nit, reca_nomterc, reca_conc, reca_monto, "
                         "reca_usuario) values (500, 1, '0000', '000001', current_date, "
                         "'890200756', 'SURTIDORA', 'Abono', 700, 'CAJERA')"));
            tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                         "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_abono) values (500, 1, 31, "
                         "9001, 'FV09', '000001', 700)"));
            tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, "
                         "rcpa_monto) values (500, 1, 1, 450)"));
            // The cheque numbered 000123 is what the void later has to take out of
            // documentos_pago_caja.
            tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                         "rcpa_cuenta, rcpa_numero, rcpa_fecha, rcpa_monto) values (500, 2, 2, "
                         "'07', '4455', '000123', current_date, 250)"));
            tr.commit();
        }
        // The id returned by contabil_recicaja for receipt 500, on the lowest interface of its
        // series, is handed to contabiliza_pendiente in the same transaction; afterwards the
        // receipt has one voucher, which the void test asserts before voiding.
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("select idcnt from contabil_recicaja(500, (select min(incj_id) "
                               "from interfaz_caja where tido_cod = 61 and pref_pre = '0000'))"));
        st.execute();
        // An ASSERT in a void helper only returns from the helper; the caller goes on, and its own
        // check on the voucher count then fails.
        ASSERT_TRUE(st.next());
        const int idcnt = st.value(0).toInt();
        st.close();
        tr.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), idcnt}});
        tr.commit();
    }

    // Disbursement ID pays invoice 9101 with cheque NUMERO of account 1 (series CH01).
    void egreso_con_cheque(int id, const char *numero, const char *cheque) {
        // Header, one detail line of 650 against purchase 9101 and a bank line of 650 on account 1
        // with series CH01, in one transaction; a row in cheques with cheq_idegreso equal to ID
        // follows, and the void tests read it.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, terc_nit, "
                     "egre_nomterc, egre_conc, egre_monto, egre_tipo, cleg_id, egre_usuario) "
                     "values (:id, '0000', :n, current_date, '890200756', 'PROVEEDOR', 'Pago', "
                     "650, '1', 1, 'CAJERA')"),
                   {{q("id"), id}, {q("n"), q(numero)}});
        tr.execute(q("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, "
                     "egde_prefijo, egde_numero, egde_abono) values (:id, 1, 21, 9101, 'FC09', "
                     "'000001', 650)"),
                   {{q("id"), id}});
        tr.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, "
                     "egbc_fecha, prba_pref, egbc_benef, egbc_monto, egbc_concepto, egbc_gmf) "
                     "values (:id, 72, 1, :cheque, current_date, 'CH01', 'PROVEEDOR', 650, "
                     "'Pago', 'N')"),
                   {{q("id"), id}, {q("cheque"), q(cheque)}});
        tr.commit();
    }

    // Transfer ID from register 1 to register 2: header and its cash lines in one transaction.
    void traslado(int id, const char *numero, const char *fecha, const char *concepto,
                  std::initializer_list<const char *> montos) {
        // One header and one detail line per amount; the search later shows their sum, so {"100",
        // "50.25"} lists as 150.25.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into traslados_caja (trcj_id, pref_pre, trcj_numero, trcj_fecha, "
                     "trcj_conc, caja_id, trcj_destino, trcj_usuario) values (:id, '0000', :n, "
                     ":f, :c, 1, 2, 'CAJERA')"),
                   {{q("id"), id},
                    {q("n"), q(numero)},
                    {q("f"), QDate::fromString(q(fecha), Qt::ISODate)},
                    {q("c"), q(concepto)}});
        int item = 0;
        for (const char *monto : montos)
            tr.execute(q("insert into traslados_caja_det (trcj_id, trcd_item, fopa_id, "
                         "trcd_monto) values (:id, :item, 1, :monto)"),
                       {{q("id"), id}, {q("item"), ++item}, {q("monto"), money(monto)}});
        tr.commit();
    }

    // Ownership of the new window goes to ventana, which destroys the previous one, so reopening
    // always starts from a freshly read list; the wait for activation lets keys reach the window.
    template <typename V> V *abrir() {
        auto *w = new V;
        ventana.reset(w);
        w->show();
        // EXPECT and not ASSERT, because an ASSERT cannot return from a function that returns a
        // pointer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        asentar();
        return w;
    }
    // "prefix-number" of every listed row, in the list's order.
    static QStringList listados(VentanaBusquedaDocumento &w) {
        db::ClientDataSet &ds = *w.lista();
        ds.fetchAll();
        const int prefijo = ds.field(q("PREF_PRE")).index();
        // The number column comes from the window's descriptor, since each document table names it
        // differently; the prefix column is PREF_PRE in all of them.
        const int numero = ds.field(q(w.descriptor().campo_numero)).index();
        QStringList out;
        for (int i = 0; i < ds.recordCount(); ++i)
            out << ds.valueAt(i, prefijo).toString() + q("-") + ds.valueAt(i, numero).toString();
        return out;
    }
    // Puts the list on document ID.
    static void ir_a(VentanaBusquedaDocumento &w, int id) {
        // The dataset's field names are upper case (RECA_ID, EGRE_ID), hence toUpper on the
        // descriptor's id column; a failed locate aborts only this helper.
        ASSERT_TRUE(w.lista()->locate(q(w.descriptor().tabla.campo_id).toUpper(), id));
    }
    static void tecla(VentanaBusquedaDocumento &w, Qt::Key k) {
        // Keys go to the grid's view, where the window's function keys are handled, and the events
        // they post settle before the test checks anything.
        QTest::keyClick(w.rejilla()->view(), k);
        asentar();
    }

    // The one window a test works on; abrir replaces it and TearDown destroys it.
    std::unique_ptr<VentanaBusquedaDocumento> ventana;
};

// What "&Buscar" lists for each column, position and user: texts without case and with their
// quotes and wildcards as typed, numbers from the one typed upward, dates as users type them,
// documents without a third party on file, and a branch user's series only.
TEST_F(BusquedaTest, ReceiptSearchListsWhatEachColumnFinds) {
    // Five receipts: two with Arriendo in the concept, one name with a quote, one with a percent
    // sign and a concept with an underscore, one with no third party, and one in series CE01.
    recibo_libre(101, "0000", "000119", "2026-03-01", "890200756", "SURTIDORA LA 14", "Arriendo");
    recibo_libre(102, "0000", "000120", "2026-03-02", "890200756", "D'COSTA LTDA", "Abono factura");
    recibo_libre(103, "0000", "000121", "2026-03-03", "890200756", "ALMACEN 50% OFF",
                 "Venta_contado");
    recibo_libre(104, "0000", "001200", "2026-03-04", nullptr, nullptr, "Ingreso libre");
    recibo_libre(105, "CE01", "000130", "2026-03-05", "890200756", "SURTIDORA CENTRO",
                 "Arriendo local");

    // The enum's order is the panel's option index that opcion takes: Numero 0, Fecha 1, Tercero
    // 2, Concepto 3.
    enum Columna { Numero, Fecha, Tercero, Concepto };
    struct Caso {
        Columna columna;
        const char *texto;
        bool cualquiera;
        int sucursal;
        QStringList esperados; // in the order of the column searched
        const char *aviso = nullptr;
    } casos[] = {
        {Numero,
         "",
         false,
         0,
         {q("0000-000119"), q("0000-000120"), q("0000-000121"), q("CE01-000130"),
          q("0000-001200")}},
        {Numero,
         "000120",
         false,
         0,
         {q("0000-000120"), q("0000-000121"), q("CE01-000130"), q("0000-001200")}},
        {Numero, "0012", true, 0, {q("0000-000120"), q("0000-000121"), q("0000-001200")}},
        {Fecha, "2026/03/03", false, 0, {q("0000-000121"), q("0000-001200"), q("CE01-000130")}},
        {Fecha, "03/03/2026", true, 0, {q("0000-000121")}},
        {Fecha, "2026-3-4", true, 0, {q("0000-001200")}},
        {Tercero, "d'costa", false, 0, {q("0000-000120"), q("CE01-000130"), q("0000-000119")}},
        {Tercero, "'COSTA", true, 0, {q("0000-000120")}},
        {Tercero, "50%", true, 0, {q("0000-000121")}},
        {Tercero, "' or 1=1 --", true, 0, {}},
        {Concepto, "_", true, 0, {q("0000-000121")}},
        {Concepto, "arriendo", true, 0, {q("0000-000119"), q("CE01-000130")}},
        {Numero, "", false, 3, {q("CE01-000130")}},
        {Numero, "000119", false, 3, {q("CE01-000130")}},
        {Concepto, "arriendo", true, 3, {q("CE01-000130")}},
        // Not a date: said, and the list stays as it was.
        {Fecha,
         "31/02/2026",
         false,
         3,
         {q("CE01-000130")},
         "\"31/02/2026\" no es una fecha válida para buscar por Fecha: escríbala como aaaa/mm/dd "
         "o dd/mm/aaaa."},
    };
    // Starting at -1 makes the first case open a window; after that a window is reopened only when
    // the branch changes, so the cases of one branch share a window, and the invalid-date case
    // relies on keeping the previous list.
    int sucursal = -1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.texto << " sucursal " << c.sucursal);
        if (c.sucursal != sucursal) {
            // The branch is set before abrir, so the window opened next is built for it; with 3
            // only series CE01 is listed.
            sucursal = fdm->sucursal = c.sucursal;
            abrir<Tfbuscrecicaja>();
        }
        PanelBusqueda &panel = *ventana->panel();
        panel.opcion(c.columna)->setChecked(true);
        panel.cualquierPosicion()->setChecked(c.cualquiera);
        panel.texto()->setText(q(c.texto));
        // Cleared so that only this search's messages are compared.
        dialogos->calls.clear();
        panel.botonBuscar()->click();
        // Number "000120" from its position lists 000120, 000121, 000130, 001200, skipping 000119;
        // with any position "0012" finds 000120, 000121 and 001200. Tercero "d'costa" lists
        // D'COSTA LTDA, SURTIDORA CENTRO, SURTIDORA LA 14 by name, leaving out ALMACEN 50% OFF,
        // which sorts before it, and the receipt with no name.
        EXPECT_EQ(listados(*ventana), c.esperados);
        EXPECT_EQ(dialogos->texts(), c.aviso ? QStringList{q(c.aviso)} : QStringList());
    }
}

// The disbursement search lists its documents newest first on every activation, also one
// without a class; its "&Buscar" keeps that order, and the number typed lists from itself.
TEST_F(BusquedaTest, DisbursementSearchListsNewestFirstAndFromTheNumberTyped) {
    // Three disbursements inserted out of number order; 501 then loses its class and must still be
    // listed.
    egreso_con_cheque(500, "000120", "004501");
    egreso_con_cheque(501, "000121", "004502");
    fdm->Talmera.execute(q("update egresos set cleg_id = null where egre_id = 501"));
    egreso_con_cheque(502, "000119", "004503");
    auto *w = abrir<Tfbuscegreso>();
    EXPECT_EQ(w->windowTitle(), q("Búsqueda de egresos"));
    // Newest first follows the id, not the number: 502 (000119), 501 (000121), 500 (000120).
    EXPECT_EQ(listados(*w), (QStringList{q("0000-000119"), q("0000-000121"), q("0000-000120")}));
    w->panel()->texto()->setText(q("000120"));
    w->panel()->botonBuscar()->click();
    // From 000120 upward only 501 and 500 remain, still in id order; 000119 of 502 is below the
    // number typed.
    EXPECT_EQ(listados(*w), (QStringList{q("0000-000121"), q("0000-000120")}));
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

// The transfer search lists each transfer once with the sum of its lines, newest first, and
// sums the amounts listed in its footer; it searches by number, date and concept. Voiding one
// through F3 gives the registers their cash back and takes it out of both movements; without
// the cancel option the search closes.
TEST_F(BusquedaTest, TransferSearchListsSumsAndVoids) {
    // Both registers start at 0 and register 1 receives 1000 in cash through document 9999, so the
    // transfers have cash to move.
    fdm->Talmera.execute(q("execute block as begin "
                           "execute procedure caja_saldo_inicial(1, '2025-01-01', 0); "
                           "execute procedure caja_saldo_inicial(2, '2025-01-01', 0); "
                           "execute procedure caja_registre_documento(61, 9999, 1, '2025-06-01', "
                           "'0000', '000099', 'CLIENTE', 'PRUEBA'); "
                           "execute procedure caja_entre_efectivo(61, 9999, 1, 1000); end"));
    // Cash balance of a register at a date far ahead, so every movement of the test counts.
    const auto efectivo = [](int caja) {
        return fdm->Talmera
            .queryValue(q("select saldo from saldo_en_efectivo(:caja, '2099-12-31')"),
                        {{q("caja"), caja}})
            .toCurrency();
    };
    const Currency general = efectivo(1), menor = efectivo(2);
    // The three transfers total 100 + 50.25 + 200 + 10 = 360.25; their dates are not in number
    // order, 000002 being the latest.
    traslado(500, "000001", "2026-03-01", "A LA CAJA MENOR", {"100", "50.25"});
    traslado(501, "000002", "2026-03-03", "Reposicion", {"200"});
    traslado(502, "000003", "2026-03-02", "Fondo fijo", {"10"});

    auto *w = abrir<Tfbusctraslado>();
    EXPECT_EQ(w->windowTitle(), q("Búsqueda de traslados entre cajas"));
    // Newest first by date: 03-03 (000002), 03-02 (000003), 03-01 (000001).
    EXPECT_EQ(listados(*w), (QStringList{q("0000-000002"), q("0000-000003"), q("0000-000001")}));
    ir_a(*w, 500);
    // One row per transfer carrying the sum of its lines: 100 + 50.25 = 150.25.
    EXPECT_EQ(w->lista()->field(q("TRCJ_MONTO")).asString(), q("150.25"));
    const DataSetModel &modelo = *w->rejilla()->model();
    // The footer sums the listed rows: 150.25 + 200 + 10 = 360.25.
    EXPECT_EQ(modelo.sum(modelo.columnOf(q("TRCJ_MONTO"))), money("360.25"));

    enum Columna { Numero, Fecha, Concepto };
    struct Caso {
        Columna columna;
        const char *texto;
        bool cualquiera;
        QStringList esperados; // in the order of the column searched
        const char *suma;
    } casos[] = {
        {Numero, "000002", false, {q("0000-000002"), q("0000-000003")}, "210.00"},
        {Fecha, "2026/03/02", false, {q("0000-000003"), q("0000-000002")}, "210.00"},
        {Concepto, "caja", true, {q("0000-000001")}, "150.25"},
        {Concepto, "' or 1=1 --", true, {}, "0.00"},
    };
    // The same window is searched each time, and the footer must follow each new list: the date
    // search from 2026/03/02 lists 000003 and 000002 and sums 10 + 200 = 210.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        PanelBusqueda &panel = *w->panel();
        panel.opcion(c.columna)->setChecked(true);
        panel.cualquierPosicion()->setChecked(c.cualquiera);
        panel.texto()->setText(q(c.texto));
        panel.botonBuscar()->click();
        EXPECT_EQ(listados(*w), c.esperados);
        EXPECT_EQ(modelo.sum(modelo.columnOf(q("TRCJ_MONTO"))), money(c.suma));
    }
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    // All three transfers have taken their cash out of register 1.
    EXPECT_EQ(efectivo(1), general - money("360.25"));

    // No reason is asked, so F3 goes straight to the confirmation.
    configurar_razon("NO");
    w = abrir<Tfbusctraslado>();
    ir_a(*w, 500);
    // One yes, for the only question the void asks.
    dialogos->confirmAnswers = {true};
    tecla(*w, Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Esta seguro de anular el TRASLADO 0000-000001?")});
    EXPECT_EQ(valor(q("select trcj_anulado from traslados_caja where trcj_id = 500")), q("S"));
    EXPECT_EQ(w->lista()->field(q("TRCJ_ANULADO")).asString(), q("S"));
    // No cash movement is left for transfer 500.
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 66 and moca_docid "
                      "= 500")),
              q("0"));
    // Register 1 gets its 150.25 back, ending 360.25 - 150.25 = 210 below where it started;
    // register 2 keeps the 210 of the two transfers still in force.
    EXPECT_EQ(efectivo(1), general - money("210"));
    EXPECT_EQ(efectivo(2), menor + money("210"));
    // The save wrote 'I' and the void 'A', in that order.
    EXPECT_EQ(filas(q("select audi_oper from auditoria where tido_cod = 66 and audi_iddoc = 500 "
                      "order by audi_id")),
              (QStringList{q("I"), q("A")}));

    // A user without the cancel option: the refusal closes the transfer search, and transfer 501
    // stays in force.
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    w = abrir<Tfbusctraslado>();
    ir_a(*w, 501);
    dialogos->calls.clear();
    tecla(*w, Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Acceso no permitido. Comuníquese con el administrador del sistema.")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(valor(q("select trcj_anulado from traslados_caja where trcj_id = 501")), q("N"));
}

// Voiding a posted receipt with the reason the company asks for: the ledger, the register, the
// consignment and the voucher are as before the save, and the audit row carries the reason.
// An empty reason voids nothing; Esc only hides the reason panel.
TEST_F(BusquedaTest, VoidingAPostedReceiptWithItsReasonUndoesItsSave) {
    // Cash of register 1 before the receipt, to compare with after the void.
    const QString efectivo = valor(q("select saldo from saldo_en_efectivo(1, current_date + 1)"));
    recibo_contabilizado();
    // The voucher has to be there before the void for its removal below to be checked.
    ASSERT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 and "
                      "enco_idref = 500")),
              q("1"));
    // A reason is required, and the voiding user SUPERVISOR is what the receipt's user becomes.
    configurar_razon("SI");
    fdm->usuario = q("SUPERVISOR");
    auto *w = abrir<Tfbuscrecicaja>();
    ir_a(*w, 500);

    // With a reason required, F3 shows the reason panel and puts the focus on its text.
    tecla(*w, Qt::Key_F3);
    ASSERT_TRUE(w->PRazon->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->MRazon);
    // Esc hides only the panel; the search stays open and nothing is voided.
    tecla(*w, Qt::Key_Escape);
    EXPECT_FALSE(w->PRazon->isVisible());
    EXPECT_TRUE(w->isVisible());

    tecla(*w, Qt::Key_F3);
    // A reason of spaces counts as empty: F5 refuses it and the receipt stays in force.
    QTest::keyClicks(w->MRazon, q("   "));
    tecla(*w, Qt::Key_F5);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Debera ingresar una razon por la cual esta "
                                               "anulando/eliminando el documento. Intentelo de "
                                               "nuevo.")});
    EXPECT_EQ(valor(q("select reca_anulado from recibos_caja where reca_id = 500")), q("N"));

    dialogos->calls.clear();
    tecla(*w, Qt::Key_F3);
    QTest::keyClicks(w->MRazon, q("Cheque devuelto"));
    // One yes, for the confirmation that comes after the reason is accepted.
    dialogos->confirmAnswers = {true};
    tecla(*w, Qt::Key_F5);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Esta seguro de anular el RECIBO 0000-000001?")});
    EXPECT_FALSE(w->PRazon->isVisible());

    // Voided flag and user concatenated: "SSUPERVISOR" checks both at once.
    EXPECT_EQ(valor(q("select reca_anulado || reca_usuario from recibos_caja where reca_id = "
                      "500")),
              q("SSUPERVISOR"));
    // The invoice is back to its full 1000, the 700 applied undone.
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(31, 9001, current_date)")),
              q("1000.00"));
    EXPECT_EQ(valor(q("select saldo from saldo_en_efectivo(1, current_date + 1)")), efectivo);
    // Neither cheque 000123 nor any payment document of receipt 500 remains.
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_numero = '000123' "
                      "or dpca_ident = 500")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod in (61, 71)")), q("0"));
    // The consignment that took the cheque is voided, not deleted.
    EXPECT_EQ(valor(q("select cons_anulado from consigna")), q("S"));
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 and "
                      "enco_idref = 500")),
              q("0"));
    // The save's row has CAJERA and no reason; the void's row has the voiding user and the reason
    // typed.
    EXPECT_EQ(filas(q("select audi_oper, audi_usuario, audi_razon from auditoria where "
                      "tido_cod = 61 and audi_iddoc = 500 order by audi_id")),
              (QStringList{q("I|CAJERA|"), q("A|SUPERVISOR|Cheque devuelto")}));
    // The list shows the change at once.
    EXPECT_EQ(w->lista()->field(q("RECA_ANULADO")).asString(), q("S"));
}

// The disbursement's question about its cheque: answered yes, the cheque goes and its number
// can be issued again; answered no, the cheque stays, voided. The voucher goes either way.
TEST_F(BusquedaTest, VoidingADisbursementAsksAboutReusingItsCheque) {
    // No reason is asked, so the two questions come straight from F3.
    configurar_razon("NO");
    struct Caso {
        bool reutilizar;
        int id;
        const char *numero;
        const char *cheque;
    } casos[] = {{true, 500, "000001", "004501"}, {false, 600, "000002", "004511"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.reutilizar);
        // The purchase balance is read before each disbursement, so every void is checked back to
        // it.
        const QString saldo = q("select saldo from saldo_doc_cxpagar(21, 9101, current_date)");
        const QString antes = valor(saldo);
        egreso_con_cheque(c.id, c.numero, c.cheque);
        const QString cheque = q("select cheq_numero || cheq_anulado from cheques where "
                                 "cheq_idegreso = %1")
                                   .arg(c.id);
        auto *w = abrir<Tfbuscegreso>();
        ir_a(*w, c.id);
        dialogos->calls.clear();
        // Answers in the order asked: yes to the void, then this case's answer to reusing the
        // cheque.
        dialogos->confirmAnswers = {true, c.reutilizar};
        tecla(*w, Qt::Key_F3);
        EXPECT_EQ(
            dialogos->texts(),
            (QStringList{
                q("Esta seguro de anular el EGRESO 0000-%1?").arg(q(c.numero)),
                q("Desea volver a utilizar el cheque/retiro No. CH01-%1?").arg(q(c.cheque))}));
        EXPECT_EQ(valor(q("select egre_anulado from egresos where egre_id = %1").arg(c.id)),
                  q("S"));
        EXPECT_EQ(valor(saldo), antes);
        // Reused, the cheque row is gone and the query reads empty; kept, its number stays with
        // 'S' appended.
        EXPECT_EQ(valor(cheque), c.reutilizar ? QString() : q(c.cheque) + q("S"));
        EXPECT_EQ(filas(q("select audi_oper from auditoria where tido_cod = 62 and audi_iddoc = "
                          "%1 order by audi_id")
                            .arg(c.id)),
                  (QStringList{q("I"), q("A")}));
    }
    // The number given back is issued again.
    egreso_con_cheque(700, "000003", "004501");
    // The first case gave number 004501 back, so disbursement 700 can issue it again.
    EXPECT_EQ(valor(q("select cheq_idegreso from cheques where cheq_numero = '004501'")), q("700"));
}

// Deleting completely is for administrators, on voided documents, with the reason on the 'D'
// audit row and everything the save did undone. Without the cancel option the user is refused:
// the disbursement search closes, the receipt search stays; a user who is not an administrator
// is told why a voided document stays.
TEST_F(BusquedaTest, DeletingIsForAdministratorsAndRefusalsAreSaid) {
    // A voided disbursement to delete, and a receipt still in force.
    egreso_con_cheque(500, "000001", "004501");
    fdm->Talmera.execute(q("update egresos set egre_anulado = 'S' where egre_id = 500"));
    recibo_libre(101, "0000", "000119", "2026-03-01", "890200756", "SURTIDORA", "Arriendo");
    configurar_razon("SI");

    // A cashier without the cancel option: F3 on the receipt search is refused, but that search
    // stays open and shows no reason panel.
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    auto *recibos = abrir<Tfbuscrecicaja>();
    tecla(*recibos, Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Acceso no permitido. Comuníquese con el administrador del sistema.")});
    EXPECT_TRUE(recibos->isVisible());
    EXPECT_FALSE(recibos->PRazon->isVisible());

    // With option 42 of CAJA granted, F3 on the voided disbursement passes the access check, and
    // the cashier is only told that deleting is for administrators.
    fdm->Talmera.execute(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                           "acus_si) values ('CAJERO', 'CAJA', 42, 'S')"));
    auto *egresos = abrir<Tfbuscegreso>();
    ir_a(*egresos, 500);
    dialogos->calls.clear();
    tecla(*egresos, Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Este documento ya está anulado. Solo un "
                                               "administrador del sistema puede eliminarlo "
                                               "completamente.")});
    EXPECT_FALSE(egresos->PRazon->isVisible());
    EXPECT_EQ(valor(q("select count(*) from egresos")), q("1"));

    // Once the option is taken back, the refusal closes the disbursement search, unlike the
    // receipt search.
    fdm->Talmera.execute(q("delete from acceso_usuario where user_cod = 'CAJERO' and "
                           "acus_opcion = 42"));
    dialogos->calls.clear();
    tecla(*egresos, Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Acceso no permitido. Comuníquese con el administrador del sistema.")});
    EXPECT_FALSE(egresos->isVisible());

    // An administrator on the voided disbursement: F3 opens the reason panel, and F5 after
    // "Duplicado" asks to delete completely.
    fdm->administrador = true;
    fdm->usuario = q("ADMIN");
    egresos = abrir<Tfbuscegreso>();
    ir_a(*egresos, 500);
    tecla(*egresos, Qt::Key_F3);
    QTest::keyClicks(egresos->MRazon, q("Duplicado"));
    dialogos->calls.clear();
    dialogos->confirmAnswers = {true};
    tecla(*egresos, Qt::Key_F5);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Esta seguro de eliminar completamente el EGRESO 0000-000001?")});
    // Header, detail, bank line and cheque are all gone.
    for (const char *tabla : {"egresos", "egresos_detalle", "egresos_banco", "cheques"})
        EXPECT_EQ(valor(q("select count(*) from %1").arg(q(tabla))), q("0")) << tabla;
    // The deletion adds a 'D' row with the reason after the save's 'I' and the void's 'A'.
    EXPECT_EQ(filas(q("select audi_oper, audi_razon from auditoria where tido_cod = 62 order by "
                      "audi_id")),
              (QStringList{q("I|"), q("A|"), q("D|Duplicado")}));
    // The list is read again and is empty.
    EXPECT_TRUE(listados(*egresos).isEmpty());
}

// A document another user voided after the list was read: the void is refused as a whole (the
// cheque the answer would have freed is still there) and the list is read again.
TEST_F(BusquedaTest, AVoidThatFindsTheDocumentChangedChangesNothing) {
    configurar_razon("NO");
    egreso_con_cheque(500, "000001", "004501");
    auto *w = abrir<Tfbuscegreso>();
    ir_a(*w, 500);
    // A second connection to the same company voids the disbursement after the window has read its
    // list, which still shows it in force.
    db::Connection otro;
    attachCompany(otro);
    otro.execute(q("update egresos set egre_anulado = 'S', egre_usuario = 'OTRO' where egre_id "
                   "= 500"));
    // Both questions answered yes, so the void would give the cheque back if it went on.
    dialogos->confirmAnswers = {true, true};
    QTest::keyClick(w->rejilla()->view(), Qt::Key_F3);
    // value(2): the third message, after the two questions, is the notice that the document
    // changed.
    EXPECT_EQ(dialogos->texts().value(2), q("El documento ya no está vigente: otro usuario lo "
                                            "anuló o lo eliminó. La lista se actualizará."));
    // The cheque row is still there with 'S', not deleted as the yes to reusing it would have
    // done.
    EXPECT_EQ(valor(q("select cheq_numero || cheq_anulado from cheques")), q("004501S"));
    // The other user's stamp survives, so nothing of this void was written.
    EXPECT_EQ(valor(q("select egre_usuario from egresos")), q("OTRO"));
    // The list was read again and now shows the document voided.
    EXPECT_EQ(w->lista()->field(q("EGRE_ANULADO")).asString(), q("S"));
}

// F4, Enter and a double click consult through the consultation's entry, with the document in
// the found-document slot of its type; while the consultation is not built it says so. The
// main window's entries of the searches are enabled once registered.
TEST_F(BusquedaTest, ConsultingGoesThroughTheConsultationEntry) {
    egreso_con_cheque(500, "000001", "004501");
    // A desktop of an MDI area and its entries is installed so the searches and consultations have
    // where to open; it is removed at the end.
    QMdiArea mdi;
    Entradas entradas(&mdi);
    establecer_escritorio({&mdi, &mdi, &entradas});
    registrar_informes(entradas);
    EXPECT_TRUE(entradas.disponible(q("buscar_egresos")));
    EXPECT_TRUE(entradas.disponible(q("buscar_recicajas")));
    EXPECT_TRUE(entradas.disponible(q("buscar_trascajas")));

    auto *w = abrir<Tfbuscegreso>();
    // Nothing is registered under consulta_egreso yet, so F4 says the option is not available.
    tecla(*w, Qt::Key_F4);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Esta opción aún no está disponible.")});

    QStringList consultados;
    // The consultation registered here records the id found in slot 62 at the moment it is built,
    // and returns an empty widget.
    entradas.registrar_ventana(q("consulta_egreso"), [&](QWidget *parent) {
        consultados << fdmcja->id_encontrado[62];
        return new QWidget(parent);
    });
    tecla(*w, Qt::Key_F4);
    tecla(*w, Qt::Key_Return);
    // The click selects the first row and the double click consults it; the point is the center of
    // the view's rectangle for model index (0, 0).
    QWidget *celdas = w->rejilla()->view()->viewport();
    const QPoint celda =
        w->rejilla()->view()->visualRect(w->rejilla()->model()->index(0, 0)).center();
    QTest::mouseClick(celdas, Qt::LeftButton, {}, celda);
    QTest::mouseDClick(celdas, Qt::LeftButton, {}, celda);
    // F4, Enter and the double click each built the consultation with disbursement 500 in the
    // slot.
    EXPECT_EQ(consultados, (QStringList{q("500"), q("500"), q("500")}));
    // The search is destroyed before the document windows open theirs into the area.
    ventana.reset();

    // The search buttons of the document windows open their searches.
    mdi.show();
    {
        Tfrecicaja recibo;
        Tfegresos egreso;
        Tftraslados traslado;
        ASSERT_TRUE(recibo.abierta() && egreso.abierta() && traslado.abierta())
            << dialogos->texts().join(q(" | ")).toStdString();
        // Each document window's search button must be enabled, and clicking it opens its search
        // as a subwindow of the MDI area.
        for (QPushButton *b : {recibo.SBBuscar, egreso.SBBuscar, traslado.SBBuscar}) {
            EXPECT_TRUE(b->isEnabled());
            b->click();
        }
    }
    QStringList abiertas;
    for (QMdiSubWindow *sub : mdi.subWindowList())
        abiertas << sub->widget()->windowTitle();
    EXPECT_TRUE(abiertas.contains(q("Búsqueda de recibos de caja")))
        << abiertas.join(q(", ")).toStdString();
    EXPECT_TRUE(abiertas.contains(q("Búsqueda de egresos")))
        << abiertas.join(q(", ")).toStdString();
    EXPECT_TRUE(abiertas.contains(q("Búsqueda de traslados entre cajas")))
        << abiertas.join(q(", ")).toStdString();
    establecer_escritorio({});
}

// Qt's own boxes, offscreen: the question of the void answered Yes, the refusal of a voided
// document and the warning of a date that is none each open, are answered and leave the list
// working, on the document it was on.
TEST_F(BusquedaTest, RealMessageBoxesLeaveTheSearchWorking) {
    recibo_libre(101, "0000", "000119", "2026-03-01", "890200756", "SURTIDORA", "Arriendo");
    recibo_libre(102, "0000", "000120", "2026-03-02", "890200756", "D'COSTA", "Abono");
    configurar_razon("NO");
    // The real Qt boxes replace the recording dialogs, so dialogos no longer points to anything
    // valid and is cleared.
    fdm->setDialogs(std::make_unique<QtDialogs>());
    dialogos = nullptr;
    QStringList textos;
    // Every millisecond, an active modal QMessageBox has its text recorded and is answered Yes
    // when it has that button, or accepted otherwise.
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        textos << caja->text();
        if (QAbstractButton *si = caja->button(QMessageBox::Yes))
            si->click();
        else
            caja->accept();
    });
    contestador.start();
    auto *w = abrir<Tfbuscrecicaja>();
    ir_a(*w, 101);
    // Without a reason asked, this F3 voids receipt 101 once the timer answers Yes.
    tecla(*w, Qt::Key_F3);
    // No longer an administrator but holding option 22 of CAJA, the second F3 on the now voided
    // 101 gets the notice that deleting is for administrators.
    fdm->administrador = false;
    fdm->Talmera.execute(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                           "acus_si) values ('ADMIN', 'CAJA', 22, 'S')"));
    tecla(*w, Qt::Key_F3);
    // Option 1 is Fecha, and February 30 is no date, so the search warns and keeps its list.
    w->panel()->opcion(1)->setChecked(true);
    w->panel()->texto()->setText(q("2026/02/30"));
    w->panel()->botonBuscar()->click();
    asentar();
    contestador.stop();
    EXPECT_EQ(textos, (QStringList{q("Esta seguro de anular el RECIBO 0000-000119?"),
                                   q("Este documento ya está anulado. Solo un administrador del "
                                     "sistema puede eliminarlo completamente."),
                                   q("\"2026/02/30\" no es una fecha válida para buscar por "
                                     "Fecha: escríbala como aaaa/mm/dd o dd/mm/aaaa.")}));
    EXPECT_EQ(valor(q("select reca_anulado from recibos_caja where reca_id = 101")), q("S"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lista()->field(q("RECA_ID")).asInteger(), 101);
    // The void left both receipts listed, newest first, with the list still on 101.
    EXPECT_EQ(listados(*w), (QStringList{q("0000-000120"), q("0000-000119")}));
}

} // namespace

// "Búsqueda de consignaciones de tarjetas" lists the card consignments newest first with their
// total credited summed in the footer; F3 voids one and its voucher is back in the register.
TEST_F(BusquedaTest, CardConsignmentSearchListsAndVoids) {
    // Consignment 600 credits 970 of card payment M-1 (a base of 1000 less 30 of commission); 601
    // has no vouchers and credits 0.
    fdm->Talmera.execute(
        q("execute block as begin "
          "execute procedure caja_saldo_inicial(1, '2025-01-01', 0); "
          "execute procedure caja_registre_documento(61, 9999, 1, '2026-02-01', '0000', '000099', "
          "'CLIENTE', 'PRUEBA'); "
          "insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, "
          "dpca_numero, dpca_fecha, dpca_monto, dpca_tipoent, dpca_ident) values "
          "(gen_id(gen_documentos_pago_caja_id, 1), 8, 1, 'MCD', '5333', 'M-1', '2026-02-01', "
          "1000, 61, 9999); "
          "insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, cotj_fecha, caja_id, "
          "cuba_cod, cotj_concepto, cotj_monto) values (600, '0000', '000001', '2026-03-01', 1, 2, "
          "'VOUCHERS', 970); "
          "insert into consigna_tarjetas_det (cotj_id, ctjd_item, fopa_id, tarj_cod, ctjd_nrotj, "
          "ctjd_comprob, ctjd_base, ctjd_comimonto) values (600, 1, 8, 'MCD', '5333', 'M-1', 1000, "
          "30); "
          "insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, cotj_fecha, caja_id, "
          "cuba_cod, cotj_concepto, cotj_monto) values (601, '0000', '000002', '2026-03-02', 1, 2, "
          "'SIN VOUCHERS', 0); end"));
    auto *w = abrir<Tfbusconsigna>();
    EXPECT_EQ(w->windowTitle(), q("Búsqueda de consignaciones de tarjetas"));
    // Newest first: 000002 of March 2 before 000001 of March 1.
    EXPECT_EQ(listados(*w), (QStringList{q("0000-000002"), q("0000-000001")}));
    const DataSetModel &modelo = *w->rejilla()->model();
    // The footer adds 970 + 0.
    EXPECT_EQ(modelo.sum(modelo.columnOf(q("COTJ_MONTO"))), money("970"));
    // While consignment 600 is in force, no payment document has dpca_tiposal 0.
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tiposal = 0")), q("0"));

    configurar_razon("NO");
    ir_a(*w, 600);
    dialogos->confirmAnswers = {true};
    tecla(*w, Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Esta seguro de anular la CONSIGNACION DE TARJETA 0000-000001?")});
    EXPECT_EQ(valor(q("select cotj_anulado from consigna_tarjetas where cotj_id = 600")), q("S"));
    // After the void, M-1 is the only payment document with dpca_tiposal 0.
    EXPECT_EQ(filas(q("select dpca_numero from documentos_pago_caja where dpca_tiposal = 0")),
              QStringList{q("M-1")});
}
