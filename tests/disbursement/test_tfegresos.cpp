/*
 * Drives the disbursement window Tfegresos through its keys against a connected company database,
 * then reads the saved rows back with SQL to check them. EgresosTest seeds two payable invoices of
 * supplier 860002964 in SetUp, routes the print hook into impresos, and clears the hooks and the
 * window in TearDown. Each test opens a fresh window with abrir, picks a third party, types lines
 * into the grids through the focused widget and presses F2, F4, F5 or F7 much as a user would. The
 * dialogos recorder collects the texts the window shows and supplies the answers to its questions,
 * so each test can check both the messages and the data.
 */
#include "accounting/centros.h"
#include "accounting/cuentas.h"
#include "cash/docencaja.h"
#include "cash/documentocaja.h"
#include "cash/egresos.h"
#include "cash/reglasegreso.h"
#include "cash/ventanascaja.h"
#include "clave.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "masters/claseegr.h"
#include "parties/fterceros.h"
#include "receivables/dmbnc.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/lookupcombo.h"
#include "ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The disbursement window on the template company: typed by keys, checked, saved in one
// transaction, posted and handed to print. Failures show the texts as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Two open invoices owed to supplier 860002964, without withholdings.
const char *const kFacturas =
    "execute block as begin "
    "execute procedure registre_doc_cxpagar(21, 9001, 'FC09', '000001', '860002964', 'F-77', "
    "current_date - 5, current_date + 25, 'Compra', 1000, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cxpagar(21, 9002, 'FC09', '000002', '860002964', null, "
    "current_date - 4, current_date + 25, 'Compra', 500, 0, 0, 0, 0, null, 'N'); end";

// Two passes, so that events posted while the first pass runs (queued signals, focus changes, a
// panel closing) are also delivered before the test asserts anything.
void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Fixture shared by every test below; each test gets a fresh copy, so the seeded invoices, the
// hooks and the window never outlive one test.
class EgresosTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A fatal failure in the base setup means the connection cannot be relied on, so nothing
        // is seeded.
        if (HasFatalFailure())
            return;
        // Invoices 9001 (1000) and 9002 (500) of prefix FC09, numbers 000001 and 000002, are what
        // documento() finds for this supplier.
        fdm->Talmera.execute(q(kFacturas));
        // Saving a disbursement then records its id here instead of printing; the lambda holds
        // this, so TearDown must clear the hook before the fixture goes away.
        documentos_caja::imprimir = [this](int, int id) { impresos.push_back(id); };
    }
    void TearDown() override {
        // Both hooks are global and would reach the next test through a dangling fixture if they
        // were left set.
        documentos_caja::imprimir = nullptr;
        egresos::elegir_clase = nullptr;
        // The window is destroyed here, before the base teardown runs.
        ventana.reset();
        ModulosTest::TearDown();
    }
    // Builds a new window each time; a test can call it again after cancelar() to start over, and
    // the old window is destroyed when the pointer is replaced.
    void abrir() {
        ventana = std::make_unique<Tfegresos>();
        // abierta() false means the window refused to open; the recorded dialog texts explain why.
        ASSERT_TRUE(ventana->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
        ventana->show();
        // Keys are sent to QApplication::focusWidget(), so the window must really be active before
        // typing starts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        asentar();
    }
    // First column of the first row as text; the tests read an empty result as no row found.
    QString valor(const QString &sql, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(sql, params).toString();
    }
    // Every row becomes one string with its columns joined by "|", e.g. "1|9001|300.00", so a
    // whole table compares as a QStringList.
    QStringList filas(const QString &sql) {
        QStringList out;
        // A read-only transaction of its own, committed once the statement is closed, so reading
        // leaves nothing open.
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
    // Goes to whichever widget holds the focus, so the window's own key handling and focus moves
    // are what the test checks.
    static void tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    // One click per character with no settling between them; an empty text sends nothing, which
    // the Tab loops use to leave a cell as proposed.
    static void teclear(const char *texto) {
        for (const QChar c : q(texto))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // Types a value into the current row's cell of a grid and takes it with Enter.
    void celda(DataGrid *grid, const char *columna, const char *texto) {
        // The column comes from the dataset field name, so the test does not depend on the grid's
        // column order.
        QTableView *v = grid->view();
        const int c = grid->model()->columnOf(q(columna));
        // A missing field name gives -1 and stops the helper here.
        ASSERT_GE(c, 0) << columna;
        v->setFocus();
        // Without a current index row() is -1, and std::max turns it into row 0; otherwise the row
        // being typed is kept.
        v->setCurrentIndex(grid->model()->index(std::max(v->currentIndex().row(), 0), c));
        teclear(texto);
        // Enter closes the editor, so the value reaches the dataset before the next step.
        tecla(Qt::Key_Return);
    }
    // 860002964 is the supplier with seeded invoices and opens the documents panel; 899999001
    // gives a disbursement of kind 3, the one with freely typed amounts.
    void tercero(const char *nit) {
        escribir(ventana->ETercero, q(nit));
        asentar();
    }
    // Insert adds a detail row and the cells are filled in the order a user types them; with no
    // abono given the window keeps the amount it proposes itself, which for 000002 is its 500
    // balance.
    void documento(const char *numero, const char *abono = nullptr) {
        QTest::keyClick(ventana->GDetalle->view(), Qt::Key_Insert);
        celda(ventana->GDetalle, "EGDE_TIPODOC", "FACTCOMP");
        celda(ventana->GDetalle, "EGDE_PREFIJO", "FC09");
        celda(ventana->GDetalle, "EGDE_NUMERO", numero);
        if (abono)
            celda(ventana->GDetalle, "EGDE_ABONO", abono);
    }
    // Balance at today + 30, after both invoices' due date of today + 25, read from the ledger
    // procedure.
    QString saldo(int factura) {
        return valor(q("select saldo from saldo_doc_cxpagar(21, :id, current_date + 30)"),
                     {{q("id"), factura}});
    }
    // Cash of the register at tomorrow's date, so today's movements are already counted.
    Currency efectivo(int caja = 1) {
        return fdm->Talmera
            .queryValue(q("select saldo from saldo_en_efectivo(:caja, current_date + 1)"),
                        {{q("caja"), caja}})
            .toCurrency();
    }
    // dialogos is null when the real Qt message boxes are used, and an empty string is returned
    // then.
    QString textos() const { return dialogos ? dialogos->texts().join(q(" | ")) : QString(); }
    // Header dataset of the disbursement in the window now open; valid only between abrir() and
    // the window's destruction.
    db::ClientDataSet &encabezado() { return *ventana->CEgresos; }

    // Owned here so TearDown can destroy the window before the base teardown runs.
    std::unique_ptr<Tfegresos> ventana;
    // Ids handed to the print hook, in the order of the saves.
    std::vector<int> impresos;
};

// A document typed above its balance is cut to it, with the message; the concept then does not
// say the debt is cancelled, as the same document typed at its balance does.
TEST_F(EgresosTest, ALineCutToItsBalanceDoesNotCancel) {
    // The 99999999 typed for 000002 is far above its 500 balance, so the window cuts the line to
    // 500 and says why.
    abrir();
    tercero("860002964");
    ASSERT_TRUE(ventana->PDocumentos->isVisible()) << textos().toStdString();
    documento("000002", "99999999");
    // F2 closes the documents panel and writes the concept from the lines.
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PDocumentos->isVisible()) << textos().toStdString();
    EXPECT_TRUE(dialogos->shown(q("El monto del abono es mayor que el saldo del documento.")))
        << textos().toStdString();
    EXPECT_EQ(encabezado().field(q("EGRE_CONC")).asString(), q("Abono FACTCOMP FC09000002, "));
    // The second half starts over with a new window, where the same document is typed without an
    // amount and so pays exactly its balance.
    ventana->cancelar();

    abrir();
    tercero("860002964");
    documento("000002");
    tecla(Qt::Key_F2);
    EXPECT_EQ(encabezado().field(q("EGRE_CONC")).asString(), q("Cancela FACTCOMP FC09000002, "))
        << textos().toStdString();
}

// A supplier, two invoices (one in part), paid half in cash and half by cheque: the rows, the
// supplier's balances, the cheque and its series, the register's cash, the voucher and the
// print hand-over.
TEST_F(EgresosTest, KeyboardSupplierPaymentInCashAndByCheque) {
    // Read before opening the window, so the difference after the save is only this disbursement's
    // cash.
    const Currency antes = efectivo();
    // The cash line below takes 400 from register 1, which must hold at least that much before the
    // test starts.
    ASSERT_GE(antes, money("500")) << "the template register holds cash";
    // The series' stored number is what the window proposes for the cheque, so it is read before
    // the save.
    const QString cheque =
        valor(q("select prba_numero from prefijos_bancos where cuba_cod = 1 and prba_pref = "
                "'CH01'"));
    abrir();
    EXPECT_EQ(encabezado().field(q("PREF_PRE")).asString(), q("0000"));
    // The cash payment button starts disabled while no third party or amount is set.
    EXPECT_FALSE(ventana->SBPagoCaja->isEnabled());
    tercero("860002964");
    ASSERT_TRUE(ventana->PDocumentos->isVisible()) << textos().toStdString();
    // The documents take the accounting lines' room while they are typed.
    EXPECT_FALSE(ventana->GConta->isVisible());
    EXPECT_EQ(encabezado().field(q("EGRE_TIPO")).asString(), q("1"));
    // 000001 is paid in part (300 of 1000) and 000002 whole (500), giving the 800 checked below.
    documento("000001", "300");
    documento("000002");
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PDocumentos->isVisible()) << textos().toStdString();
    EXPECT_TRUE(ventana->GConta->isVisible());
    EXPECT_EQ(encabezado().field(q("EGRE_MONTO")).asCurrency(), money("800"));
    // One document paid in part: the concept does not say the debt is cancelled.
    EXPECT_EQ(encabezado().field(q("EGRE_CONC")).asString(),
              q("Abono FACTCOMP FC09000001, FACTCOMP FC09000002, "));

    // F4 opens the cash box, proposing one line for the whole 800 still unpaid.
    tecla(Qt::Key_F4);
    ASSERT_TRUE(ventana->PCaja->isVisible()) << textos().toStdString();
    EXPECT_EQ(ventana->CEgrecaja->field(q("EGCA_MONTO")).asCurrency(), money("800"));
    // Cutting the cash line to 400 leaves 400 for the bank.
    celda(ventana->GCaja, "EGCA_MONTO", "400");
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PCaja->isVisible()) << textos().toStdString();
    EXPECT_EQ(ventana->ESumCaja->text(), q("400.00"));

    // F5 opens the bank box; it proposes what the cash did not cover, 800 - 400 = 400, as a CH01
    // cheque of kind 72.
    tecla(Qt::Key_F5);
    ASSERT_TRUE(ventana->PBanco->isVisible()) << textos().toStdString();
    // The bank box opens whole, in the accounting lines' room.
    EXPECT_FALSE(ventana->GConta->isVisible());
    EXPECT_GE(ventana->PBanco->height(), ventana->PBanco->minimumSizeHint().height());
    db::ClientDataSet &banco = *ventana->CEgrebanco;
    EXPECT_EQ(banco.field(q("EGBC_TIPOBCO")).asInteger(), 72);
    EXPECT_EQ(banco.field(q("PRBA_PREF")).asString(), q("CH01"));
    EXPECT_EQ(banco.field(q("EGBC_NUMERO")).asString(), cheque);
    EXPECT_EQ(banco.field(q("EGBC_MONTO")).asCurrency(), money("400"));
    // The bank line is marked "S" for the tax on financial movements, which gives the 1.60 in the
    // voucher.
    EXPECT_EQ(banco.field(q("EGBC_GMF")).asString(), q("S"));
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PBanco->isVisible()) << textos().toStdString();
    EXPECT_EQ(ventana->ESumBanco->text(), q("400.00"));

    // The last F2 saves: one id, one print hand-over, and the screen left ready for the next
    // number.
    tecla(Qt::Key_F2);
    const int id = valor(q("select egre_id from egresos where egre_numero = '000001' and "
                           "pref_pre = '0000'"))
                       .toInt();
    ASSERT_GT(id, 0) << textos().toStdString();
    EXPECT_EQ(impresos, std::vector<int>{id});
    // The cash module keeps the id to print as text.
    EXPECT_EQ(fdmcja->id_imprimir_egreso, QString::number(id));
    EXPECT_EQ(filas(q("select terc_nit, egre_tipo, egre_monto, egre_usuario from egresos")),
              QStringList{q("860002964|1|800.00|ADMIN")});
    EXPECT_EQ(filas(q("select egde_item, egde_iddoc, egde_abono from egresos_detalle order by "
                      "egde_item")),
              (QStringList{q("1|9001|300.00"), q("2|9002|500.00")}));
    EXPECT_EQ(filas(q("select egca_item, caja_id, fopa_id, egca_monto from egresos_caja")),
              QStringList{q("1|1|1|400.00")});
    // 9001 keeps 1000 - 300 = 700; 9002 was paid whole.
    EXPECT_EQ(saldo(9001), q("700.00"));
    EXPECT_EQ(saldo(9002), q("0.00"));
    EXPECT_EQ(filas(q("select prba_pref, cheq_numero, cheq_monto, cheq_idegreso from cheques "
                      "where cheq_idegreso = ") +
                    QString::number(id)),
              QStringList{q("CH01|") + cheque + q("|400.00|") + QString::number(id)});
    // Only the cash line leaves the register; the cheque's 400 plus its tax, 400 x 4 / 1000 =
    // 1.60, show in the voucher checked next, whose debits are 800 + 1.60 = 801.60 and which
    // balances to 0.00.
    EXPECT_EQ(antes - efectivo(), money("400"));
    // Balanced: the 800 paid, and the tax on financial movements (4 per thousand of the cheque's
    // 400) the account causes.
    EXPECT_EQ(filas(q("select count(distinct e.enco_consec), sum(code_debito), "
                      "sum(code_debito) - sum(code_credito) from comprobante_detalle d join "
                      "comprobante_encabezado e on e.enco_consec = d.enco_consec where "
                      "e.enco_tiporef = 62 and e.enco_idref = ") +
                    QString::number(id)),
              QStringList{q("1|801.60|0.00")});
    // The next disbursement of the series is on screen.
    EXPECT_EQ(ventana->ENumero->text(), q("000002"));
    // After the save the detail lines are gone from the screen.
    EXPECT_TRUE(ventana->CEgresodetalle->isEmpty());
}

// A bank number typed is kept with six digits; one the account's series already issued is
// emptied with its message, and no document is left named in the bank's slot.
TEST_F(EgresosTest, BankNumberTypedIsPaddedAndAnIssuedOneIsEmptied) {
    {
        // Another disbursement (id 800) already owns cheque 004777 of series CH01 on bank account
        // 1, so that number counts as issued.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, egre_monto, "
                     "egre_tipo) values (800, '0000', 'A800', '890200756', 10, '3')"));
        tr.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, "
                     "prba_pref, egbc_monto) values (800, 72, 1, '004777', 'CH01', 10)"));
        tr.commit();
    }
    abrir();
    tercero("860002964");
    documento("000001");
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F5);
    ASSERT_TRUE(ventana->PBanco->isVisible()) << textos().toStdString();
    // The bank number field is set directly on the dataset, so its own validation is what runs,
    // not the grid editor.
    db::Field &numero = ventana->CEgrebanco->field(q("EGBC_NUMERO"));
    // escrito is what is set, queda what the field must then hold, and aviso whether the duplicate
    // message must be the only text shown.
    struct Caso {
        const char *escrito;
        const char *queda;
        bool aviso;
    } casos[] = {{"77", "000077", false}, {"4777", "", true}, {"004778", "004778", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        // Cleared before each case, so each case sees only its own messages.
        dialogos->calls.clear();
        numero.setValue(q(c.escrito));
        EXPECT_EQ(numero.asString(), q(c.queda));
        EXPECT_EQ(dialogos->texts(),
                  c.aviso ? QStringList{q("Ya existe el documento del banco, verifique cuenta, "
                                          "tipo, prefijo y numero del documento.")}
                          : QStringList());
        // The bank module's found-id slot for kind 72 stays empty whether the number was accepted
        // or refused.
        EXPECT_TRUE(fdmbnc->id_encontrado[72].isEmpty());
    }
}

// With "VALIDAR EFECTIVO EN CAJA" = "SI", cash lines of one register that together pass its cash
// are refused before any id is taken.
TEST_F(EgresosTest, CashBeyondTheRegisterIsRefusedBeforeAnId) {
    const Currency caja = efectivo();
    abrir();
    tercero("899999001");
    EXPECT_EQ(encabezado().field(q("EGRE_TIPO")).asString(), q("3"));
    // The total is 100 above the register's cash, so that the two cash lines below can cover it.
    escribir(ventana->ETotal, (caja + money("100")).toPlainString());
    tecla(Qt::Key_F4);
    ASSERT_TRUE(ventana->PCaja->isVisible()) << textos().toStdString();
    // The first line takes the register's whole cash, which alone is still within it.
    celda(ventana->GCaja, "EGCA_MONTO", caja.toPlainString().toUtf8().constData());
    QTest::keyClick(ventana->GCaja->view(), Qt::Key_Insert);
    // The second line of 100 pushes the sum of the two lines of the same register past its cash.
    celda(ventana->GCaja, "EGCA_MONTO", "100");
    tecla(Qt::Key_F2);
    ASSERT_EQ(ventana->CEgrecaja->recordCount(), 2) << textos().toStdString();
    dialogos->calls.clear();
    // The save is refused while the header's id is still 0 and no row exists, so no number of the
    // series is used up.
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("El saldo de efectivo es insuficiente."));
    EXPECT_EQ(encabezado().field(q("EGRE_ID")).asInteger(), 0);
    EXPECT_EQ(valor(q("select count(*) from egresos")), q("0"));

    ventana->cancelar();
}

// The sums the save compares are those of the lines present: a deleted cash line and a removed
// bank payment no longer count.
TEST_F(EgresosTest, TotalsFollowTheLines) {
    abrir();
    tercero("899999001");
    // A free disbursement of 300 to be paid by lines of cash.
    escribir(ventana->ETotal, q("300"));
    tecla(Qt::Key_F4);
    celda(ventana->GCaja, "EGCA_MONTO", "100");
    // Insert proposes the rest still unpaid, 300 - 100 = 200.
    QTest::keyClick(ventana->GCaja->view(), Qt::Key_Insert);
    EXPECT_EQ(ventana->CEgrecaja->field(q("EGCA_MONTO")).asCurrency(), money("200"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventana->ESumCaja->text(), q("300.00"));
    tecla(Qt::Key_F4);
    // Removing the 200 line leaves 100, and the sum shown must follow.
    ASSERT_TRUE(ventana->CEgrecaja->locate(q("EGCA_ITEM"), 2));
    ventana->CEgrecaja->remove();
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventana->ESumCaja->text(), q("100.00"));
    dialogos->calls.clear();
    // The header's 300 no longer matches the 100 of the forms of payment, so the save is refused
    // with that message.
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("El monto del egreso debe ser idéntico a la suma de las formas de pago"));

    // The bank box proposes the 200 still missing.
    tecla(Qt::Key_F5);
    EXPECT_EQ(ventana->CEgrebanco->field(q("EGBC_MONTO")).asCurrency(), money("200"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventana->ESumBanco->text(), q("200.00"));
    // The bank box is opened again, since removing the bank payment is done from inside it.
    tecla(Qt::Key_F5);
    ventana->SBQuitarBanco->click();
    asentar();
    EXPECT_TRUE(ventana->CEgrebanco->isEmpty());
    EXPECT_EQ(ventana->ESumBanco->text(), q("0.00"));
    EXPECT_FALSE(ventana->PBanco->isVisible());
    ventana->cancelar();
}

// A payment document the register holds pays a line with its own amount and date; once a
// disbursement took it out, another cannot use it.
TEST_F(EgresosTest, HeldDocumentPaysOnceAndThenIsRefused) {
    // Register 1 holds a document of form 5 with bank '07', account '4455', number '000123' and an
    // amount of 250.
    fdm->Talmera.execute(q("execute block as begin "
                           "execute procedure caja_registre_documento(61, 900, 1, current_date, "
                           "'0000', '000900', 'CLIENTE', 'Recibo'); "
                           "execute procedure caja_entre_documento(61, 900, 1, 5, '07', '4455', "
                           "'000123', current_date, 250); end"));
    // Picking TRANSF and typing the bank, account and number of the held document makes the window
    // find it; the amount and form come from that document.
    auto transferencia = [this] {
        tecla(Qt::Key_F4);
        ASSERT_TRUE(ventana->PCaja->isVisible()) << textos().toStdString();
        celda(ventana->GCaja, "FOPA_ID", "TRANSF");
        celda(ventana->GCaja, "EGCA_BANCO", "07");
        celda(ventana->GCaja, "EGCA_CUENTA", "4455");
        celda(ventana->GCaja, "EGCA_NUMERO", "000123");
    };
    abrir();
    tercero("899999001");
    escribir(ventana->ETotal, q("250"));
    transferencia();
    EXPECT_EQ(ventana->CEgrecaja->field(q("FOPA_ID")).asInteger(), 5);
    EXPECT_EQ(ventana->CEgrecaja->field(q("EGCA_MONTO")).asCurrency(), money("250"));
    tecla(Qt::Key_F2);
    // The first F2 closes the cash box, the second saves.
    tecla(Qt::Key_F2);
    const QString id = valor(q("select egre_id from egresos"));
    ASSERT_FALSE(id.isEmpty()) << textos().toStdString();
    // The held document is marked as taken out by this disbursement, with 62 as the kind of output
    // and the new id.
    EXPECT_EQ(valor(q("select dpca_tiposal || '-' || dpca_idsal from documentos_pago_caja")),
              q("62-") + id);

    // The same window goes on with the next disbursement after the save, so the same document can
    // be tried again.
    tercero("899999001");
    escribir(ventana->ETotal, q("250"));
    dialogos->calls.clear();
    transferencia();
    // The document left the register with the first disbursement, so it is no longer found there.
    EXPECT_TRUE(dialogos->shown(q("No existe la forma de pago en la caja indicada.")))
        << textos().toStdString();
    EXPECT_TRUE(ventana->CEgrecaja->field(q("EGCA_NUMERO")).isNull());
    // Escape leaves the cash box before the window is cancelled.
    tecla(Qt::Key_Escape);
    ventana->cancelar();
}

// A document the supplier's ledger does not give is said once, by the ledger, and the line is
// reset; one the disbursement already pays is refused by the disbursement.
TEST_F(EgresosTest, RefusedDocumentsAreSaidOnce) {
    abrir();
    tercero("860002964");
    documento("000002");
    // The first line must have resolved to a ledger document, or the duplicate case below would
    // prove nothing.
    ASSERT_NE(ventana->CEgresodetalle->field(q("EGDE_IDDOC")).asInteger(), 0)
        << textos().toStdString();
    // 000099 does not exist in the ledger; 000002 is already the first line of this disbursement.
    const struct {
        const char *numero, *texto;
    } casos[] = {
        {"000099", "No se encontró el documento indicado."},
        {"000002", "El documento a pagar ya existe en este egreso."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        dialogos->calls.clear();
        documento(c.numero);
        // Exactly one message: a refusal repeated by both the ledger and the window would give
        // two.
        EXPECT_EQ(dialogos->texts(), QStringList{q(c.texto)});
        EXPECT_EQ(ventana->CEgresodetalle->field(q("EGDE_IDDOC")).asInteger(), 0);
        EXPECT_EQ(ventana->CEgresodetalle->field(q("EGDE_ABONO")).asCurrency(), Currency());
        // The refused row is discarded, so the next case starts on a new Insert and only the first
        // line remains.
        ventana->CEgresodetalle->cancel();
    }
    EXPECT_EQ(ventana->CEgresodetalle->recordCount(), 1);
    ventana->cancelar();
}

// A double click on the cash grid opens "Documentos en caja"; the document picked there fills
// the line being typed with its form, numbers, amount and date.
TEST_F(EgresosTest, DocumentPickedInTheRegisterFillsTheCashLine) {
    // Held document of 250 dated yesterday, so the copied date can be told apart from today's.
    fdm->Talmera.execute(q("execute block as begin "
                           "execute procedure caja_registre_documento(61, 900, 1, current_date, "
                           "'0000', '000900', 'CLIENTE', 'Recibo'); "
                           "execute procedure caja_entre_documento(61, 900, 1, 5, '07', '4455', "
                           "'000123', current_date - 1, 250); end"));
    abrir();
    tercero("899999001");
    escribir(ventana->ETotal, q("250"));
    tecla(Qt::Key_F4);
    QStringList listados;
    // Every modal is answered here: the document picker selects its current row, any other window
    // is rejected.
    dialogos->onModal = [&](QWidget *w) {
        auto *picker = qobject_cast<Tfdocencaja *>(w);
        if (!picker)
            return int(QDialog::Rejected);
        listados << picker->CDocumentos->field(q("DPCA_NUMERO")).asString();
        picker->SBSeleccionaClick();
        return int(QDialog::Accepted);
    };
    // The double-click handler is called directly and opens the picker as a modal.
    ventana->GCajaDblClick();
    asentar();
    EXPECT_EQ(listados, QStringList{q("000123")});
    db::ClientDataSet &caja = *ventana->CEgrecaja;
    EXPECT_EQ(caja.field(q("FOPA_ID")).asInteger(), 5);
    EXPECT_EQ(caja.field(q("EGCA_NUMERO")).asString(), q("000123"));
    EXPECT_EQ(caja.field(q("EGCA_MONTO")).asCurrency(), money("250"));
    EXPECT_EQ(caja.field(q("EGCA_FECHA")).asDate(), QDate::currentDate().addDays(-1));
    // The amount of a held document is its own; only cash is typed.
    const auto monto_editable = [&] {
        const QModelIndex celda = ventana->GCaja->model()->index(
            caja.recNo(), ventana->GCaja->model()->columnOf(q("EGCA_MONTO")));
        return bool(ventana->GCaja->model()->flags(celda) & Qt::ItemIsEditable);
    };
    EXPECT_FALSE(monto_editable());
    // Form 1 is the one the plain cash lines in this file use, and with it the amount becomes
    // editable again.
    caja.field(q("FOPA_ID")).setValue(1);
    EXPECT_TRUE(monto_editable());
    tecla(Qt::Key_Escape);
    ventana->cancelar();
}

// A free disbursement with a class and its own accounting lines: lines that do not balance the
// amount are refused with the difference, balanced ones are saved and posted.
TEST_F(EgresosTest, FreeDisbursementWithAccountingLinesAndAClass) {
    abrir();
    tercero("899999001");
    escribir(ventana->ETotal, q("96"));
    // 96 paid plus 4 withheld at source makes 100, the amount the accounting lines must balance.
    escribir(ventana->ERetefuente, q("4"));
    const QString clase = valor(q("select first 1 cleg_id from clase_egreso order by cleg_id"));
    ASSERT_FALSE(clase.isEmpty());
    // The class is chosen by typing its id into the combo and taking it with Enter.
    ventana->CBClase->setFocus();
    QTest::keyClicks(ventana->CBClase, clase);
    tecla(Qt::Key_Return);
    ASSERT_EQ(encabezado().field(q("CLEG_ID")).asString(), clase);
    tecla(Qt::Key_F4);
    // F4 then F2 accepts the cash line proposed for the whole 96.
    tecla(Qt::Key_F2);
    ASSERT_EQ(ventana->ESumCaja->text(), q("96.00")) << textos().toStdString();
    ventana->GConta->view()->setFocus();
    QTest::keyClick(ventana->GConta->view(), Qt::Key_Insert);
    celda(ventana->GConta, "CUEN_COD", "513530");
    celda(ventana->GConta, "EGCO_PROY", "01");
    celda(ventana->GConta, "EGCO_CENTRO", "02");
    celda(ventana->GConta, "EGCO_DEBITOS", "90");
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    // Debits of 90 against the 100 to balance give 90 - 100 = -10.00.
    EXPECT_EQ(textos(), q("Los movimientos contables no cuadran con el egreso: diferencia "
                          "-10.00."));
    EXPECT_EQ(valor(q("select count(*) from egresos")), q("0"));
    // The line is put back in edit so the debit can be retyped to 100.
    ventana->CEgreconta->edit();
    celda(ventana->GConta, "EGCO_DEBITOS", "100");
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(filas(q("select egre_tipo, egre_monto, egre_rtftemonto, cleg_id from egresos")),
              QStringList{q("3|96.00|4.00|") + clase});
    EXPECT_EQ(filas(q("select egco_item, cuen_cod, egco_debitos from egresos_contabilidad")),
              QStringList{q("1|513530|100.00")});
    // The saved disbursement is also posted: one voucher with 62 as its reference kind.
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 62")),
              q("1"))
        << textos().toStdString();
}

// "F7: Clases" opens the classes window as a picker: its choice becomes the class, and a class
// created meanwhile is in the list.
TEST_F(EgresosTest, ClassPickerFillsTheClass) {
    // Uses the real class picker; TearDown puts the hook back to null.
    egresos::elegir_clase = elegir_clase_egreso;
    abrir();
    EXPECT_TRUE(ventana->SBClases->isEnabled());
    // Class 77 is created after the window opened, so the picker must read the table when it
    // opens.
    fdm->Talmera.execute(
        q("insert into clase_egreso (cleg_id, cleg_nombre) values (77, 'VIATICOS')"));
    QStringList abiertas;
    dialogos->onModal = [&](QWidget *w) {
        abiertas << w->windowTitle();
        auto *picker = qobject_cast<Tfclaseegr *>(w);
        // A picker that cannot find 77 is rejected, and then the class check below fails.
        if (!picker || !picker->CClaseegr->locate(q("CLEG_ID"), 77))
            return int(QDialog::Rejected);
        picker->button(q("Enter:Selecciona"))->click();
        return int(QDialog::Accepted);
    };
    tecla(Qt::Key_F7);
    EXPECT_EQ(abiertas, QStringList{q("Clases de egreso")});
    EXPECT_EQ(encabezado().field(q("CLEG_ID")).asInteger(), 77);
    EXPECT_EQ(ventana->CBClase->currentText(), q("VIATICOS"));
    // Closing the picker without a choice leaves the class alone.
    dialogos->onModal = [](QWidget *) { return int(QDialog::Rejected); };
    ventana->SBClases->click();
    EXPECT_EQ(encabezado().field(q("CLEG_ID")).asInteger(), 77);
    ventana->cancelar();
}

// Series and classes created in other windows are offered once the window is active again; the
// series in use stays.
TEST_F(EgresosTest, ActivationReadsNewSeriesAndClasses) {
    abrir();
    const QString prefijo = encabezado().field(q("PREF_PRE")).asString();
    const int series = ventana->CBPrefijo->count();
    // A series and a class are created after the window opened, as another window would do.
    fdm->Talmera.execute(q("insert into prefijos (tido_cod, pref_pre) values (62, 'CE77')"));
    fdm->Talmera.execute(
        q("insert into clase_egreso (cleg_id, cleg_nombre) values (78, 'PEAJES')"));
    EXPECT_EQ(ventana->CBClase->findText(q("PEAJES")), -1);
    // Another window takes the activation and then gives it back, so the window sees a new
    // activation.
    QWidget otra;
    otra.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    asentar();
    EXPECT_EQ(ventana->CBPrefijo->count(), series + 1);
    EXPECT_GE(ventana->CBPrefijo->findText(q("CE77")), 0);
    EXPECT_TRUE(ventana->CBPrefijo->isEnabled());
    // The series combo gains the new entry while the header keeps its series and the combo still
    // shows it.
    EXPECT_EQ(encabezado().field(q("PREF_PRE")).asString(), prefijo);
    EXPECT_EQ(ventana->CBPrefijo->currentText(), prefijo);
    EXPECT_GE(ventana->CBClase->findText(q("PEAJES")), 0);
    ventana->cancelar();
}

// A cash line and an accounting line typed along their rows with Tab only: each cell keeps what
// was typed in it, and the disbursement saves them.
TEST_F(EgresosTest, LinesTypedAlongTheirRowsWithTab) {
    // A list cell takes its item from the first letters typed (a space would open the list).
    const QString forma = valor(q("select fopa_nom from formas_pago where fopa_id = 1"))
                              .section(QLatin1Char(' '), 0, 0);
    abrir();
    tercero("899999001");
    escribir(ventana->ETotal, q("100"));
    tecla(Qt::Key_F4);
    ASSERT_TRUE(ventana->PCaja->isVisible()) << textos().toStdString();
    QTableView *v = ventana->GCaja->view();
    ASSERT_EQ(QApplication::focusWidget(), v);
    // Typing starts at the first cell of the first cash line.
    v->setCurrentIndex(ventana->GCaja->model()->index(0, 0));
    // The register proposed stays; form, empty bank fields and amount.
    for (const QString &texto :
         {QString(), forma, QString(), QString(), QString(), QString(), q("60")}) {
        teclear(texto.toUtf8().constData());
        tecla(Qt::Key_Tab);
    }
    db::ClientDataSet &pago = *ventana->CEgrecaja;
    EXPECT_EQ(pago.field(q("CAJA_ID")).asInteger(), 1);
    EXPECT_EQ(pago.field(q("FOPA_ID")).asInteger(), 1);
    EXPECT_EQ(pago.field(q("EGCA_MONTO")).asCurrency(), money("60"));
    // Tab past the last cell edits the next one; Insert there adds the next line.
    tecla(Qt::Key_Insert);
    EXPECT_EQ(pago.field(q("EGCA_MONTO")).asCurrency(), money("40"));
    tecla(Qt::Key_F2);
    ASSERT_EQ(ventana->ESumCaja->text(), q("100.00")) << textos().toStdString();

    QTableView *conta = ventana->GConta->view();
    conta->setFocus();
    QTest::keyClick(conta, Qt::Key_Insert);
    asentar();
    // The new accounting line is typed from its first column.
    conta->setCurrentIndex(ventana->GConta->model()->index(conta->currentIndex().row(), 0));
    // Nine cells: account, one left empty, project 01, centre 02, the concept, three more left
    // empty and a debit of 100.
    for (const char *texto : {"513530", "", "01", "02", "Servicio", "", "", "", "100"}) {
        teclear(texto);
        tecla(Qt::Key_Tab);
    }
    db::ClientDataSet &linea = *ventana->CEgreconta;
    EXPECT_EQ(linea.field(q("CUEN_COD")).asString(), q("513530"));
    EXPECT_EQ(linea.field(q("EGCO_PROY")).asString(), q("01"));
    EXPECT_EQ(linea.field(q("EGCO_CENTRO")).asString(), q("02"));
    EXPECT_EQ(linea.field(q("EGCO_CONC")).asString(), q("Servicio"));
    EXPECT_EQ(linea.field(q("EGCO_DEBITOS")).asCurrency(), money("100"));
    // A single F2 saves both the cash lines and the accounting line.
    tecla(Qt::Key_F2);
    EXPECT_EQ(filas(q("select egca_item, fopa_id, egca_monto from egresos_caja order by "
                      "egca_item")),
              (QStringList{q("1|1|60.00"), q("2|1|40.00")}))
        << textos().toStdString();
    EXPECT_EQ(filas(q("select cuen_cod, egco_proy, egco_centro, egco_conc, egco_debitos from "
                      "egresos_contabilidad")),
              QStringList{q("513530|01|02|Servicio|100.00")});
}

// Lines typed after a template's go on after its numbers, never on one of them.
TEST_F(EgresosTest, AccountingLineNumbersNeverCollide) {
    abrir();
    tercero("899999001");
    // The lowest template id, and how many lines it has, so that the following item can be
    // computed.
    const int plantilla = valor(q("select min(plan_id) from plantilla_detalle")).toInt();
    const int lineas = valor(q("select count(*) from plantilla_detalle where plan_id = :id"),
                             {{q("id"), plantilla}})
                           .toInt();
    ASSERT_GT(lineas, 0);
    // cargue_plantilla returns false when the template is not loaded; loading it with no lines
    // typed yet asks nothing.
    ASSERT_TRUE(ventana->reglas().cargue_plantilla(plantilla)) << textos().toStdString();
    ASSERT_EQ(ventana->CEgreconta->recordCount(), lineas);
    QTest::keyClick(ventana->GConta->view(), Qt::Key_Insert);
    // After n template lines the next item is n + 1; e.g. with 3 lines the new line is item 4.
    EXPECT_EQ(ventana->CEgreconta->field(q("EGCO_ITEM")).asInteger(), lineas + 1);
    ventana->CEgreconta->cancel();
    // Loading it again over lines asks first; No keeps them.
    dialogos->confirmAnswers = {false};
    EXPECT_FALSE(ventana->reglas().cargue_plantilla(plantilla));
    EXPECT_EQ(ventana->CEgreconta->recordCount(), lineas);
    ventana->cancelar();
}

// A transfer to a register is paid from the bank only: the cash box stays shut, the withdrawal
// takes its automatic number and the money enters the destination register.
TEST_F(EgresosTest, TransferToARegisterByWithdrawal) {
    // Cash of register 2, the destination, before the transfer.
    const Currency antes = efectivo(2);
    abrir();
    tercero("899999001");
    ventana->CBTipo->setFocus();
    // Typing "T" in the kind combo selects the transfer, kind 2, which shows the destination
    // register.
    QTest::keyClicks(ventana->CBTipo, q("T"));
    asentar();
    ASSERT_EQ(encabezado().field(q("EGRE_TIPO")).asString(), q("2"));
    EXPECT_TRUE(ventana->CBCajaDestino->isVisible());
    ventana->CBCajaDestino->setFocus();
    ventana->CBCajaDestino->lineEdit()->selectAll();
    // The destination is picked by its name, and "menor" must resolve to register 2.
    QTest::keyClicks(ventana->CBCajaDestino->lineEdit(), q("menor"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(encabezado().field(q("CAJA_ID")).asInteger(), 2);
    escribir(ventana->ETotal, q("300"));
    EXPECT_FALSE(ventana->SBPagoCaja->isEnabled());
    // F4 does nothing for a transfer: its cash box stays shut.
    tecla(Qt::Key_F4);
    EXPECT_FALSE(ventana->PCaja->isVisible());
    tecla(Qt::Key_F5);
    ASSERT_TRUE(ventana->PBanco->isVisible()) << textos().toStdString();
    ventana->CBClaseBanco->setFocus();
    // Down moves the bank kind from 72 to 73, the withdrawal, with series RT01 and a number the
    // user cannot type.
    tecla(Qt::Key_Down);
    db::ClientDataSet &banco = *ventana->CEgrebanco;
    ASSERT_EQ(banco.field(q("EGBC_TIPOBCO")).asInteger(), 73) << textos().toStdString();
    EXPECT_EQ(banco.field(q("PRBA_PREF")).asString(), q("RT01"));
    EXPECT_TRUE(ventana->ENumeroBanco->isReadOnly());
    // The first F2 accepts the bank box, the second saves.
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F2);
    const QString id = valor(q("select egre_id from egresos"));
    ASSERT_FALSE(id.isEmpty()) << textos().toStdString();
    EXPECT_EQ(filas(q("select egre_tipo, caja_id, egre_monto from egresos")),
              QStringList{q("2|2|300.00")});
    EXPECT_EQ(filas(q("select prba_pref, reti_monto, reti_idegreso from retiros where "
                      "reti_idegreso = ") +
                    id),
              QStringList{q("RT01|300.00|") + id});
    // Register 2 receives the whole 300 withdrawn.
    EXPECT_EQ(efectivo(2) - antes, money("300"));
}

// The documents paid are their supplier's: another beneficiary, or a kind that pays no documents,
// asks first. No keeps the supplier, the kind and the documents; Yes takes the documents and the
// sums they gave away. The five amounts are typed only when no documents are paid.
TEST_F(EgresosTest, PaidDocumentsGoOnlyAfterAskingWhenPartyOrKindChanges) {
    // The two questions the window asks, one for a new third party and one for a kind that pays no
    // documents.
    const QString otro_tercero = q("Esta seguro de borrar las documentos a pagar digitados?");
    const QString otro_tipo = q("El tipo de egreso elegido no paga documentos: se borrarán los "
                                "documentos a pagar digitados, continuar?");
    // Counts the editable fields among the five amounts; 0 means documents are being paid, 5 that
    // the amounts are free.
    const auto montos_libres = [this] {
        int libres = 0;
        for (QLineEdit *e : {ventana->EDescuento, ventana->ERetefuente, ventana->EReteIVA,
                             ventana->EReteICA, ventana->ETotal})
            libres += e->isReadOnly() ? 0 : 1;
        return libres;
    };
    // The supplier with invoice 000001 paid whole, 1000, and kind 1.
    const auto pagar = [this] {
        tercero("860002964");
        documento("000001");
        tecla(Qt::Key_F2);
    };
    // Down on the kind combo moves kind 1 to the next kind, 2, which pays no documents.
    const auto tipo_siguiente = [this] {
        ventana->CBTipo->setFocus();
        tecla(Qt::Key_Down);
    };
    abrir();
    pagar();
    ASSERT_EQ(encabezado().field(q("EGRE_MONTO")).asCurrency(), money("1000"))
        << textos().toStdString();
    EXPECT_EQ(montos_libres(), 0);

    // Each case makes one change, answers the question with si and states the third party, kind,
    // lines, free amounts and header amount expected afterwards.
    struct Caso {
        const char *cambio;
        bool si;
        const char *pregunta_tipo_o_tercero;
        const char *tercero, *tipo;
        int lineas, montos;
        const char *monto;
    } casos[] = {
        {"tercero", false, "tercero", "860002964", "1", 1, 0, "1000"},
        {"tipo", false, "tipo", "860002964", "1", 1, 0, "1000"},
        {"tipo", true, "tipo", "860002964", "2", 0, 5, "0"},
        {"tercero", true, "tercero", "899999001", "3", 0, 5, "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cambio) + (c.si ? " yes" : " no"));
        // A case answered Yes leaves a kind other than 1 and no documents, so the next case pays
        // the invoice again first.
        if (encabezado().field(q("EGRE_TIPO")).asString() != q("1"))
            pagar();
        ASSERT_EQ(ventana->CEgresodetalle->recordCount(), 1) << textos().toStdString();
        dialogos->calls.clear();
        // Only one answer is queued, so a second question would not be answered with si.
        dialogos->confirmAnswers = {c.si};
        if (q(c.cambio) == q("tercero"))
            tercero("899999001");
        else
            tipo_siguiente();
        EXPECT_EQ(
            dialogos->texts(),
            QStringList{q(c.pregunta_tipo_o_tercero) == q("tipo") ? otro_tipo : otro_tercero});
        EXPECT_EQ(encabezado().field(q("TERC_NIT")).asString(), q(c.tercero));
        EXPECT_EQ(ventana->ETercero->text(), q(c.tercero));
        EXPECT_EQ(encabezado().field(q("EGRE_TIPO")).asString(), q(c.tipo));
        EXPECT_EQ(ventana->CBTipo->currentData().toString(), q(c.tipo));
        EXPECT_EQ(ventana->CEgresodetalle->recordCount(), c.lineas);
        EXPECT_EQ(montos_libres(), c.montos);
        EXPECT_EQ(encabezado().field(q("EGRE_MONTO")).asCurrency(), money(c.monto));
    }
    ventana->cancelar();
}

// The accounting lines' pickers: "?" before an account opens the accounts with the rest as search,
// a double click on the third party opens the third parties and on the centre the cost centres;
// each choice fills the line, a picker closed without one empties the code, and the focus is back
// in the grid.
TEST_F(EgresosTest, AccountingLinePickersFillTheLine) {
    abrir();
    tercero("899999001");
    escribir(ventana->ETotal, q("100"));
    QStringList abiertas;
    bool elegir = true;
    // Every modal is answered here: each picker locates the expected row and selects it; with
    // elegir false all are rejected.
    dialogos->onModal = [&](QWidget *w) -> int {
        abiertas << w->windowTitle();
        if (!elegir)
            return int(QDialog::Rejected);
        if (auto *cuentas = qobject_cast<Tfcuentas *>(w)) {
            // "?" before the account makes the accounts window open in search mode, with "5135" as
            // the search.
            EXPECT_TRUE(cuentas->modo_busqueda());
            EXPECT_TRUE(cuentas->CCuentas->locate(q("CUEN_COD"), q("513530")));
            cuentas->SBSeleccionaClick();
            return cuentas->result();
        }
        if (auto *lista = qobject_cast<Tfterceros *>(w)) {
            EXPECT_TRUE(lista->CTerceros->locate(q("TERC_NIT"), q("890200756")));
            lista->SBSeleccionaClick();
            return lista->result();
        }
        if (auto *centros = qobject_cast<Tfcentros *>(w)) {
            EXPECT_TRUE(centros->CProyectos->locate(q("PROY_COD"), q("01")));
            EXPECT_TRUE(centros->CCentros->locate(q("CENT_COD"), q("02")));
            centros->SBSeleccionaClick();
            return centros->result();
        }
        ADD_FAILURE() << "unexpected window " << w->windowTitle().toStdString();
        return int(QDialog::Rejected);
    };
    QTableView *v = ventana->GConta->view();
    const auto doble_clic = [&](const char *columna) {
        const QModelIndex i = ventana->GConta->model()->index(
            v->currentIndex().row(), ventana->GConta->model()->columnOf(q(columna)));
        v->setCurrentIndex(i);
        // The grid's double-click handler is called on the current cell, which decides which
        // picker opens.
        ventana->GContaDblClick();
        asentar();
    };
    db::ClientDataSet &linea = *ventana->CEgreconta;
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Insert);
    celda(ventana->GConta, "CUEN_COD", "?5135");
    EXPECT_EQ(linea.field(q("CUEN_COD")).asString(), q("513530"));
    EXPECT_FALSE(ventana->ENomCuenta->text().isEmpty());
    // After a choice the focus must be back in the grid, so the user can go on typing.
    EXPECT_TRUE(v->hasFocus());
    doble_clic("EGCO_NIT");
    EXPECT_EQ(linea.field(q("EGCO_NIT")).asString(), q("890200756"));
    EXPECT_FALSE(ventana->ENomTerceroLinea->text().isEmpty());
    doble_clic("EGCO_CENTRO");
    EXPECT_EQ(linea.field(q("EGCO_PROY")).asString(), q("01"));
    EXPECT_EQ(linea.field(q("EGCO_CENTRO")).asString(), q("02"));
    EXPECT_TRUE(v->hasFocus());
    EXPECT_EQ(linea.recordCount(), 1);
    elegir = false;
    // "?ZZ" opens the third parties picker, and rejecting it leaves the code empty.
    celda(ventana->GConta, "EGCO_NIT", "?ZZ");
    EXPECT_EQ(linea.field(q("EGCO_NIT")).asString(), QString());
    EXPECT_EQ(abiertas,
              (QStringList{q("Mantenimiento de cuentas"), q("Busqueda de Terceros"),
                           q("Registro de centros de costo"), q("Busqueda de Terceros")}));
    // The recorder's texts are the four picker titles and nothing else, so no message was shown
    // during the test.
    EXPECT_EQ(textos(), abiertas.join(q(" | ")));
    ventana->cancelar();
}

// Another user's unfinished disbursement is neither offered nor deleted.
TEST_F(EgresosTest, AnotherUsersUnfinishedDisbursementIsLeftAlone) {
    // Unfinished disbursement (id 0) of user OTRO; the window runs as ADMIN.
    fdm->Talmera.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, "
                           "terc_nit, egre_monto, egre_usuario) values (0, '0000', '000555', "
                           "current_date, '899999001', 70, 'OTRO')"));
    abrir();
    // No recovery question: the window offers only its own user's unfinished disbursement.
    EXPECT_EQ(textos(), QString());
    EXPECT_EQ(valor(q("select egre_usuario from egresos where egre_id = 0")), q("OTRO"));
    EXPECT_EQ(encabezado().field(q("EGRE_USUARIO")).asString(), q("ADMIN"));
    ventana->cancelar();
}

// Closing with typed lines asks first; No keeps the window and its lines.
TEST_F(EgresosTest, ClosingWithLinesAsksAndNoKeepsTheWindow) {
    abrir();
    tercero("860002964");
    documento("000002");
    tecla(Qt::Key_F2);
    ASSERT_EQ(ventana->CEgresodetalle->recordCount(), 1) << textos().toStdString();
    dialogos->calls.clear();
    // No keeps the window open with its line.
    dialogos->confirmAnswers = {false};
    ventana->close();
    asentar();
    EXPECT_EQ(textos(), q("Perderá los items previamente digitados, Continuar?"));
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->CEgresodetalle->recordCount(), 1);
    // Yes lets the window close, and nothing has been saved.
    dialogos->confirmAnswers = {true};
    ventana->close();
    asentar();
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(valor(q("select count(*) from egresos")), q("0"));
}

// With Qt's own message boxes: the recovery question (Abort deletes the user's unfinished
// disbursement), a refusal, the cancel and close questions answered No.
TEST_F(EgresosTest, RealMessageBoxesLeaveTheWindowWorking) {
    // From here the window shows real Qt message boxes; dialogos is cleared so textos() returns an
    // empty string.
    fdm->setDialogs(std::make_unique<QtDialogs>());
    dialogos = nullptr;
    // An unfinished disbursement of ADMIN itself, so opening the window asks to delete or recover
    // it.
    fdm->Talmera.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, "
                           "terc_nit, egre_monto, egre_usuario) values (0, '0000', '000555', "
                           "current_date, '899999001', 70, 'ADMIN')"));
    egresos::elegir_clase = elegir_clase_egreso;
    const int clase = valor(q("select min(cleg_id) from clase_egreso")).toInt();
    QStringList vistos;
    // Answers every modal within a millisecond: the class picker selects the class, a message box
    // gets Abort, else No, else is accepted; what was seen is kept in vistos.
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        if (auto *picker = qobject_cast<Tfclaseegr *>(QApplication::activeModalWidget())) {
            vistos << picker->windowTitle();
            picker->CClaseegr->locate(q("CLEG_ID"), clase);
            picker->button(q("Enter:Selecciona"))->click();
            return;
        }
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        vistos << caja->text();
        if (QAbstractButton *abortar = caja->button(QMessageBox::Abort))
            abortar->click();
        else if (QAbstractButton *no = caja->button(QMessageBox::No))
            no->click();
        else
            caja->accept();
    });
    contestador.start();
    // Built directly rather than with abrir(), because abierta() and dialogos are not used with
    // the real message boxes.
    ventana = std::make_unique<Tfegresos>();
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    asentar();
    tecla(Qt::Key_F7);
    EXPECT_EQ(encabezado().field(q("CLEG_ID")).asInteger(), clase);
    // The window is made active again after the picker closed, so keys reach it.
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    asentar();
    // F2 with no amount is refused with a message.
    tecla(Qt::Key_F2);
    escribir(ventana->ETercero, q("860002964"));
    asentar();
    documento("000002");
    tecla(Qt::Key_F2);
    // Escape asks whether to cancel; No keeps the typed line.
    tecla(Qt::Key_Escape);
    // Closing asks again; No keeps the window visible and its line.
    ventana->close();
    asentar();
    contestador.stop();
    EXPECT_EQ(vistos,
              (QStringList{q("Se encontró un comprobante previo que no está correctamente "
                             "registrado. Desea Eliminarlo o Recuperarlo?"),
                           q("Clases de egreso"), q("El monto del egreso no puede ser cero."),
                           q("Si cancela ahora perderá los datos no grabados, continuar?"),
                           q("Perderá los items previamente digitados, Continuar?")}));
    // Abort on the first question deleted the unfinished disbursement, and nothing was saved
    // afterwards.
    EXPECT_EQ(valor(q("select count(*) from egresos")), q("0"));
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->CEgresodetalle->recordCount(), 1);
}

// "Egresos" of the main window opens the disbursement as a child window, ready for keys.
TEST_F(EgresosTest, OpensFromTheMainWindow) {
    // Against a server the ADMIN login must exist first.
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
    }
    // The arguments a login would give: entry mode, user, company, encoded password and connection
    // string.
    auto principal = std::make_unique<Tfprincipal>(
        QStringList{q("ENTRADA"), q("ADMIN"), q("empresa1"),
                    clave_a_argumento(cifrar_clave(QByteArray("admin"))),
                    TestTarget::connectionString(dataDir())});
    // The global main window is set for code that looks it up, and is cleared again after the
    // window is destroyed.
    fprincipal = principal.get();
    // Registers the cash entries, among them "crear_egreso".
    registrar_caja(principal->entradas());
    ASSERT_EQ(principal->ingresar(), Tfprincipal::Ingreso::Ingresado) << textos().toStdString();
    principal->resize(1100, 760);
    principal->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    // The window is opened through the main window's entries, as the menu does, and must come back
    // as a Tfegresos.
    auto *w = qobject_cast<Tfegresos *>(principal->entradas().ejecutar(q("crear_egreso")));
    ASSERT_TRUE(w) << textos().toStdString();
    asentar();
    EXPECT_EQ(w->windowTitle(), q("Egresos"));
    // It opens as the active child of the MDI area, with the focus on the third party field.
    EXPECT_EQ(principal->mdi()->activeSubWindow()->widget(), w);
    EXPECT_EQ(QApplication::focusWidget(), w->ETercero);
    escribir(w->ETercero, q("860002964"));
    asentar();
    EXPECT_TRUE(w->PDocumentos->isVisible());
    // Destroying the main window takes the child with it, before the global pointer is cleared.
    principal.reset();
    fprincipal = nullptr;
}

} // namespace
