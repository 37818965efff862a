/*
 * Checks the supplier payables side against a seeded database: cxpagar_proveedor read directly,
 * the Tfcxpagar list built from the shared supplier selection, and disbursements that take
 * documents marked in that list. CxpagarTest clears the supplier's ledger in SetUp, so each test
 * sees only the documents it registers, often through facturas with dates relative to today.
 * DesembolsoTest adds an MDI desktop, the cash and payables entries, and a print hook that records
 * each saved disbursement's id. Marked documents reach a disbursement through a batch in
 * consolide_faltantes, so tests check that the batch count returns to zero.
 */
#include "cash/documentocaja.h"
#include "cash/egresos.h"
#include "cash/ventanascaja.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "parties/dmter.h"
#include "receivables/abonoscxpagar.h"
#include "receivables/cxpagar.h"
#include "receivables/dmcxp.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ventanas.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The payables consultation on the template company: the server's open documents of a supplier
// at a date, the list that follows its date, and the documents marked in it paid by a
// disbursement. Failures show the texts as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The supplier every test registers documents for; the SQL strings repeat this number literally.
const char *const kProveedor = "860002964";

// Four event-loop passes let chains of queued events, such as one window opening another, finish
// before the checks.
void asentar() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Base fixture with the SQL helpers; its TearDown also clears the print hook and the desktop that
// DesembolsoTest sets.
class CxpagarTest : public ModulosConectadosTest {
protected:
    // The supplier's only documents are each test's own: the demo's notes to him go.
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        sql(q("delete from movimiento_proveedores where terc_nit = '860002964'"));
    }
    void TearDown() override {
        documentos_caja::imprimir = nullptr;
        establecer_escritorio({});
        ModulosTest::TearDown();
    }
    void sql(const QString &texto) { fdm->Talmera.execute(texto); }
    QString valor(const QString &texto) { return fdm->Talmera.queryValue(texto).toString(); }
    // Runs a query read-only and joins each row's values with '|', trimming each value so text
    // columns compare without surrounding blanks.
    QStringList filas(const QString &texto, const db::Params &params = {}) {
        QStringList out;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, texto);
        st.bind(params).execute();
        while (st.next()) {
            QStringList fila;
            for (int i = 0; i < st.columnCount(); ++i)
                fila << st.value(i).toString().trimmed();
            out << fila.join(q("|"));
        }
        st.close();
        tr.commit();
        return out;
    }
    // Three open invoices of the supplier, oldest first, dated relative to today.
    void facturas() {
        // Totals of 100, 50 and 70, dated 10, 5 and 3 days ago: the list at today has three rows,
        // and at six days ago only 9201.
        sql(q("execute block as begin "
              "execute procedure registre_doc_cxpagar(21, 9201, 'FC09', '000201', '860002964', "
              "'P-1', current_date - 10, current_date + 20, 'Compra 1', 100, 0, 0, 0, 0, null, "
              "'N'); "
              "execute procedure registre_doc_cxpagar(21, 9202, 'FC09', '000202', '860002964', "
              "null, current_date - 5, current_date + 25, 'Compra 2', 50, 0, 0, 0, 0, null, 'N'); "
              "execute procedure registre_doc_cxpagar(21, 9203, 'FC09', '000203', '860002964', "
              "null, current_date - 3, current_date + 27, 'Compra 3', 70, 0, 0, 0, 0, null, 'N'); "
              "insert into facturas_compra (faco_id, pref_pre, faco_numero) values (9201, "
              "'FC09', '000201'); "
              "insert into facturas_compra (faco_id, pref_pre, faco_numero) values (9202, "
              "'FC09', '000202'); "
              "insert into facturas_compra (faco_id, pref_pre, faco_numero) values (9203, "
              "'FC09', '000203'); "
              "end"));
    }
    // All dialog texts of the test joined with ' | ', used in expectations and failure messages.
    QString textos() const { return dialogos->texts().join(q(" | ")); }
};

// Which documents are open, with what balance, withholdings, discount and age, at two dates:
// a payment, a credit note, a voided document, another supplier's and the discount's date limit.
TEST_F(CxpagarTest, OpenDocumentsOfTheSupplierAtTwoDates) {
    // 9101 has withholdings of 25, 19 and 7 and a discount of 20 valid until 2026-01-15. 9102 gets
    // a payment of 290 plus a 10 discount on 2026-01-25. 9104 is voided, 9105 belongs to another
    // supplier, and 9106 is dated 2026-02-01.
    sql(q("execute block as begin "
          "execute procedure registre_doc_cxpagar(21, 9101, 'FC09', '000101', '860002964', "
          "'P-77', '2026-01-05', '2026-02-04', 'Compra', 1000, 25, 19, 7, 20, '2026-01-15', 'N'); "
          "execute procedure registre_doc_cxpagar(21, 9102, 'FC09', '000102', '860002964', null, "
          "'2026-01-10', '2026-02-09', 'Compra', 300, 0, 0, 0, 0, null, 'N'); "
          "execute procedure registre_doc_cxpagar(52, 9103, 'NC01', '000103', '860002964', null, "
          "'2026-01-12', null, 'Descuento', 40, 0, 0, 0, 0, null, 'N'); "
          "execute procedure registre_doc_cxpagar(21, 9104, 'FC09', '000104', '860002964', null, "
          "'2026-01-11', null, 'Anulada', 80, 0, 0, 0, 0, null, 'S'); "
          "execute procedure registre_doc_cxpagar(21, 9105, 'FC09', '000105', '899999001', null, "
          "'2026-01-11', null, 'Otro', 90, 0, 0, 0, 0, null, 'N'); "
          "execute procedure registre_doc_cxpagar(21, 9106, 'FC09', '000106', '860002964', null, "
          "'2026-02-01', null, 'Futura', 60, 0, 0, 0, 0, null, 'N'); "
          "execute procedure aplique_doc_cxpagar(62, 777, 1, '2026-01-25', 21, 9102, 290, 0, 0, "
          "0, 10); "
          "end"));
    const QString columnas = q("select tipo, id, prefijo, numero, saldo, rtfte, rtiva, rtica, "
                               "dtof, tiponom, nombre, concepto, fecdoc, vence, dias, referencia "
                               "from cxpagar_proveedor(:nit, :fecha)");
    // The supplier's name comes from the database and replaces %1 in every expected row.
    const QString nombre = valor(q("select terc_nom from terceros where terc_nit = '860002964'"));
    struct Caso {
        QDate fecha;
        QStringList esperadas;
    } casos[] = {
        {QDate(2026, 1, 12),
         {q("21|9101|FC09|000101|1000.00|25.00|19.00|7.00|20.00|FACTCOMP|%1|Compra|2026/01/05|"
            "2026/02/04|7|P-77"),
          q("21|9102|FC09|000102|300.00|0.00|0.00|0.00|0.00|FACTCOMP|%1|Compra|2026/01/10|"
            "2026/02/09|2|"),
          q("52|9103|NC01|000103|-40.00|0.00|0.00|0.00|0.00|NCPROV|%1|Descuento|2026/01/12|"
            "2026/01/12|0|")}},
        // The second invoice paid in full, the discount's date passed, a later invoice in.
        {QDate(2026, 2, 1),
         {q("21|9101|FC09|000101|1000.00|25.00|19.00|7.00|0.00|FACTCOMP|%1|Compra|2026/01/05|"
            "2026/02/04|27|P-77"),
          q("52|9103|NC01|000103|-40.00|0.00|0.00|0.00|0.00|NCPROV|%1|Descuento|2026/01/12|"
            "2026/01/12|20|"),
          q("21|9106|FC09|000106|60.00|0.00|0.00|0.00|0.00|FACTCOMP|%1|Futura|2026/02/01|"
            "2026/02/01|0|")}},
    };
    // At 2026-01-12, 9101 is 7 days old and still offers its 20 discount; at 2026-02-01 the
    // discount is 0 and it is 27 days old. 9104 and 9105 never appear, 9106 only once its date is
    // reached, and a document with no due date shows its own date as due.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString());
        QStringList esperadas;
        for (const QString &e : c.esperadas)
            esperadas << e.arg(nombre);
        EXPECT_EQ(filas(columnas, {{q("nit"), q(kProveedor)}, {q("fecha"), c.fecha}}), esperadas);
    }
    // The payment reads back as 300, the 290 applied plus the 10 discount.
    EXPECT_EQ(filas(q("select tipoab, idab, fecha, abono, retes from "
                      "abonos_documento_cxpagar(21, 9102)")),
              QStringList{q("62|777|2026/01/25|300.00|0.00")});
}

// The list of a supplier follows its date; on a date with nothing open the document buttons are
// disabled and every key says so, builds nothing and leaves the list open.
TEST_F(CxpagarTest, ListFollowsItsDateAndKeysOnAnEmptyListSaySo) {
    facturas();
    fdmter->tercero_sel = q(kProveedor);
    // Built directly with the shared selection set; the selection is empty once the list has taken
    // it.
    Tfcxpagar w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    asentar();
    EXPECT_TRUE(fdmter->tercero_sel.isEmpty());
    EXPECT_EQ(w.ENit->text(), q(kProveedor));
    EXPECT_FALSE(w.ENombre->text().isEmpty());
    EXPECT_EQ(w.lista()->recordCount(), 3);
    EXPECT_TRUE(w.SBConsultar->isEnabled());

    // Shift+F12 on the grid moves focus to the date field.
    QTest::keyClick(w.rejilla()->view(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(w.EFecha->hasFocus());
    // Six days ago only 9201, dated ten days ago, is open; thirty days ago nothing is.
    w.EFecha->setDate(QDate::currentDate().addDays(-6));
    asentar();
    EXPECT_EQ(w.lista()->recordCount(), 1);
    w.EFecha->setDate(QDate::currentDate().addDays(-30));
    asentar();
    ASSERT_TRUE(w.lista()->isEmpty());
    // With the list empty every document button is disabled, including the one boton_elegir
    // returns.
    for (QPushButton *b : {w.SBMarcados, w.SBConsultar, w.SBAbonos, w.boton_elegir()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    // The batch count before the keys, which must leave it unchanged.
    const QString lotes = valor(q("select count(*) from consolide_faltantes"));
    struct Caso {
        Qt::Key tecla;
        const char *mensaje;
    } casos[] = {
        {Qt::Key_F4, "No Existe un Documento a Consultar"},
        {Qt::Key_F8, "No Existe un Documento a Consultar"},
        {Qt::Key_F5, "El proveedor no tiene documentos por pagar a esa fecha."},
        {Qt::Key_Return, "El proveedor no tiene documentos por pagar a esa fecha."},
    };
    // F4 and F8 answer with the consult message, F5 and Return with the empty-list text, and the
    // window stays visible after each one.
    for (const Caso &c : casos) {
        dialogos->calls.clear();
        w.rejilla()->view()->setFocus();
        QTest::keyClick(w.rejilla()->view(), c.tecla);
        asentar();
        EXPECT_EQ(textos(), q(c.mensaje));
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_EQ(valor(q("select count(*) from consolide_faltantes")), lotes);
    EXPECT_EQ(fdm->consolidado_sel, 0);
    EXPECT_TRUE(fdm->nomtipo_doc_sel.isEmpty());

    // Back at today the three rows return and marking is enabled again.
    w.EFecha->setDate(QDate::currentDate());
    asentar();
    EXPECT_EQ(w.lista()->recordCount(), 3);
    EXPECT_TRUE(w.SBMarcados->isEnabled());

    // A title orders the list by its column, read again at the date shown.
    w.rejilla()->view()->horizontalHeader()->sectionClicked(
        w.rejilla()->model()->columnOf(q("SALDO")));
    asentar();
    QStringList ids;
    for (int r = 0; r < w.lista()->recordCount(); ++r)
        ids << w.lista()->valueAt(r, w.lista()->field(q("ID")).index()).toString();
    // Ordered by SALDO ascending, 50, 70, 100, which gives 9202, 9203, 9201.
    EXPECT_EQ(ids, (QStringList{q("9202"), q("9203"), q("9201")}));
}

// A long list shows its first rows at once and reads the rest afterwards, summing it whole.
TEST_F(CxpagarTest, LongListShowsItsFirstRowsAndSumsAllOfThem) {
    // 250 invoices of 10 each, ids 9301 to 9550, dated from 299 days ago onward, so 9301 is the
    // oldest.
    sql(q("execute block as declare i integer = 1; begin while (i <= 250) do begin "
          "execute procedure registre_doc_cxpagar(21, 9300 + :i, 'FC08', lpad(:i, 6, '0'), "
          "'860002964', null, current_date - 300 + :i, null, 'Compra', 10, 0, 0, 0, 0, null, "
          "'N'); i = i + 1; end end"));
    fdmter->tercero_sel = q(kProveedor);
    Tfcxpagar w;
    // Before the window is shown only a first part is fetched, starting with the oldest document.
    EXPECT_LT(w.lista()->recordCount(), 250);
    EXPECT_EQ(w.lista()->field(q("ID")).asInteger(), 9301) << "oldest first";
    w.show();
    // Up to twenty settling rounds let the remaining rows be fetched.
    for (int i = 0; i < 20 && !w.lista()->isFullyFetched(); ++i)
        asentar();
    ASSERT_EQ(w.lista()->recordCount(), 250);
    const int saldo = w.rejilla()->model()->columnOf(q("SALDO"));
    // The sum covers all 250 rows: 250 times 10 is 2500.
    EXPECT_EQ(w.rejilla()->model()->sum(saldo), money("2500"));
}

// Adds the three invoices, a desktop over its own MDI area with the cash and payables entries, and
// a print hook that collects the id of each printed document.
class DesembolsoTest : public CxpagarTest {
protected:
    void SetUp() override {
        CxpagarTest::SetUp();
        if (HasFatalFailure())
            return;
        facturas();
        // Keeps the second argument, which the tests use as the saved disbursement's id.
        documentos_caja::imprimir = [this](int, int id) { impresos.push_back(id); };
        establecer_escritorio({&mdi, &mdi, &entradas});
        registrar_caja(entradas);
        registrar_cxpagar(entradas);
        mdi.resize(1200, 800);
        mdi.show();
    }
    void TearDown() override {
        // Subwindows are deleted before the base TearDown resets the desktop.
        for (QMdiSubWindow *sub : mdi.subWindowList())
            delete sub;
        CxpagarTest::TearDown();
    }
    // A disbursement for the supplier, the first and third invoices marked and handed over by
    // F5 of the list F8 opened.
    void egreso_con_marcadas() {
        egreso = new Tfegresos(&mdi);
        ASSERT_TRUE(egreso->abierta()) << textos().toStdString();
        ventanas::abrir(&mdi, egreso, ventanas::Colocacion::Cascada);
        asentar();
        escribir(egreso->ETercero, q(kProveedor));
        asentar();
        ASSERT_TRUE(egreso->PDocumentos->isVisible()) << textos().toStdString();
        ASSERT_TRUE(egreso->SBCxp->isEnabled());
        // F8 on the detail grid opens the payables list in selection mode for this supplier.
        QTest::keyClick(egreso->GDetalle->view(), Qt::Key_F8);
        asentar();
        auto *lista = qobject_cast<Tfcxpagar *>(mdi.activeSubWindow()->widget());
        ASSERT_TRUE(lista) << textos().toStdString();
        EXPECT_TRUE(lista->seleccion());
        EXPECT_EQ(lista->proveedor(), q(kProveedor));
        ASSERT_EQ(lista->lista()->recordCount(), 3);
        QItemSelectionModel *marcas = lista->rejilla()->view()->selectionModel();
        marcas->clearSelection();
        // Marks rows 2 and 0, the third and the first invoice, in reverse order.
        for (int fila : {2, 0})
            marcas->select(lista->rejilla()->model()->index(fila, 0),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(lista->rejilla()->view(), Qt::Key_F5);
        asentar();
        // F5 closes the list and makes the disbursement active again.
        EXPECT_FALSE(mdi.subWindowList().contains(lista->parentWidget()));
        EXPECT_EQ(mdi.activeSubWindow()->widget(), egreso);
        EXPECT_EQ(fdm->consolidado_sel, 0) << "taken by the disbursement";
        // In the grid's order; the batch was only the way there.
        db::ClientDataSet &lineas = *egreso->CEgresodetalle;
        QStringList tomadas;
        for (int r = 0; r < lineas.recordCount(); ++r)
            tomadas << lineas.valueAt(r, lineas.field(q("EGDE_IDDOC")).index()).toString();
        // The lines follow the grid's order, 9201 then 9203, not the order of marking.
        EXPECT_EQ(tomadas, (QStringList{q("9201"), q("9203")})) << textos().toStdString();
        EXPECT_EQ(valor(q("select count(*) from consolide_faltantes")), q("0"));
    }

    QMdiArea mdi;
    Entradas entradas{&mdi};
    Tfegresos *egreso = nullptr;
    std::vector<int> impresos;
};

// Marked in the list, paid in cash and saved: the two documents are applied, the third stays.
TEST_F(DesembolsoTest, MarkedDocumentsArePaidBySavingTheDisbursement) {
    egreso_con_marcadas();
    // An ASSERT inside the helper only leaves the helper, so the test stops here when one failed.
    if (HasFatalFailure())
        return;
    egreso->SBContinuarDocsClick();
    // The amount is 100 plus 70.
    EXPECT_EQ(egreso->CEgresos->field(q("EGRE_MONTO")).asCurrency(), money("170"));
    egreso->SBPagoCajaClick();
    ASSERT_TRUE(egreso->PCaja->isVisible()) << textos().toStdString();
    egreso->SBContinuarCajaClick();
    egreso->SBGrabarClick();
    asentar();
    // Saving prints once, and that print's id is the disbursement's egre_id.
    ASSERT_EQ(impresos.size(), 1u) << textos().toStdString();
    const QString id = QString::number(impresos.front());
    EXPECT_EQ(filas(q("select egde_item, egde_iddoc, egde_abono from egresos_detalle where "
                      "egre_id = ") +
                    id + q(" order by egde_item")),
              (QStringList{q("1|9201|100.00"), q("2|9203|70.00")}));
    // Only 9202 stays open, with its 50.
    EXPECT_EQ(filas(q("select id, saldo from cxpagar_proveedor('860002964', current_date)")),
              QStringList{q("9202|50.00")});
    EXPECT_EQ(filas(q("select tipoab, idab, abono from abonos_documento_cxpagar(21, 9201)")),
              QStringList{q("62|") + id + q("|100.00")});
}

// A disbursement abandoned after taking the marked documents leaves no batch and nothing paid.
TEST_F(DesembolsoTest, AbandonedDisbursementLeavesNoBatch) {
    egreso_con_marcadas();
    if (HasFatalFailure())
        return;
    // Answers yes to the one confirmation that cancelling asks for.
    dialogos->confirmAnswers = {true};
    egreso->SBCancelarClick();
    asentar();
    EXPECT_EQ(textos(), q("Si cancela ahora perderá los datos no grabados, continuar?"));
    EXPECT_TRUE(mdi.subWindowList().isEmpty());
    EXPECT_EQ(valor(q("select count(*) from consolide_faltantes")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from egresos")), q("0"));
    EXPECT_EQ(filas(q("select id from cxpagar_proveedor('860002964', current_date)")),
              (QStringList{q("9201"), q("9202"), q("9203")}));
}

// F4 consults by type through the entries, a type without its window waits visibly; F8 lists
// the payments of the current document, whose F4 consults the disbursement.
TEST_F(DesembolsoTest, ConsultAndPaymentsOfTheCurrentDocument) {
    // A payment of 40 applied to 9201 yesterday, so that document's payments list has one row.
    sql(q("execute procedure aplique_doc_cxpagar(62, 778, 1, current_date - 1, 21, 9201, 40, 0, "
          "0, 0, 0)"));
    fdmter->tercero_sel = q(kProveedor);
    // Opened through the entry rather than from a disbursement, so the list is not in selection
    // mode.
    auto *lista = qobject_cast<Tfcxpagar *>(entradas.ejecutar(q("cxpagar_proveedor")));
    ASSERT_TRUE(lista);
    asentar();
    EXPECT_FALSE(lista->seleccion());
    dialogos->calls.clear();
    QTest::keyClick(lista->rejilla()->view(), Qt::Key_F4);
    asentar();
    EXPECT_EQ(textos(), q("Esta opción aún no está disponible."));
    EXPECT_EQ(mdi.activeSubWindow()->widget(), lista);

    // F8 lists the payments of the current row, 9201, the oldest document.
    QTest::keyClick(lista->rejilla()->view(), Qt::Key_F8);
    asentar();
    auto *abonos = qobject_cast<Tfabonoscxp *>(mdi.activeSubWindow()->widget());
    ASSERT_TRUE(abonos) << textos().toStdString();
    EXPECT_EQ(abonos->windowTitle(), q("Abonos al documento"));
    // The shared type selection is empty once the payments window has opened.
    EXPECT_TRUE(fdm->tipo_doc_abonos.isEmpty());
    EXPECT_EQ(abonos->lista()->recordCount(), 1);
    EXPECT_EQ(abonos->lista()->field(q("ABONO")).asCurrency(), money("40"));
}

} // namespace
