/*
 * Widget tests for the cash windows: the movement by register, the documents held in cash, the
 * balance recheck and their opening from the main window. VentanasCajaTest builds on
 * ModulosConectadosTest, fixes the current month's first and last day in SetUp, seeds movement
 * through the Caja helper and writes configuration rows before a window is shown. Each window is
 * shown and waited on until active, because keys go to whatever widget has focus. Messages the
 * windows raise are checked through dialogos, and most tests end by requiring that none appeared.
 */
#include "cash/chequeosaldos.h"
#include "cash/dmcja.h"
#include "cash/docencaja.h"
#include "cash/graficasaldo.h"
#include "cash/movcaja.h"
#include "cash/ventanascaja.h"
#include "clave.h"
#include "db/clientdataset.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "posicion.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/gridmenu.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Deferred deletes are flushed before other events, so a window closed with deleteLater is really
// gone when a QPointer or the active subwindow is checked next.
void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Uses the same grouping-and-two-decimals pattern as the windows' amount edits, so expected texts
// compare as strings.
QString formato(const Currency &monto) {
    return monto.format(q("#,##0.00"));
}

class VentanasCajaTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A fatal failure in the base setup leaves the dates unset and ends SetUp here.
        if (HasFatalFailure())
            return;
        const QDate hoy = QDate::currentDate();
        // primero and ultimo bound the current month, so a day-30 month gives ultimo on day 30;
        // movement dated on either end falls inside a monthly window's range.
        primero = QDate(hoy.year(), hoy.month(), 1);
        ultimo = QDate(hoy.year(), hoy.month(), hoy.daysInMonth());
    }
    void TearDown() override {
        // The main window and its subwindows are destroyed before the base teardown runs, and
        // fprincipal is cleared so it does not point at the freed window.
        principal.reset();
        fprincipal = nullptr;
        ModulosTest::TearDown();
    }
    void configurar(const char *propiedad, const char *valor) {
        // Updates the row by property name; a property with no row is left unchanged, because the
        // update touches zero rows.
        fdm->Talmera.execute(q("update configuracion set conf_valor = :valor where "
                               "conf_propiedad = :propiedad"),
                             {{q("valor"), q(valor)}, {q("propiedad"), q(propiedad)}});
    }
    // A receipt in cash of register 1 and a disbursement in cash from it, on both ends of the
    // current month.
    void movimiento_del_mes() {
        // Within the month, register 1 changes by 120000 - 20000 + 35000.50 = 135000.50.
        caja.registre(61, 500, 1, primero, "000010", "FERRETERIA EL TORNILLO");
        caja.entre(61, 500, 1, 1, "", "120000");
        caja.registre(62, 501, 1, primero, "000020", "PAPELERIA CENTRAL");
        caja.saque_efectivo(62, 501, 1, "20000");
        caja.registre(61, 502, 1, ultimo, "000011", "FERRETERIA EL TORNILLO");
        caja.entre(61, 502, 1, 1, "", "35000.50");
    }
    template <typename W> std::unique_ptr<W> mostrar() {
        auto w = std::make_unique<W>();
        w->show();
        // EXPECT rather than ASSERT, so a slow activation is reported but the caller still gets
        // the window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Sends to the focus widget, so the target window must be active and the right child focused.
    static void tecla(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Signs in through the main window as the launcher would, with the cash windows.
    void ingresar() {
        // In server mode the ADMIN user must exist on the server before the sign-in below can use
        // its password.
        if (TestTarget::serverMode()) {
            db::Connection admin;
            attachCompany(admin);
            DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
        }
        principal = std::make_unique<Tfprincipal>(
            QStringList{q("ENTRADA"), q("ADMIN"), q("empresa1"),
                        clave_a_argumento(cifrar_clave(QByteArray("admin"))),
                        TestTarget::connectionString(dataDir())});
        fprincipal = principal.get();
        // The cash windows are registered before signing in, so sign-in can open the one its
        // configuration asks for.
        registrar_caja(principal->entradas());
        // The dialog texts explain a refused sign-in; since this assert only leaves the helper,
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(principal->ingresar(), Tfprincipal::Ingreso::Ingresado)
            << dialogos->texts().join(q(" | ")).toStdString();
        principal->resize(1100, 760);
        principal->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    }
    QWidget *activa() {
        QMdiSubWindow *sub = principal->mdi()->activeSubWindow();
        // Null when no subwindow is active.
        return sub ? sub->widget() : nullptr;
    }

    Caja caja;
    QDate primero, ultimo;
    std::unique_ptr<Tfprincipal> principal;
};

// Only "DIARIA" opens on today; any other value, including lowercase "diaria", opens on the whole
// month.
TEST_F(VentanasCajaTest, MovementOpensOnTodayOrOnTheMonth) {
    const QDate hoy = QDate::currentDate();
    struct Caso {
        const char *valor;
        QDate desde, hasta;
    } casos[] = {
        {"DIARIA", hoy, hoy},
        {"MENSUAL", primero, ultimo},
        {"diaria", primero, ultimo},
    };
    // Each window is destroyed when its unique_ptr leaves the loop body, before the next setting
    // is written.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        configurar("CONSULTA DE MOVIMIENTOS MENSUAL O DIARIA", c.valor);
        auto w = mostrar<Tfmovcaja>();
        EXPECT_EQ(w->EDesde->date(), c.desde);
        EXPECT_EQ(w->EHasta->date(), c.hasta);
        EXPECT_EQ(w->CBCaja->code(), q("1"));
        EXPECT_EQ(w->menu->printTitle, q("Movimiento por caja"));
    }
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

TEST_F(VentanasCajaTest, MovementFollowsRegisterAndDatesFromItsOpeningBalance) {
    configurar("CONSULTA DE MOVIMIENTOS MENSUAL O DIARIA", "MENSUAL");
    movimiento_del_mes();
    auto w = mostrar<Tfmovcaja>();
    db::ClientDataSet &ds = *w->CMovcaja;
    EXPECT_EQ(w->ESaldoInicial->text(), formato(caja.total(1, primero)));
    auto saldos = [&] {
        QStringList filas;
        for (int i = 0; i < ds.recordCount(); ++i)
            filas << ds.valueAt(i, ds.field(q("NUMERO")).index()).toString() + q(":") +
                         formato(ds.valueAt(i, ds.field(q("SALDO")).index()).toCurrency());
        return filas;
    };
    const Currency inicial = caja.total(1, primero);
    // Line by line from the opening balance.
    Currency saldo = inicial;
    // Each SALDO must equal the previous one plus DEBITO minus CREDITO, starting from the opening
    // balance; the last must equal the total for the day after ultimo, which includes the whole
    // last day.
    for (int i = 0; i < ds.recordCount(); ++i) {
        saldo += ds.valueAt(i, ds.field(q("DEBITO")).index()).toCurrency() -
                 ds.valueAt(i, ds.field(q("CREDITO")).index()).toCurrency();
        EXPECT_EQ(ds.valueAt(i, ds.field(q("SALDO")).index()).toCurrency(), saldo);
    }
    EXPECT_EQ(saldo, caja.total(1, ultimo.addDays(1)));
    // Walking back from the month's total T: 000011 shows T, 000020 shows T - 35000.50, 000010
    // shows T - 35000.50 + 20000. endsWith allows for rows before them, such as the opening
    // balance.
    EXPECT_TRUE(saldos().join(q(" ")).endsWith(
        q("000010:%1 000020:%2 000011:%3")
            .arg(formato(caja.total(1, ultimo.addDays(1)) - money("35000.50") + money("20000")),
                 formato(caja.total(1, ultimo.addDays(1)) - money("35000.50")),
                 formato(caja.total(1, ultimo.addDays(1))))))
        << saldos().join(q(" ")).toStdString();
    EXPECT_TRUE(w->grafica->isVisible());

    // "Hasta:" re-reads the movement; "Desde:" the opening balance too.
    w->EHasta->setDate(primero);
    // With Hasta on the first day, the receipt dated on the last day drops out.
    EXPECT_FALSE(saldos().join(q(" ")).contains(q("000011")));
    w->EHasta->setDate(ultimo);
    w->EDesde->setDate(ultimo);
    EXPECT_EQ(saldos(), QStringList{q("000011:") + formato(caja.total(1, ultimo.addDays(1)))});
    EXPECT_EQ(w->ESaldoInicial->text(), formato(caja.total(1, ultimo)));

    // F2 reads again what others saved meanwhile.
    w->EDesde->setDate(primero);
    // The count is taken before a new 1000 disbursement is saved outside the window, so F2 must
    // show exactly one more row.
    const int filas = ds.recordCount();
    caja.registre(62, 503, 1, ultimo, "000021");
    caja.saque_efectivo(62, 503, 1, "1000");
    tecla(Qt::Key_F2);
    EXPECT_EQ(ds.recordCount(), filas + 1);

    // Another register, and a month without cash movement: no plot.
    w->CBCaja->setCode(q("2"));
    // Emitting codeChosen after setCode reproduces a user's pick of register 2.
    emit w->CBCaja->codeChosen(q("2"));
    EXPECT_FALSE(saldos().join(q(" ")).contains(q("000010")));
    w->EDesde->setDate(ultimo.addDays(1));
    w->EHasta->setDate(ultimo.addDays(20));
    EXPECT_TRUE(ds.isEmpty());
    // With nothing in range, the grid is empty and the opening balance is register 2's total after
    // the month.
    EXPECT_EQ(w->ESaldoInicial->text(), formato(caja.total(2, ultimo.addDays(1))));
    EXPECT_FALSE(w->grafica->isVisible());
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

// The sign-in setting and the button open the window; F4 opens the consultation of
// the row's document (the test's stand-in for receipts), and says so while it is not built.
TEST_F(VentanasCajaTest, MovementOpensFromTheMainWindowAndConsultsItsDocuments) {
    configurar("CONSULTA DE MOVIMIENTOS MENSUAL O DIARIA", "MENSUAL");
    configurar("MOSTRAR EL MOVIMIENTO POR CAJA AL ENTRAR AL MODULO", "SI");
    movimiento_del_mes();
    caja.registre(63, 503, 1, primero, "000030");
    caja.saque_efectivo(63, 503, 1, "100");
    // Gives register 1 an opening-balance row, which is found later by TIPOID 0.
    fdm->Talmera.execute(q("execute procedure caja_saldo_inicial(1, :fecha, 1000)"),
                         {{q("fecha"), primero}});
    ASSERT_NO_FATAL_FAILURE(ingresar());
    // A QPointer becomes null once Escape closes and deletes the window, which is checked at the
    // end.
    QPointer<Tfmovcaja> w = qobject_cast<Tfmovcaja *>(activa());
    ASSERT_TRUE(w) << "not opened at sign-in";
    QString consultado;
    // The factory takes the id that F4 left in fdmcja->id_encontrado[61] and clears it, then
    // returns a plain widget named so the test can recognize it. F4 on 000011 must hand over 502,
    // the document registered for that number.
    principal->entradas().registrar_ventana(q("consulta_recicaja"), [&](QWidget *parent) {
        consultado = fdmcja->id_encontrado[61];
        fdmcja->id_encontrado[61].clear();
        auto *v = new QWidget(parent);
        v->setObjectName(q("consulta_recicaja"));
        return v;
    });

    db::ClientDataSet &ds = *w->CMovcaja;
    ASSERT_TRUE(ds.locate(q("NUMERO"), q("000011")));
    // The grid must have focus for F4 to reach it.
    w->DBGrid1->view()->setFocus();
    tecla(Qt::Key_F4);
    EXPECT_EQ(consultado, q("502"));
    ASSERT_TRUE(activa());
    EXPECT_EQ(activa()->objectName(), q("consulta_recicaja"));
    ventanas::cerrar(activa());
    // The consultation is deleted before checking that the movement window is active again.
    asentar();
    ASSERT_EQ(activa(), w.data());

    // The disbursement's consultation finds no stored disbursement behind the movement row: it
    // says so and nothing opens.
    dialogos->calls.clear();
    ASSERT_TRUE(ds.locate(q("NUMERO"), q("000020")));
    w->DBGrid1->view()->setFocus();
    tecla(Qt::Key_F4);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("No se encontró el comprobante de egreso solicitado.")});
    EXPECT_EQ(activa(), w.data());
    EXPECT_TRUE(fdmcja->id_encontrado[62].isEmpty());
    // The same for the document exchange's consultation.
    dialogos->calls.clear();
    ASSERT_TRUE(ds.locate(q("NUMERO"), q("000030")));
    // The grid still has focus from the previous F4.
    tecla(Qt::Key_F4);
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró el cambio de documentos.")});
    EXPECT_EQ(activa(), w.data());
    EXPECT_TRUE(fdmcja->id_encontrado[63].isEmpty());
    // The opening balance is no document.
    ASSERT_TRUE(ds.locate(q("TIPOID"), 0));
    dialogos->calls.clear();
    tecla(Qt::Key_F4);
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_EQ(activa(), w.data());
    tecla(Qt::Key_Escape);
    asentar();
    EXPECT_FALSE(w);

    principal->SBMovimiento->click();
    EXPECT_TRUE(qobject_cast<Tfmovcaja *>(activa()));
}

TEST_F(VentanasCajaTest, DocumentsInCashListWhatIsHeldAndHandTheChoiceBack) {
    // Register 2 receives forms 1 to 5, and the card document V-2 is later taken out, so it holds
    // CH-1, V-1 and T-9, worth 70000 + 15000 + 1000 = 86000 besides cash.
    caja.registre(61, 600, 2, primero);
    caja.entre(61, 600, 2, 1, "", "50000", primero);
    caja.entre(61, 600, 2, 2, "CH-1", "70000", primero);
    caja.entre(61, 600, 2, 3, "V-1", "15000", primero, "MC", "4511");
    caja.entre(61, 600, 2, 4, "V-2", "25000.25", primero, "VI", "4999");
    caja.registre(62, 601, 2, primero);
    caja.saque(62, 601, 2, 4, "V-2", "VI", "4999");
    caja.entre(61, 600, 2, 5, "T-9", "1000", primero, "01", "77");
    // Form 2 is paid with a card here: card mode lists it with the other card forms.
    fdm->Talmera.execute(q("update formas_pago set fopa_tarjeta = 'VIS' where fopa_id = 2"));

    // Tomorrow's date includes everything saved today.
    const Currency efectivo = caja.efectivo(2, QDate::currentDate().addDays(1));
    struct Caso {
        const char *modo;
        QStringList numeros;
        bool totales;
    } casos[] = {
        {"", {q("CH-1"), q("T-9"), q("V-1")}, true},
        {"3", {q("CH-1"), q("V-1")}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modo);
        fdm->fopa_docpago_sel = q(c.modo);
        fdm->caja_docpago = q("2");
        auto w = mostrar<Tfdocencaja>();
        // The window consumes its inputs, clearing them when it opens.
        EXPECT_TRUE(fdm->fopa_docpago_sel.isEmpty());
        EXPECT_TRUE(fdm->caja_docpago.isEmpty());
        EXPECT_EQ(w->CBCaja->code(), q("2"));
        EXPECT_EQ(w->CBCaja->isEnabled(), c.totales);
        EXPECT_EQ(w->PTotales->isVisible(), c.totales);
        db::ClientDataSet &ds = *w->CDocumentos;
        QStringList numeros;
        for (int i = 0; i < ds.recordCount(); ++i)
            numeros << ds.valueAt(i, ds.field(q("DPCA_NUMERO")).index()).toString();
        numeros.sort();
        EXPECT_EQ(numeros, c.numeros);
        EXPECT_EQ(w->EEfectivo->text(), formato(efectivo));
        if (c.totales) {
            EXPECT_EQ(w->ETotal->text(), formato(efectivo + money("86000")));
        }
        EXPECT_EQ(w->size(), QSize(565, 257));

        ASSERT_TRUE(ds.locate(q("DPCA_NUMERO"), q("V-1")));
        // Return hands the chosen row back through the selection fields and hides the window.
        tecla(Qt::Key_Return);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(fdm->fopa_docpago_sel, q("3"));
        EXPECT_EQ(fdm->banco_docpago_sel, q("MC"));
        EXPECT_EQ(fdm->cuenta_docpago_sel, q("4511"));
        EXPECT_EQ(fdm->numero_docpago_sel, q("V-1"));
        // Cleared so the next case starts with no mode.
        fdm->fopa_docpago_sel.clear();
    }

    // A register holding nothing: the total is its cash.
    fdm->caja_docpago = q("3");
    auto w = mostrar<Tfdocencaja>();
    EXPECT_TRUE(w->CDocumentos->isEmpty());
    EXPECT_EQ(w->ETotal->text(), w->EEfectivo->text());
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(fdm->numero_docpago_sel == q("V-1"));
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

TEST_F(VentanasCajaTest, RecalculationSaysWhatItDidAndReportsFailures) {
    movimiento_del_mes();
    // Zeroed daily nets make the stored total differ from one walked over the movements.
    fdm->Talmera.execute(q("update saldos_caja_dia set sacd_neto = 0 where caja_id = 1"));

    // A balance row held by another user's unfinished save.
    db::Connection otro;
    attachCompany(otro);
    {
        db::Transaction bloqueo(otro);
        // This transaction holds register 2's monthly rows, and the short lock timeout makes the
        // recalculation fail instead of waiting.
        bloqueo.execute(q("update saldos_caja_mes set sacm_neto = sacm_neto where caja_id = 2"));
        fdm->Talmera.setLockTimeout(1);
        auto w = mostrar<Tfchequeosaldos>();
        // The failure keeps the window open, shows no notice and raises a single error dialog;
        // rolling back then releases the rows.
        EXPECT_FALSE(w->SBRecalcularClick());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->PAviso->isVisible());
        ASSERT_EQ(dialogos->calls.size(), 1u);
        EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Error);
        bloqueo.rollback();
    }
    EXPECT_NE(caja.total(1, ultimo), caja.total_recorrido(1, ultimo));

    dialogos->calls.clear();
    auto w = mostrar<Tfchequeosaldos>();
    // F5 recalculates, closes the window and reports three registers and the corrections made.
    tecla(Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Information);
    EXPECT_TRUE(dialogos->calls[0].text.startsWith(q("Saldos recalculados: 3 cajas y ")));
    EXPECT_TRUE(dialogos->calls[0].text.contains(q("Se corrigieron ")));
    EXPECT_EQ(caja.total(1, ultimo), caja.total_recorrido(1, ultimo));

    dialogos->calls.clear();
    auto otra = mostrar<Tfchequeosaldos>();
    tecla(Qt::Key_F5);
    // A second run finds nothing to correct and says the balances were right.
    EXPECT_TRUE(dialogos->texts().join(q("")).endsWith(q("Los saldos estaban correctos.")));
}

} // namespace
