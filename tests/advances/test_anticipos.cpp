/*
 * Drives the cash receipt and disbursement windows to check that customer and supplier advances
 * are stored only by the document's own save, linked to it, and unlinked when it is voided. The
 * receipt fixture opens Tfrecicaja, types the customer and adds advances either straight through
 * DocumentosPagados or with F4 in the detail grid. For F4, en_la_ventana must be armed first: the
 * advance window is modal and blocks until closed, and a polling timer runs the given steps inside
 * it. grabar saves with two F2 presses. Results are read back with SQL on the stored tables, the
 * number series and the document balances, while printing is redirected into a list of ids.
 */
#include "cash/anticipos.h"
#include "cash/documentocaja.h"
#include "cash/egresos.h"
#include "cash/recicaja.h"
#include "cash/reglasrecibo.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// An advance typed from a cash receipt is stored by the receipt's own save: with it, or never.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A second pass handles events posted while the first one ran, such as focus changes and deferred
// updates triggered by typing.
void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

const char *const kCliente = "890200756";

// Declared ahead so that en_la_ventana can report the messages shown while the fixture class is
// not yet defined.
QString dialogos_texto();

// What the user does in the advance window once it is shown modally (the window is handed in;
// the step ends by accepting or cancelling it).
void en_la_ventana(std::function<void(VentanaAnticipo &)> pasos) {
    // The timer fires every millisecond, including inside the modal loop F4 opens, until an
    // advance window appears.
    auto *espera = new QTimer;
    espera->setInterval(1);
    QObject::connect(espera, &QTimer::timeout, [espera, pasos = std::move(pasos)] {
        // Any other modal widget, or an advance window not yet shown, is skipped and the timer
        // waits for the next tick.
        auto *w = qobject_cast<VentanaAnticipo *>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        // The timer stops before the steps run, so they run once even if they open further event
        // loops.
        espera->stop();
        espera->deleteLater();
        // The QPointer becomes null if the steps delete the window, so the check below never
        // touches a destroyed window.
        QPointer<VentanaAnticipo> ventana(w);
        pasos(*w);
        // A window the steps did not end would hold the test forever.
        if (ventana && ventana->isVisible()) {
            ADD_FAILURE() << "the advance window is still open: " << dialogos_texto().toStdString();
            ventana->SBCancelarClick();
        }
    });
    espera->start();
}

// Types an advance: amount, VAT, withholding, VAT withholding and ICA.
void teclee(VentanaAnticipo &w, const char *monto, const char *iva, const char *rtfte = "0",
            const char *rtiva = "0", const char *rtica = "0") {
    // Every field is written even when it is zero, so a value left over in the window cannot
    // change the amounts.
    escribir(w.EConcepto, q("Anticipo pedido 77"));
    escribir(w.EMonto, q(monto));
    escribir(w.EIvaPorc, q(iva));
    escribir(w.ERtftePorc, q(rtfte));
    escribir(w.ERtivaPorc, q(rtiva));
    escribir(w.ERticaPorc, q(rtica));
    asentar();
}

class AnticipoReciboTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // If the base setup failed, the invoice and hooks are left unset and the test stops there.
        if (HasFatalFailure())
            return;
        // An open invoice of the customer, for the advance to be applied to later.
        fdm->Talmera.execute(
            q("execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', "
              "'01', current_date - 11, current_date + 18, 'Factura', 500, 0, 0, 0, 0, null, "
              "'N')"));
        // Printing is replaced by recording the saved document's id, so a save prints nothing and
        // the tests can check which receipt would have printed.
        documentos_caja::imprimir = [this](int, int id) { impresos.push_back(id); };
        actual = this;
    }
    void TearDown() override {
        // The print hook is cleared and the window destroyed before the base teardown releases the
        // database.
        documentos_caja::imprimir = nullptr;
        ventana.reset();
        ModulosTest::TearDown();
    }
    void abrir() {
        // The window can fail to open, for example on a missing setting; the messages shown then
        // explain why.
        ventana = std::make_unique<Tfrecicaja>();
        ASSERT_TRUE(ventana->abierta()) << textos();
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        asentar();
    }
    std::string textos() const { return dialogos->texts().join(q(" | ")).toStdString(); }
    // Lets dialogos_texto reach the current fixture from the timer callback, which has no access
    // to it otherwise.
    static inline AnticipoReciboTest *actual = nullptr;
    QString valor(const QString &sql) { return fdm->Talmera.queryValue(sql).toString(); }
    // Reads every row of a query as its column texts joined by "|", in a read-only transaction
    // that is closed and committed before returning.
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
    static void tecla(Qt::Key key) {
        // Keys go to whatever widget has focus, so callers set focus first.
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    // F4 in a document's box of paid documents; the document is active again afterwards.
    static void f4(QWidget *documento, DataGrid *grilla) {
        // The grid must have focus for F4 to open the advance window; the advance window blocks
        // here until the steps from en_la_ventana close it.
        grilla->view()->setFocus();
        tecla(Qt::Key_F4);
        // The offscreen platform gives the activation back only when asked.
        documento->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(documento));
        grilla->view()->setFocus();
        asentar();
    }
    void tercero() {
        // Typing the NIT shows the customer panel; without it no documents can be added.
        escribir(ventana->ETercero, q(kCliente));
        asentar();
        ASSERT_TRUE(ventana->PCliente->isVisible()) << textos();
    }
    // What "Anticipos a Cliente" hands over on acceptance: 1,000.00 with VAT 19, withholding
    // 2.5, VAT withholding 15 and ICA 6.9.
    AnticipoPendiente anticipo(const char *numero) const {
        // These percentages give VAT 190.00, withholding 25.00, VAT withholding 28.50 (15% of the
        // VAT) and ICA 6.90 on 1000, a total of 1190.00 and a net of 1129.60.
        AnticipoPendiente a;
        a.prefijo = q("AC01");
        a.numero = q(numero);
        a.tercero = q(kCliente);
        a.fecha = QDate::currentDate();
        a.concepto = q("Anticipo pedido 77");
        a.base = money("1000");
        a.porcentajes = {money("19"), money("2.5"), money("15"), money("6.9"), Currency()};
        // The amounts come from the same calcule_anticipo the window uses, so this direct path
        // must produce what the window would.
        a.montos = calcule_anticipo(a.base, a.porcentajes);
        a.cobrador = 1;
        a.usuario = fdm->usuario;
        return a;
    }
    void agregar(const char *numero) {
        // The advance goes into the detail as it would after accepting the window; checkBrowseMode
        // posts the pending row so recordCount and fields see it.
        ASSERT_TRUE(pagados().agregue_anticipo(anticipo(numero))) << textos();
        ventana->CDetalle->checkBrowseMode();
    }
    // F2 continues (one cash line for the whole amount), F2 saves.
    void grabar() {
        // The first F2 leaves the customer panel and adds one cash line for the whole amount; the
        // second saves the receipt.
        ventana->GDetalle->view()->setFocus();
        tecla(Qt::Key_F2);
        ASSERT_FALSE(ventana->PCliente->isVisible()) << textos();
        tecla(Qt::Key_F2);
    }
    int recibo(const char *numero) {
        // Receipts are looked up by prefix "0000" and number; a missing one gives 0, which the
        // callers assert against.
        return valor(q("select reca_id from recibos_caja where pref_pre = '0000' and reca_numero = "
                       "'%1'")
                         .arg(q(numero)))
            .toInt();
    }

    // The rules object of the open receipt window; its detail is the CDetalle grid the tests
    // inspect.
    DocumentosPagados &pagados() { return ventana->reglas().pagados; }

    std::unique_ptr<Tfrecicaja> ventana;
    // Ids handed to the print hook, in the order the saves happened.
    std::vector<int> impresos;
};

QString dialogos_texto() {
    // Empty when no fixture is live, so a failure report outside a test still works.
    return AnticipoReciboTest::actual ? QString::fromStdString(AnticipoReciboTest::actual->textos())
                                      : QString();
}

TEST_F(AnticipoReciboTest, TheAdvanceIsStoredWithTheReceiptAndAppliedLater) {
    abrir();
    tercero();
    agregar("000001");
    db::ClientDataSet &detalle = *ventana->CDetalle;
    ASSERT_EQ(detalle.recordCount(), 1);
    EXPECT_EQ(detalle.field(q("RCDE_TIPODOC")).asInteger(), 45);
    // A negative id marks a line whose advance does not exist in the database yet.
    EXPECT_LT(detalle.field(q("RCDE_IDDOC")).asInteger(), 0) << "stored before the receipt";
    // The money received is the advance's net: its total less the withholdings the line carries.
    EXPECT_EQ(detalle.field(q("RCDE_ABONO")).asCurrency(), money("1129.60"));
    EXPECT_EQ(detalle.field(q("RCDE_RTFTE")).asCurrency(), money("25"));
    // Adding the advance stores nothing; only the receipt's save writes it.
    EXPECT_EQ(valor(q("select count(*) from anticipos_cliente")), q("0"));
    grabar();

    const int id = recibo("000001");
    ASSERT_GT(id, 0) << textos();
    // Exactly one save printed, and it was this receipt.
    EXPECT_EQ(impresos, std::vector<int>{id});
    const QStringList anticipos =
        filas(q("select ancl_id, pref_pre, ancl_numero, terc_nit, ancl_base, ancl_ivamonto, "
                "ancl_rtftemonto, ancl_rtivamonto, ancl_rticamonto, cobr_cod, ancl_usuario, "
                "reca_id from anticipos_cliente"));
    ASSERT_EQ(anticipos.size(), 1);
    const QString ancl = anticipos.front().section(QLatin1Char('|'), 0, 0);
    EXPECT_GT(ancl.toInt(), 0);
    // Base, VAT, withholdings, collector and user are stored as computed, and the advance points
    // back to the receipt that brought its money.
    EXPECT_EQ(anticipos.front().section(QLatin1Char('|'), 1),
              q("AC01|000001|890200756|1000.00|190.00|25.00|28.50|6.90|1|ADMIN|") +
                  QString::number(id));
    // The receipt line's negative placeholder was replaced by the stored advance's id.
    EXPECT_EQ(valor(q("select rcde_iddoc from recibos_caja_detalle where reca_id = %1").arg(id)),
              ancl);
    EXPECT_EQ(valor(q("select reca_monto from recibos_caja where reca_id = %1").arg(id)),
              q("1129.60"));
    // The series moved past the advance's number; the customer owes 1,190.00 less.
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 45 and pref_pre = "
                      "'AC01'")),
              q("000002"));
    // The advance is 1190.00 in the customer's favour in the document balance, so its balance
    // reads negative.
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(45, %1, current_date)").arg(ancl)),
              q("-1190.00"));

    // A later receipt pays the invoice with 300 of the advance and 200 in cash.
    tercero();
    // The invoice enters first, then the advance, which is found by type 45, prefix and number and
    // linked by its stored id.
    pagados().agregue_documento(31, q("FV09"), q("000002"));
    detalle.checkBrowseMode();
    ASSERT_TRUE(pagados().agregue_documento(45, q("AC01"), q("000001"))) << textos();
    EXPECT_EQ(detalle.field(q("RCDE_IDDOC")).asString(), ancl) << textos();
    for (const char *c : {"RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA"})
        detalle.field(q(c)).setValue(Currency());
    // Withholdings were already taken when the advance was received, so they are cleared here; a
    // -300 payment applies 300 of the advance to the invoice, leaving 200 to pay in cash.
    detalle.field(q("RCDE_ABONO")).setValue(money("-300"));
    detalle.checkBrowseMode();
    grabar();
    const int segundo = recibo("000002");
    ASSERT_GT(segundo, 0) << textos();
    EXPECT_EQ(valor(q("select reca_monto from recibos_caja where reca_id = %1").arg(segundo)),
              q("200.00"));
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(31, 9002, current_date)")), q("0.00"));
    // The advance keeps -1190.00 + 300.00 = -890.00 in the customer's favour.
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(45, %1, current_date)").arg(ancl)),
              q("-890.00"));
    // Applying the advance later does not relink it: it still names the receipt that stored it.
    EXPECT_EQ(valor(q("select reca_id from anticipos_cliente")), QString::number(id));
}

TEST_F(AnticipoReciboTest, AnAbandonedReceiptLeavesNoAdvance) {
    abrir();
    tercero();
    agregar("000001");
    // Cancelling the receipt must drop the pending advance with it, and the number series must not
    // have been consumed.
    ventana->cancelar();
    ventana.reset();
    EXPECT_EQ(valor(q("select count(*) from anticipos_cliente")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_clientes where mvcl_tiporef = 45")), q("0"));
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 45 and pref_pre = "
                      "'AC01'")),
              q("000001"));
}

TEST_F(AnticipoReciboTest, VoidingTheReceiptUnlinksItsAdvance) {
    abrir();
    tercero();
    agregar("000001");
    grabar();
    const int id = recibo("000001");
    ASSERT_GT(id, 0) << textos();
    // Voiding is done directly in the table, so whatever unlinks the advance runs in the database
    // itself.
    fdm->Talmera.execute(
        q("update recibos_caja set reca_anulado = 'S' where reca_id = %1").arg(id));
    // The advance stays in the ledger, waiting again for the receipt that brings its money.
    EXPECT_EQ(valor(q("select reca_id from anticipos_cliente")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from anticipos_cliente")), q("1"));
}

TEST_F(AnticipoReciboTest, F4TypesTheAdvanceInItsWindow) {
    abrir();
    tercero();
    QStringList vistos;
    // The steps are armed before F4 because the modal window would block f4 until closed.
    en_la_ventana([&](VentanaAnticipo &w) {
        EXPECT_EQ(w.windowTitle(), q("Anticipos a Cliente"));
        EXPECT_EQ(w.ETercero->text(), q(kCliente));
        // The number field is disabled and filled by the AC01 series.
        EXPECT_FALSE(w.ENumero->isEnabled()) << "AC01 numbers itself";
        EXPECT_EQ(w.ENumero->text(), q("000001"));
        // Each check keeps the window open with its message.
        w.SBGrabarClick();
        // With the amount typed but no collector, this save shows the second message and the
        // labels already hold the computed amounts.
        teclee(w, "1000", "19", "2.5", "15", "6.9");
        w.SBGrabarClick();
        vistos << w.LIva->text() << w.LRtfte->text() << w.LRtiva->text() << w.LRtica->text()
               << w.LTotal->text() << w.LNeto->text();
        // Setting the collector lets the third save accept the window, which ends the steps.
        w.CAnticipo->field(q("COBR_COD")).setValue(1);
        w.SBGrabarClick();
    });
    f4(ventana.get(), ventana->GDetalle);
    // Only the two validation messages appear; accepting the window shows nothing else.
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("Debe Introducir Un Valor Mayor a 0 en el Campo  Monto"),
                           q("Debe Existir Un cobrador")}));
    EXPECT_EQ(vistos, (QStringList{q("190.00"), q("25.00"), q("28.50"), q("6.90"), q("1,190.00"),
                                   q("1,129.60")}));
    db::ClientDataSet &detalle = *ventana->CDetalle;
    ASSERT_EQ(detalle.recordCount(), 1);
    EXPECT_EQ(detalle.field(q("RCDE_TIPODOC")).asInteger(), 45);
    EXPECT_EQ(detalle.field(q("RCDE_PREFIJO")).asString(), q("AC01"));
    EXPECT_EQ(detalle.field(q("RCDE_NUMERO")).asString(), q("000001"));
    EXPECT_EQ(detalle.field(q("RCDE_ABONO")).asCurrency(), money("1129.60"));
    // The branch box stays disabled while the receipt holds lines and is enabled again once the
    // detail is empty.
    EXPECT_FALSE(ventana->CBSucursal->isEnabled());
    EXPECT_TRUE(fdm->prefijo_doc_sel.isEmpty());
    EXPECT_TRUE(fdm->nomtipo_doc_sel.isEmpty());
    grabar();
    const int id = recibo("000001");
    ASSERT_GT(id, 0) << textos();
    EXPECT_EQ(
        filas(q("select ancl_conc, ancl_base, ancl_ivamonto, ancl_rtivamonto, cobr_cod, "
                "ancl_usuario, reca_id from anticipos_cliente")),
        QStringList{q("Anticipo pedido 77|1000.00|190.00|28.50|1|ADMIN|") + QString::number(id)});

    // Esc gives the advance up: no line, nothing stored.
    tercero();
    en_la_ventana([](VentanaAnticipo &w) {
        // Amount 50 with no VAT is typed and then cancelled, so nothing typed in the window
        // reaches the receipt.
        teclee(w, "50", "0");
        w.SBCancelarClick();
    });
    f4(ventana.get(), ventana->GDetalle);
    ventana->CDetalle->checkBrowseMode();
    EXPECT_TRUE(ventana->CDetalle->isEmpty());
    EXPECT_TRUE(ventana->CBSucursal->isEnabled());
    // Only the advance stored by the first receipt exists.
    EXPECT_EQ(valor(q("select count(*) from anticipos_cliente")), q("1"));
}

// A second advance in one receipt is proposed the number after the first, which its series does
// not know yet (the first is stored only with the receipt); both are stored by the save.
TEST_F(AnticipoReciboTest, ASecondAdvanceIsProposedTheNextNumber) {
    abrir();
    tercero();
    agregar("000001");
    QString propuesto;
    en_la_ventana([&](VentanaAnticipo &w) {
        // The series still stands at 000001, yet the window proposes 000002, counting the unsaved
        // advance already in the receipt.
        propuesto = w.ENumero->text();
        teclee(w, "500", "0");
        w.CAnticipo->field(q("COBR_COD")).setValue(1);
        w.SBGrabarClick();
    });
    f4(ventana.get(), ventana->GDetalle);
    EXPECT_EQ(propuesto, q("000002")) << textos();
    ventana->CDetalle->checkBrowseMode();
    ASSERT_EQ(ventana->CDetalle->recordCount(), 2) << textos();
    grabar();
    ASSERT_GT(recibo("000001"), 0) << textos();
    EXPECT_EQ(filas(q("select ancl_numero from anticipos_cliente order by ancl_numero")),
              (QStringList{q("000001"), q("000002")}));
    // Both numbers are used, so the series moves to 000003.
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 45 and pref_pre = "
                      "'AC01'")),
              q("000003"));
}

// An advance left stored with id 0 is offered to its own user only: No deletes his, never
// another cashier's; Yes brings it back and the receipt's save replaces it.
TEST_F(AnticipoReciboTest, AnAdvanceLeftWithIdZeroIsTheUsersOwn) {
    // Inserts an advance with id 0, base 70, for the given user, as if its receipt had never been
    // saved.
    auto previo = [this](const char *numero, const char *usuario) {
        fdm->Talmera.execute(q("insert into anticipos_cliente (ancl_id, pref_pre, ancl_numero, "
                               "terc_nit, ancl_fecha, ancl_base, cobr_cod, ancl_usuario) values "
                               "(0, 'AC01', '%1', '890200756', current_date, 70, 1, '%2')")
                                 .arg(q(numero), q(usuario)));
    };
    previo("000090", "OTRO");
    abrir();
    tercero();
    // Another cashier's advance is not offered: the window opens without a question and is
    // cancelled.
    en_la_ventana([](VentanaAnticipo &w) { w.SBCancelarClick(); });
    f4(ventana.get(), ventana->GDetalle);
    EXPECT_TRUE(dialogos->texts().isEmpty()) << textos();
    EXPECT_EQ(valor(q("select count(*) from anticipos_cliente where ancl_usuario = 'OTRO'")),
              q("1"));

    // The id is the key: one such advance at a time.
    fdm->Talmera.execute(q("delete from anticipos_cliente"));
    previo("000091", "ADMIN");
    // The next confirmation is answered No, which deletes the user's leftover advance.
    dialogos->confirmAnswers = {false};
    en_la_ventana([](VentanaAnticipo &w) { w.SBCancelarClick(); });
    f4(ventana.get(), ventana->GDetalle);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Se encontró un Anticipo previo incorrectamente registrado. Desea "
                            "traerlo a pantalla?")});
    EXPECT_EQ(valor(q("select count(*) from anticipos_cliente")), q("0"));

    previo("000092", "ADMIN");
    // Answering Yes loads the leftover into the window, with its amount shown as 70.00.
    dialogos->confirmAnswers = {true};
    QString monto;
    en_la_ventana([&](VentanaAnticipo &w) {
        monto = w.EMonto->text();
        w.SBGrabarClick();
    });
    f4(ventana.get(), ventana->GDetalle);
    EXPECT_EQ(monto, q("70.00"));
    grabar();
    ASSERT_GT(recibo("000001"), 0) << textos();
    // The save replaced the id-0 row with one of positive id; no row with id 0 remains.
    EXPECT_EQ(filas(q("select ancl_numero, ancl_usuario, iif(ancl_id > 0, 'S', 'N') from "
                      "anticipos_cliente order by ancl_numero")),
              QStringList{q("000092|ADMIN|S")});
}

// A supplier advance typed with F4 in the disbursement's documents box: rounded by the setting,
// stored by the disbursement's save with the user, unlinked when it is voided.
class AnticipoEgresoTest : public AnticipoReciboTest {
public:
    // Typing the supplier's NIT must show the documents panel, where F4 opens the supplier advance
    // window.
    void abrir_egreso() {
        egreso = std::make_unique<Tfegresos>();
        ASSERT_TRUE(egreso->abierta()) << textos();
        egreso->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(egreso.get()));
        asentar();
        escribir(egreso->ETercero, q("860002964"));
        asentar();
        ASSERT_TRUE(egreso->PDocumentos->isVisible()) << textos();
    }
    void TearDown() override {
        // The disbursement window is destroyed before the receipt fixture's teardown runs.
        egreso.reset();
        AnticipoReciboTest::TearDown();
    }
    std::unique_ptr<Tfegresos> egreso;
};

TEST_F(AnticipoEgresoTest, TheAdvanceIsStoredWithTheDisbursement) {
    // Setting 1 makes the disbursement round totals to tens, which the VAT shown next depends on.
    fdm->Talmera.execute(q("update configuracion set conf_valor = '1' where conf_modulo = "
                           "'CXPAGAR' and conf_propiedad = 'REDONDEO AL MULTIPLO DE DIEZ EN "
                           "TOTALES'"));
    abrir_egreso();
    QStringList vistos;
    en_la_ventana([&](VentanaAnticipo &w) {
        EXPECT_EQ(w.windowTitle(), q("Anticipos a Proveedor"));
        // 123.40 at 19% is 23.446: tens give 20.
        teclee(w, "123.40", "19");
        vistos << w.LIva->text() << w.LTotal->text();
        w.SBGrabarClick();
    });
    f4(egreso.get(), egreso->GDetalle);
    // The VAT of 23.446 is shown as 20.00, and the total is 123.40 + 20.00 = 143.40.
    EXPECT_EQ(vistos, (QStringList{q("20.00"), q("143.40")}));
    db::ClientDataSet &detalle = *egreso->CEgresodetalle;
    ASSERT_EQ(detalle.recordCount(), 1) << textos();
    // Supplier advances use document type 55, against 45 for customer advances.
    EXPECT_EQ(detalle.field(q("EGDE_TIPODOC")).asInteger(), 55);
    // No withholdings were typed, so the amount paid equals the total.
    EXPECT_EQ(detalle.field(q("EGDE_ABONO")).asCurrency(), money("143.40"));

    // An abandoned disbursement leaves nothing.
    egreso->cancelar();
    egreso.reset();
    EXPECT_EQ(valor(q("select count(*) from anticipos_proveedor")), q("0"));

    abrir_egreso();
    en_la_ventana([](VentanaAnticipo &w) {
        teclee(w, "123.40", "19");
        w.SBGrabarClick();
    });
    f4(egreso.get(), egreso->GDetalle);
    tecla(Qt::Key_F2); // the documents' box: continue
    ASSERT_FALSE(egreso->PDocumentos->isVisible()) << textos();
    tecla(Qt::Key_F4); // paid from the register
    ASSERT_TRUE(egreso->PCaja->isVisible()) << textos();
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F2);
    // The disbursement is looked up by prefix "0000" and number; a missing one reads as 0.
    const int id = valor(q("select egre_id from egresos where pref_pre = '0000' and egre_numero "
                           "= '000001'"))
                       .toInt();
    ASSERT_GT(id, 0) << textos();
    EXPECT_EQ(filas(q("select anpr_base, anpr_ivamonto, anpr_usuario, egre_id from "
                      "anticipos_proveedor")),
              QStringList{q("123.40|20.00|ADMIN|") + QString::number(id)});
    // The AP01 series moves past the stored advance's number only after the save.
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 55 and pref_pre = "
                      "'AP01'")),
              q("000002"));
    fdm->Talmera.execute(q("update egresos set egre_anulado = 'S' where egre_id = %1").arg(id));
    // Voiding the disbursement sets the advance's link back to 0 while the advance itself remains.
    EXPECT_EQ(valor(q("select egre_id from anticipos_proveedor")), q("0"));
}

} // namespace
