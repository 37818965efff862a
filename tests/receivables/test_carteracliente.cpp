/*
 * Drives the customer portfolio against a seeded database. Each fixture seeds one customer's
 * ledger through server procedures, opens the portfolio window through the entries registry, then
 * checks both the window's grid and the rows the server's cartera_cliente returns. filas reads any
 * query into pipe-joined strings so a whole result compares at once. asentar flushes deferred
 * deletions and queued events after every UI step, and the tests call it before they look at the
 * active subwindow. Documents go to a receipt through a batch in consolide_faltantes, so several
 * tests check that the batch count is back to zero.
 */
#include "cash/documentocaja.h"
#include "cash/reciboprov.h"
#include "cash/recicaja.h"
#include "cash/ventanascaja.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "parties/dmter.h"
#include "receivables/cartera.h"
#include "receivables/dmcar.h"
#include "receivables/modnotacliente.h"
#include "receivables/reglascartera.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The customer portfolio on the template company: what cartera_cliente lists at a cut-off, the
// window's keys, the documents it hands to a cash receipt and the notes written from it.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds a QString from UTF-8 so messages with accented letters compare equal to what the windows
// show.
QString q(const char *t) {
    return QString::fromUtf8(t);
}

// Dispatches pending deleteLater deletions first, then runs the event loop twice so events posted
// during the first pass are handled too; closed windows are gone and follow-up events have run
// before a test reads the active subwindow or the database.
void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A customer of two branches with invoices, a sales return, payments, a provisional receipt
// and two notes. Fixed dates: the cut-offs see them at different ages and balances.
const char *const kLibro =
    "execute block as begin "
    "insert into terceros (terc_nit, terc_nom, terc_clie) values ('700700700', 'CLIENTE CARTERA', "
    "'S'); "
    "insert into clientes (terc_nit, clie_cod, cobr_cod) values ('700700700', '700700700', 1); "
    "insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('700700700', 1, "
    "'PRINCIPAL'); "
    "insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('700700700', 2, "
    "'NORTE'); "
    "execute procedure registre_doc_cartera(31, 9101, 'FT01', '000001', '700700700', '1', "
    "'2026-01-10', '2026-02-09', 'Factura', 1000, 25, 0, 0, 20, '2026-01-20', 'N'); "
    "execute procedure registre_doc_cartera(31, 9102, 'FT01', '000002', '700700700', '01', "
    "'2026-02-01', '2026-03-03', 'Factura', 500, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cartera(33, 9103, 'DV01', '000001', '700700700', '1', "
    "'2026-02-05', '2026-02-05', 'Devolucion', 100, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9104, 'FT01', '000004', '700700700', '2', "
    "'2026-01-15', '2026-02-14', 'Factura', 700, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9105, 'FT01', '000005', '700700700', '1', "
    "'2026-03-01', '2026-03-31', 'Factura', 300, 0, 0, 0, 0, null, 'N'); "
    "execute procedure aplique_doc_cartera(44, 9201, 1, '2026-02-10', 31, 9101, 400, 25, 0, 0, "
    "20); "
    "execute procedure aplique_doc_cartera(44, 9202, 1, '2026-02-20', 31, 9102, 500, 0, 0, 0, "
    "0); "
    "insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, terc_nit, vend_cod, "
    "caja_id, rcpr_fecha, rcpr_monto) values (500, '0000', '000050', '700700700', 1, 1, "
    "'2026-02-12', 500); "
    "insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc, "
    "rpde_prefdoc, rpde_numdoc, rpde_abono) values (500, 1, 31, 9102, 'FT01', '000002', 500); "
    "insert into notas_clientes (nocl_id, terc_nit, nocl_fecha, nocl_texto, tino_cod, "
    "nocl_tipodoc, nocl_iddoc, clsu_cod) values (1, '700700700', '2026-02-01', 'primera', 3, "
    "31, 9101, '1'); "
    "insert into notas_clientes (nocl_id, terc_nit, nocl_fecha, nocl_texto, tino_cod, "
    "nocl_tipodoc, nocl_iddoc, clsu_cod) values (1, '700700700', '2026-02-02', 'segunda', 3, "
    "31, 9101, '1'); "
    "end";

// Fixture whose MDI area acts as the desktop: SetUp seeds kLibro, shows the area and registers the
// portfolio and cash entries so keys and entradas.ejecutar open windows inside it.
class CarteraTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // Everything below uses what the base SetUp prepared, so a fatal failure there ends setup
        // here.
        if (HasFatalFailure())
            return;
        // The whole ledger is one execute block, sent as a single statement.
        fdm->Talmera.execute(q(kLibro));
        mdi.resize(1100, 760);
        mdi.show();
        // Points the desktop at this MDI area and these entries; TearDown resets it with an empty
        // set.
        establecer_escritorio({&mdi, &mdi, &entradas});
        registrar_cartera(entradas);
        registrar_caja(entradas);
        // Saving a cash document calls this hook; a no-op keeps saves from printing, and TearDown
        // clears it again.
        documentos_caja::imprimir = [](int, int) {};
    }
    void TearDown() override {
        documentos_caja::imprimir = nullptr;
        // Subwindows are deleted, and their deferred deletions flushed, before the desktop is
        // reset, so no window outlives the fixture's MDI area.
        for (QMdiSubWindow *w : mdi.subWindowList())
            delete w;
        asentar();
        establecer_escritorio({});
        ModulosTest::TearDown();
    }
    // Runs a query in a read-only transaction and returns each row as its values joined with '|',
    // with nulls as empty text, so a whole result compares against one QStringList.
    QStringList filas(const QString &sql, const db::Params &params = {}) {
        QStringList out;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.bind(params);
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
    // The widget of the active subwindow cast to W, or nullptr when nothing is active or the
    // active window is of another kind; tests use it to see which window a key opened.
    template <typename W> W *activa() {
        QMdiSubWindow *sub = mdi.activeSubWindow();
        return sub ? qobject_cast<W *>(sub->widget()) : nullptr;
    }
    // The portfolio of the test customer, browsing.
    Tfcartera *cartera(const char *nit = "700700700") {
        // The entry's window reads this shared customer selection, so it has to be set before the
        // entry runs.
        fdmter->tercero_sel = q(nit);
        entradas.ejecutar(q("cartera_cliente"));
        asentar();
        return activa<Tfcartera>();
    }
    // Sends the key to whatever widget has focus, as a user would, then settles events.
    static void tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    // Replaces the grid's marks with whole rows at the given indices; the receipt test shows that
    // this marking order does not decide the order in which documents go over.
    static void marcar(Tfcartera *c, std::initializer_list<int> filas) {
        QItemSelectionModel *sel = c->DBGrid1->view()->selectionModel();
        sel->clearSelection();
        for (int f : filas)
            sel->select(c->DBGrid1->model()->index(f, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Declared before entradas, which is constructed with its address, so the area exists first
    // and is destroyed last.
    QMdiArea mdi;
    Entradas entradas{&mdi};
};

// At 2026-02-15, invoice 9101 owes 1000 less the 400 payment, its 25 withholding and its 20
// discount, so 555, and it is 36 days old from 2026-01-10. 9102 is still open because its payment
// is dated 2026-02-20, and it carries provisional receipt 500. Branch "01" lists documents
// registered under '1' and '01', but not 9104 of '2'.
TEST_F(CarteraTest, OpenDocumentsAtTheCutOffWithAgeCoverageAndLatestNote) {
    struct Caso {
        const char *corte;
        const char *sucursal;
        QStringList esperadas; // TIPO|ID|SALDO|RTFTE|DTOF|DIAS|RECIPROV|RECPROV_ID|NOTA
    } casos[] = {
        {"2026-02-15",
         "01",
         {q("31|9101|555.00|0.00|0.00|36|N|0|segunda"), q("31|9102|500.00|0.00|0.00|14|S|500|"),
          q("33|9103|-100.00|0.00|0.00|10|N|0|")}},
        {"2026-03-05",
         "1",
         {q("31|9101|555.00|0.00|0.00|54|N|0|segunda"), q("33|9103|-100.00|0.00|0.00|28|N|0|"),
          q("31|9105|300.00|0.00|0.00|4|N|0|")}},
        {"2026-01-16",
         "",
         {q("31|9101|1000.00|25.00|20.00|6|N|0|segunda"), q("31|9104|700.00|0.00|0.00|1|N|0|")}},
        {"2026-03-05", "02", {q("31|9104|700.00|0.00|0.00|49|N|0|")}},
    };
    // At 2026-01-16 the discount date 2026-01-20 has not passed, so 9101 shows its full 1000 with
    // the 25 and the 20 still available, and an empty branch lists both branches. At 2026-03-05,
    // 9102 is paid and 9105 of 2026-03-01 is 4 days old.
    for (const Caso &c : casos) {
        // Puts the cut-off and branch in any failure message so the failing case can be told
        // apart.
        SCOPED_TRACE(std::string(c.corte) + " " + c.sucursal);
        EXPECT_EQ(filas(q("select tipo, id, saldo, rtfte, dtof, dias, reciprov, recprov_id, nota "
                          "from cartera_cliente('700700700', :corte, :suc)"),
                        {{q("corte"), QDate::fromString(q(c.corte), Qt::ISODate)},
                         {q("suc"), q(c.sucursal)}}),
                  c.esperadas);
    }
    // The sales return reads back with the type name DEVVENTA and its own prefix and number.
    EXPECT_EQ(filas(q("select tiponom, prefijo, numero from cartera_cliente('700700700', "
                      "'2026-02-15', '1') where tipo = 33")),
              QStringList{q("DEVVENTA|DV01|000001")});
    // The payments of an invoice, by date; notes sent with id 1 each got their own.
    EXPECT_EQ(filas(q("select tipoab, idab, fecha, abono, retes from "
                      "abonos_documento_cartera(31, 9101) order by fecha")),
              QStringList{q("44|9201|2026/02/10|420.00|25.00")});
    EXPECT_EQ(filas(q("select count(distinct nocl_id) from notas_clientes")), QStringList{q("2")});
}

// With nothing listed every key says so, builds nothing and the window stays.
TEST_F(CarteraTest, KeysOnAnEmptyPortfolioSaySoAndBuildNothing) {
    // Removes every ledger row of the customer, so the portfolio opens with no documents at all.
    fdm->Talmera.execute(q("delete from movimiento_clientes where terc_nit = '700700700'"));
    fdmcar->seleccion_cartera = true;
    Tfcartera *c = cartera();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->CCartera->isEmpty());
    // Consult starts disabled; the keys are still tried below to check that each one guards
    // itself.
    EXPECT_FALSE(c->SBConsultar->isEnabled());
    const QString sin = q("La cartera del cliente no tiene documentos.");
    struct Caso {
        Qt::Key tecla;
        QString mensaje;
    } casos[] = {{Qt::Key_F4, q("No Existe un Documento a Consultar")},
                 {Qt::Key_F8, sin},
                 {Qt::Key_F5, sin},
                 {Qt::Key_F7, sin},
                 {Qt::Key_F9, sin},
                 {Qt::Key_Return, sin}};
    // F4 answers with its own consult message; every other key, Return included, answers with the
    // empty-portfolio text.
    for (const Caso &k : casos) {
        dialogos->calls.clear();
        QTest::keyClick(c->DBGrid1->view(), k.tecla);
        asentar();
        // Exactly one dialog per key, and the portfolio must still be the active window
        // afterwards.
        EXPECT_EQ(dialogos->texts(), QStringList{k.mensaje}) << int(k.tecla);
        ASSERT_EQ(activa<Tfcartera>(), c);
    }
    // Nothing was handed over: no batch id in the shared selection, no type name and no batch rows
    // on the server.
    EXPECT_EQ(fdm->consolidado_sel, 0);
    EXPECT_TRUE(fdm->nomtipo_doc_sel.isEmpty());
    EXPECT_EQ(filas(q("select count(*) from consolide_faltantes")), QStringList{q("0")});
}

// "F8:Cartera" of a receipt lists its customer's branch; three marked invoices go over as one
// batch in the grid's order and become the receipt's lines, which its save applies. A receipt
// abandoned after taking a batch leaves no batch behind.
TEST_F(CarteraTest, MarkedInvoicesGoToTheReceiptInGridOrder) {
    // Three invoices of 100, 200 and 300, dated 9, 8 and 7 days ago on branch '1', plus the
    // deletion of every older ledger row, leave exactly these open, so rows 0 to 2 are 9301 to
    // 9303.
    fdm->Talmera.execute(q("execute block as begin "
                           "insert into facturas (fact_id, pref_pre, fact_numero) values (9301, "
                           "'FT02', '000001'); "
                           "insert into facturas (fact_id, pref_pre, fact_numero) values (9302, "
                           "'FT02', '000002'); "
                           "insert into facturas (fact_id, pref_pre, fact_numero) values (9303, "
                           "'FT02', '000003'); "
                           "execute procedure registre_doc_cartera(31, 9301, 'FT02', '000001', "
                           "'700700700', '1', current_date - 9, current_date, 'F', 100, 0, 0, 0, "
                           "0, null, 'N'); "
                           "execute procedure registre_doc_cartera(31, 9302, 'FT02', '000002', "
                           "'700700700', '1', current_date - 8, current_date, 'F', 200, 0, 0, 0, "
                           "0, null, 'N'); "
                           "execute procedure registre_doc_cartera(31, 9303, 'FT02', '000003', "
                           "'700700700', '1', current_date - 7, current_date, 'F', 300, 0, 0, 0, "
                           "0, null, 'N'); "
                           "delete from movimiento_clientes where mvcl_idref < 9300; end"));
    // Three rounds end the same kind of receipt differently: saved, its documents cancelled with
    // Escape, or the window closed.
    enum class Fin { Grabar, CancelarDocumentos, Cerrar };
    for (const Fin fin : {Fin::Grabar, Fin::CancelarDocumentos, Fin::Cerrar}) {
        SCOPED_TRACE(int(fin));
        dialogos->calls.clear();
        // Each round builds a new receipt; abierta is false when it could not open, and the dialog
        // texts then say why.
        auto *recibo = new Tfrecicaja(&mdi);
        ASSERT_TRUE(recibo->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
        ventanas::abrir(&mdi, recibo, ventanas::Colocacion::Cascada);
        asentar();
        // Entering the customer shows the customer panel and enables F8.
        escribir(recibo->ETercero, q("700700700"));
        asentar();
        ASSERT_TRUE(recibo->PCliente->isVisible())
            << dialogos->texts().join(q(" | ")).toStdString();
        ASSERT_TRUE(recibo->SBCartera->isEnabled());
        tecla(Qt::Key_F8);
        Tfcartera *c = activa<Tfcartera>();
        ASSERT_TRUE(c);
        // Opened from a receipt, the branch combo is locked at '01'.
        EXPECT_FALSE(c->CBSucursal->isEnabled());
        EXPECT_EQ(c->sucursal(), q("01"));
        ASSERT_EQ(c->CCartera->recordCount(), 3);
        // Marked out of order: they go in the order the grid shows them.
        marcar(c, {2, 0, 1});
        ASSERT_EQ(c->DBGrid1->view()->selectionModel()->selectedRows().size(), 3);
        QTest::keyClick(c->DBGrid1->view(), Qt::Key_F5);
        asentar();
        // F5 leaves the portfolio; it is no longer the active window.
        ASSERT_NE(activa<Tfcartera>(), c);
        // The receipt, active again, took the batch at once.
        EXPECT_EQ(activa<Tfrecicaja>(), recibo);
        EXPECT_EQ(fdm->consolidado_sel, 0);
        // Taken, the batch is gone: a receipt saved or abandoned leaves none behind.
        EXPECT_EQ(filas(q("select count(*) from consolide_faltantes")), QStringList{q("0")})
            << dialogos->texts().join(q(" | ")).toStdString();
        db::ClientDataSet &detalle = *recibo->CDetalle;
        detalle.checkBrowseMode();
        ASSERT_EQ(detalle.recordCount(), 3) << dialogos->texts().join(q(" | ")).toStdString();
        QStringList lineas;
        for (int i = 0; i < 3; ++i)
            lineas << detalle.valueAt(i, detalle.field(q("RCDE_IDDOC")).index()).toString();
        // Marked as rows 2, 0 and 1, the lines still come out as 9301, 9302, 9303.
        EXPECT_EQ(lineas, (QStringList{q("9301"), q("9302"), q("9303")}));
        const QString quedan = q("select count(*) from consolide_faltantes");
        switch (fin) {
        // After the two F2 presses the saved lines hold each invoice's full balance in order, and
        // the portfolio at today has nothing left on branch '1'.
        case Fin::Grabar:
            recibo->GDetalle->view()->setFocus();
            tecla(Qt::Key_F2);
            tecla(Qt::Key_F2);
            EXPECT_EQ(filas(q("select rcde_item, rcde_iddoc, rcde_abono from "
                              "recibos_caja_detalle d join recibos_caja r on r.reca_id = "
                              "d.reca_id where r.terc_nit = '700700700' order by rcde_item")),
                      (QStringList{q("1|9301|100.00"), q("2|9302|200.00"), q("3|9303|300.00")}))
                << dialogos->texts().join(q(" | ")).toStdString();
            EXPECT_EQ(filas(q("select count(*) from cartera_cliente('700700700', current_date, "
                              "'1')")),
                      QStringList{q("0")});
            recibo->cancelar();
            break;
        case Fin::CancelarDocumentos:
            // The one confirmation that Escape asks for is answered yes, so the taken documents
            // are dropped.
            dialogos->confirmAnswers = {true};
            recibo->GDetalle->view()->setFocus();
            tecla(Qt::Key_Escape);
            EXPECT_EQ(filas(quedan), QStringList{q("0")});
            recibo->cancelar();
            break;
        case Fin::Cerrar:
            recibo->cancelar();
            asentar();
            EXPECT_EQ(filas(quedan), QStringList{q("0")});
            break;
        }
        asentar();
        if (fin == Fin::Grabar) {
            // Paid: the later rounds pick the same invoices again from a fresh ledger.
            fdm->Talmera.execute(q("delete from movimiento_clientes where mvcl_tipomov = 61"));
        }
    }

    // What a batch is written as: items from 0 in the order given, for a receipt.
    const int lote = cartera::guarde_lote({{31, 9303}, {31, 9301}});
    EXPECT_EQ(filas(q("select cefa_item, cefa_tipodes, cefa_tipoori, cefa_idori from "
                      "consolide_faltantes where cefa_id = :l order by cefa_item"),
                    {{q("l"), lote}}),
              (QStringList{q("0|61|31|9303"), q("1|61|31|9301")}));
    // Clears the batch so the counts below start from nothing.
    fdm->Talmera.execute(q("delete from consolide_faltantes"));

    // The receipt closed while its portfolio was open: nothing is written for nobody.
    auto *recibo = new Tfrecicaja(&mdi);
    ventanas::abrir(&mdi, recibo, ventanas::Colocacion::Cascada);
    asentar();
    escribir(recibo->ETercero, q("700700700"));
    asentar();
    tecla(Qt::Key_F8);
    Tfcartera *c = activa<Tfcartera>();
    ASSERT_TRUE(c);
    recibo->cancelar();
    asentar();
    // The count before F5; the orphaned portfolio must not add to it.
    const QStringList antes = filas(q("select count(*) from consolide_faltantes"));
    dialogos->calls.clear();
    // Reactivates the portfolio's own subwindow before marking rows and sending F5.
    mdi.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(c->parentWidget()));
    marcar(c, {0, 1});
    QTest::keyClick(c->DBGrid1->view(), Qt::Key_F5);
    asentar();
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("La ventana que pidió los documentos ya se cerró.")});
    EXPECT_EQ(filas(q("select count(*) from consolide_faltantes")), antes);
    EXPECT_EQ(fdm->consolidado_sel, 0);
    // Closes the orphaned portfolio before the provisional receipt opens its own.
    c->terminar();
    asentar();

    // The provisional receipt's "F8:Cartera" picks the same way.
    auto *provisional = new Tfreciboprov(&mdi);
    ASSERT_TRUE(provisional->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
    ventanas::abrir(&mdi, provisional, ventanas::Colocacion::Cascada);
    asentar();
    escribir(provisional->ETercero, q("700700700"));
    asentar();
    tecla(Qt::Key_F8);
    c = activa<Tfcartera>();
    ASSERT_TRUE(c);
    // The portfolio takes the provisional receipt's customer.
    EXPECT_EQ(c->nit(), q("700700700"));
    // Return with no marks hands over the current row alone, which gives the single line checked
    // below.
    QTest::keyClick(c->DBGrid1->view(), Qt::Key_Return);
    asentar();
    EXPECT_EQ(activa<Tfreciboprov>(), provisional);
    provisional->CDetalle->checkBrowseMode();
    EXPECT_EQ(provisional->CDetalle->recordCount(), 1)
        << dialogos->texts().join(q(" | ")).toStdString();
    provisional->cancelar();
}

// A note written from a sales return's row names the return by its own type and id, with an id
// of its own from the server; the portfolio shows the latest one, and a double click on it
// opens it to change. A note that is gone says so.
TEST_F(CarteraTest, NotesNameTheirDocumentByItsOwnTypeAndId) {
    Tfcartera *c = cartera();
    ASSERT_TRUE(c);
    // At 2026-02-15 the sales return 9103 is listed, so its row can be made current.
    c->ECorte->setDate(QDate(2026, 2, 15));
    asentar();
    ASSERT_TRUE(c->CCartera->isActive()) << dialogos->texts().join(q(" | ")).toStdString();
    ASSERT_TRUE(c->CCartera->locate(q("ID"), 9103));
    // Two notes from the same row, each saved and its window closed before the next one opens.
    for (const char *texto : {"llamar el lunes", "enviar soporte"}) {
        c->SBNotaClick();
        asentar();
        auto *nota = activa<Tfnotacliente>();
        ASSERT_TRUE(nota) << dialogos->texts().join(q(" | ")).toStdString();
        // The note names the row's own type, DEVVENTA, and its note type cannot be changed.
        EXPECT_EQ(nota->CBTipoDoc->currentText(), q("DEVVENTA"));
        EXPECT_FALSE(nota->CBTipoNota->isEnabled());
        escribir(nota->EMensaje, q(texto));
        nota->SBGrabarClick();
        asentar();
        ASSERT_NE(activa<Tfnotacliente>(), nota) << dialogos->texts().join(q(" | ")).toStdString();
    }
    // nocl_numdoc joins prefix DV01 and number 000001, and the branch is '1' as registered.
    EXPECT_EQ(filas(q("select tino_cod, nocl_tipodoc, nocl_iddoc, nocl_numdoc, clsu_cod, "
                      "nocl_texto from notas_clientes where nocl_iddoc = 9103 order by nocl_id")),
              (QStringList{q("3|33|9103|DV01000001|1|llamar el lunes"),
                           q("3|33|9103|DV01000001|1|enviar soporte")}));
    // The two seeded notes plus these two give four ids in all.
    EXPECT_EQ(filas(q("select count(distinct nocl_id) from notas_clientes")), QStringList{q("4")});

    // Rereads the portfolio so NOTA shows the latest note, the second one written.
    c->SBActualizarClick();
    ASSERT_TRUE(c->CCartera->locate(q("ID"), 9103));
    EXPECT_EQ(c->CCartera->field(q("NOTA")).asString(), q("enviar soporte"));
    QTableView *vista = c->DBGrid1->view();
    // The NOTA cell of the current row, the one the double click below is sent to.
    const QModelIndex celda = c->DBGrid1->model()->index(vista->currentIndex().row(),
                                                         c->DBGrid1->model()->columnOf(q("NOTA")));
    vista->setCurrentIndex(celda);
    // Emits the view's signal directly instead of simulating mouse events.
    emit vista->doubleClicked(celda);
    asentar();
    auto *mod = activa<Tfmodnotacliente>();
    ASSERT_TRUE(mod) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(mod->EMensaje->text(), q("enviar soporte"));
    EXPECT_EQ(mod->ENombre->text(), q("CLIENTE CARTERA"));
    // Editing and saving replaces only this note's text; the first note keeps its own.
    escribir(mod->EMensaje, q("soporte enviado"));
    mod->SBGrabarClick();
    asentar();
    EXPECT_EQ(filas(q("select nocl_texto from notas_clientes where nocl_iddoc = 9103 order by "
                      "nocl_id")),
              (QStringList{q("llamar el lunes"), q("soporte enviado")}));

    dialogos->calls.clear();
    // A note id with no row behind it: the window fails to open and shows a single message.
    fdmter->nota_sel = q("999999");
    Tfmodnotacliente perdida;
    EXPECT_FALSE(perdida.abierta());
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró la nota de cliente.")});
}

} // namespace
