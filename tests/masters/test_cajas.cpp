/*
 * Tests for the register master windows: creating a register, changing one, adding a cashier from
 * the register window, and how windows opened from the main window take activation, focus and
 * keys. Some tests build a register window on its own with crear_caja; the others first sign in
 * through the main window with ingresar. Signing in fills the fixture's ventana and the global
 * fprincipal, and registers the master routines that menu items, panel buttons and ejecutar look
 * up. Every check on messages reads the scripted dialogs in dialogos, and asentar runs after each
 * key or click so that closed windows are gone before the QPointer checks.
 */
#include "clave.h"
#include "dm.h"
#include "masters/caja.h"
#include "masters/cajeros.h"
#include "masters/maestros.h"
#include "masters/modcaja.h"
#include "masters/nvacaja.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Lets queued work run and frees the windows closed so far.
void asentar() {
    // Deferred deletes are sent before the general pass, so a window closed with WA_DeleteOnClose
    // is destroyed here and a QPointer to it reads null in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class CajasTest : public ModulosConectadosTest {
protected:
    void TearDown() override {
        // The main window is destroyed while fprincipal still points to it, and only then is the
        // global cleared and the base teardown run.
        ventana.reset();
        fprincipal = nullptr;
        ModulosTest::TearDown();
    }

    // Signs in through the main window as the launcher would, with the master windows.
    void ingresar() {
        // In server mode the ADMIN user with password "admin" has to exist on the server, because
        // the sign-in below passes those credentials.
        if (TestTarget::serverMode()) {
            db::Connection admin;
            attachCompany(admin);
            DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
        }
        // The arguments follow the launcher's order: mode, user, company, encrypted password,
        // connection string.
        ventana = std::make_unique<Tfprincipal>(
            QStringList{q("ENTRADA"), q("ADMIN"), q("empresa1"),
                        clave_a_argumento(cifrar_clave(QByteArray("admin"))),
                        TestTarget::connectionString(dataDir())});
        fprincipal = ventana.get();
        ASSERT_EQ(ventana->ingresar(), Tfprincipal::Ingreso::Ingresado)
            << dialogos->texts().join(q(" | ")).toStdString();
        // Without this, ejecutar("crear_cajas") and the controls found by their "rutina" property
        // would have no master routine to run.
        registrar_maestros(ventana->entradas());
        ventana->resize(1100, 760);
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        // Drops whatever the sign-in showed, so each test sees only its own dialogs.
        dialogos->calls.clear();
    }

    // A register window shown by itself, active so that focus moves as typed.
    std::unique_ptr<Tfnvacaja> crear_caja() {
        auto w = std::make_unique<Tfnvacaja>();
        w->show();
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // The control of the main window bound to a routine: a menu item or a panel button.
    template <typename Control> Control *control(const char *rutina) {
        // Takes the first child whose "rutina" property matches; when none does, it records a
        // failure and returns nullptr.
        for (Control *c : ventana->findChildren<Control *>())
            if (c->property("rutina").toString() == q(rutina))
                return c;
        ADD_FAILURE() << "no control for " << rutina;
        return nullptr;
    }
    QWidget *activa() {
        QMdiSubWindow *sub = ventana->mdi()->activeSubWindow();
        // Null when no subwindow of the MDI area is active.
        return sub ? sub->widget() : nullptr;
    }
    // The focus sits inside `w`, where a key reaches its key table.
    static bool foco_en(QWidget *w) {
        QWidget *foco = QApplication::focusWidget();
        // True when the focus is w itself or one of its descendants; false when either pointer is
        // null.
        return w && foco && (foco == w || w->isAncestorOf(foco));
    }

    int cajas(const char *condicion) {
        // The condition is appended to the SQL as written, so cajas("caja_id = 9") counts the rows
        // with id 9.
        return fdm->Talmera
            .queryValue(q("select count(*) from cajas where ") + QString::fromUtf8(condicion))
            .toInt();
    }

    std::unique_ptr<Tfprincipal> ventana;
};

TEST_F(CajasTest, NewRegisterNeedsCodeAndCashier) {
    const QString falta = q("Debe indicar el código de caja y el cajero.");
    struct Caso {
        const char *codigo;
        int cajero; // 0: none chosen
        bool grabada;
    };
    // Only the third case has both a code and a cashier. The first two must show the message, keep
    // the window open and save nothing.
    const Caso casos[] = {
        {"", 4, false},
        {"9", 0, false},
        {"9", 4, true},
    };
    for (const Caso &c : casos) {
        // Labels any failure with the case, for example "9/0".
        SCOPED_TRACE(std::string(c.codigo) + "/" + std::to_string(c.cajero));
        dialogos->calls.clear();
        auto w = crear_caja();
        escribir(w->ECAJA_ID, q(c.codigo));
        escribir(w->ECAJA_NOMBRE, q("CAJA BODEGA"));
        if (c.cajero)
            w->CCajas->field(q("CAJE_ID")).setValue(c.cajero);
        QTest::keyClick(w.get(), Qt::Key_F2);
        asentar();
        EXPECT_EQ(dialogos->shown(falta), !c.grabada)
            << dialogos->texts().join(q(" | ")).toStdString();
        EXPECT_EQ(w->isVisible(), !c.grabada);
        // The count is by name, so the cases before it must leave no row named CAJA BODEGA behind.
        EXPECT_EQ(cajas("caja_nombre = 'CAJA BODEGA'"), c.grabada ? 1 : 0);
    }
}

TEST_F(CajasTest, UnresolvedAccountSearchIsNeverSaved) {
    auto w = crear_caja();
    escribir(w->ECAJA_ID, q("9"));
    escribir(w->ECAJA_NOMBRE, q("CAJA BODEGA"));
    w->CCajas->field(q("CAJE_ID")).setValue(4);

    // The accounts picker opens on the digits and is cancelled: the search stays in the edit.
    dialogos->modalResults.push_back(0);
    escribir(w->ECAJA_CUENTA, q("?123"));
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Modal);
    EXPECT_EQ(w->ECAJA_CUENTA->text(), q("?123"));
    EXPECT_TRUE(w->CCajas->field(q("CAJA_CUENTA")).isNull());

    dialogos->calls.clear();
    QTest::keyClick(w.get(), Qt::Key_F2);
    asentar();
    ASSERT_EQ(dialogos->calls.size(), 1u) << dialogos->texts().join(q(" | ")).toStdString();
    // The refusal quotes the unresolved search text.
    EXPECT_TRUE(dialogos->calls[0].text.contains(q("?123")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cajas("caja_id = 9"), 0);

    // Emptied, the register goes without an account.
    escribir(w->ECAJA_CUENTA, QString());
    QTest::keyClick(w.get(), Qt::Key_F2);
    asentar();
    EXPECT_FALSE(w->isVisible()) << dialogos->texts().join(q(" | ")).toStdString();
    // The save keeps the cashier set earlier and stores no account.
    EXPECT_EQ(cajas("caja_id = 9 and caja_cuenta is null and caje_id = 4"), 1);
}

TEST_F(CajasTest, CashierAddedFromTheRegisterWindowIsOffered) {
    ASSERT_NO_FATAL_FAILURE(ingresar());
    // ejecutar returns the window the routine opened; the QPointer follows its deletion.
    QPointer<QWidget> abierta = ventana->entradas().ejecutar(q("crear_cajas"));
    auto *caja = qobject_cast<Tfnvacaja *>(abierta.data());
    ASSERT_TRUE(caja);
    // -1 means the cashier is not offered yet.
    EXPECT_EQ(caja->CBCAJE_ID->findText(q("RAFAEL ORDUZ")), -1);

    caja->SBCajeros->click();
    asentar();
    QPointer<Tfcajeros> cajeros = ventana->mdi()->findChild<Tfcajeros *>();
    ASSERT_TRUE(cajeros);
    EXPECT_EQ(ventana->mdi()->activeSubWindow()->widget(), cajeros.data());
    cajeros->navigator()->press(DataNavigator::Insert);
    cajeros->CCajeros->field(q("CAJE_ID")).setValue(9);
    cajeros->CCajeros->field(q("CAJE_NOMBRE")).setValue(q("RAFAEL ORDUZ"));
    cajeros->button(q("F2: Grabar"))->click();
    asentar();
    // A null QPointer means the cashiers window closed itself after saving and was deleted.
    EXPECT_FALSE(cajeros);
    EXPECT_GE(caja->CBCAJE_ID->findText(q("RAFAEL ORDUZ")), 0);

    // Cashiers added elsewhere show when the window is active again.
    fdm->Talmera.execute(q("insert into cajeros (caje_id, caje_nombre) values (10, 'OTRO')"));
    // The register window sits inside an MDI subwindow, which is its parent.
    QMdiSubWindow *marco = qobject_cast<QMdiSubWindow *>(caja->parentWidget());
    ASSERT_TRUE(marco);
    // Opening the list moves activation away, so setting marco active again is a real
    // reactivation.
    ventana->entradas().ejecutar(q("buscar_cajas"));
    asentar();
    EXPECT_NE(ventana->mdi()->activeSubWindow(), marco);
    ventana->mdi()->setActiveSubWindow(marco);
    asentar();
    EXPECT_GE(caja->CBCAJE_ID->findText(q("OTRO")), 0);
}

TEST_F(CajasTest, ModifyWindowEditsTheChosenRegister) {
    struct Caso {
        const char *caja;
        bool encontrada;
    };
    // Register 2 exists as CAJA MENOR; 99 and the empty code find nothing.
    for (const Caso &c : {Caso{"2", true}, Caso{"99", false}, Caso{"", false}}) {
        SCOPED_TRACE(c.caja);
        dialogos->calls.clear();
        // Allocated raw because WA_DeleteOnClose makes the window delete itself; the QPointer
        // observes that.
        auto *w = new Tfmodcaja(q(c.caja));
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<Tfmodcaja> ventana_mod(w);
        w->show();
        asentar(); // a register not found closes its window at once
        EXPECT_EQ(dialogos->shown(q("Caja no encontrada.")), !c.encontrada);
        if (!c.encontrada) {
            // A second pass, so the deletion queued by the window's own close also runs before the
            // pointer is checked.
            asentar();
            EXPECT_FALSE(ventana_mod);
            continue;
        }
        ASSERT_TRUE(ventana_mod);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->ECAJA_NOMBRE->text(), q("CAJA MENOR"));
        escribir(w->ECAJA_NOMBRE, q("CAJA MENOR PRINCIPAL"));
        QTest::keyClick(w, Qt::Key_F2);
        asentar();
        EXPECT_FALSE(ventana_mod);
        // The cashier is checked as well, so the save must change only the name.
        EXPECT_EQ(cajas("caja_id = 2 and caja_nombre = 'CAJA MENOR PRINCIPAL' and caje_id = 2"), 1);
    }
}

// A window opened from a menu item or a panel button is active with the focus inside, so its
// keys act at once without a click.
TEST_F(CajasTest, WindowsOpenWithTheFocusInsideAndTheirKeysAct) {
    ASSERT_NO_FATAL_FAILURE(ingresar());
    // Each case opens a window one way and names the objectName the active window must have.
    const struct {
        const char *como;
        std::function<void()> abrir;
        const char *nombre;
    } casos[] = {
        {"menu item", [this] { control<QAction>("cajeros")->trigger(); }, "fcajeros"},
        {"panel button",
         [this] { QTest::mouseClick(control<QPushButton>("buscar_cajas"), Qt::LeftButton); },
         "fcaja"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.como);
        caso.abrir();
        QPointer<QWidget> w = activa();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), q(caso.nombre));
        EXPECT_TRUE(foco_en(w)) << (QApplication::focusWidget()
                                        ? QApplication::focusWidget()->metaObject()->className()
                                        : "no focus");
        // The key goes to the focus widget, not to the window, so Escape only closes it if the
        // focus really is inside.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        asentar();
        EXPECT_FALSE(w);
    }
    // Neither opening nor closing may show any dialog.
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

// "Cajeros" opened from "Crear caja" opened from "Cajas": closing each gives the activation, and
// the keys, back to the window it came from.
TEST_F(CajasTest, ClosingANestedWindowActivatesItsOpener) {
    ASSERT_NO_FATAL_FAILURE(ingresar());
    QTest::mouseClick(control<QPushButton>("buscar_cajas"), Qt::LeftButton);
    QPointer<QWidget> lista = activa();
    ASSERT_TRUE(lista);
    // F5 in the list opens the new register window as the active subwindow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QPointer<Tfnvacaja> ficha = qobject_cast<Tfnvacaja *>(activa());
    ASSERT_TRUE(ficha);
    EXPECT_TRUE(foco_en(ficha));
    ficha->SBCajeros->click();
    QPointer<QWidget> cajeros = activa();
    ASSERT_TRUE(cajeros);
    EXPECT_EQ(cajeros->objectName(), q("fcajeros"));

    // Escape from the cashiers window must hand activation and focus back to the register window,
    // not to the list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    asentar();
    EXPECT_FALSE(cajeros);
    EXPECT_EQ(activa(), ficha.data());
    EXPECT_TRUE(foco_en(ficha));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    asentar();
    EXPECT_FALSE(ficha);
    EXPECT_EQ(activa(), lista.data());
    EXPECT_TRUE(foco_en(lista));
}

// Coming back from the register opened with F4, the list is still on that register.
TEST_F(CajasTest, ListKeepsItsRowAfterTheModifyWindow) {
    ASSERT_NO_FATAL_FAILURE(ingresar());
    QTest::mouseClick(control<QPushButton>("buscar_cajas"), Qt::LeftButton);
    QPointer<Tfcaja> lista = qobject_cast<Tfcaja *>(activa());
    ASSERT_TRUE(lista);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The register is remembered by its CAJA_ID, so the check after returning does not rely on the
    // row number.
    ASSERT_EQ(lista->CCajas->recNo(), 1);
    const QString elegida = lista->CCajas->field(q("CAJA_ID")).asString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QPointer<Tfmodcaja> ficha = qobject_cast<Tfmodcaja *>(activa());
    ASSERT_TRUE(ficha);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    asentar();
    EXPECT_FALSE(ficha);
    EXPECT_EQ(activa(), lista.data());
    EXPECT_EQ(lista->CCajas->field(q("CAJA_ID")).asString(), elegida);
}

// "Salir" with a grid edited and not saved asks; No keeps the program and the edit.
TEST_F(CajasTest, SalirAsksBeforeDroppingUnsavedEdits) {
    ASSERT_NO_FATAL_FAILURE(ingresar());
    control<QAction>("cajeros")->trigger();
    QPointer<Tfcajeros> w = qobject_cast<Tfcajeros *>(activa());
    ASSERT_TRUE(w);
    DataSetModel *m = w->grid()->model();
    ASSERT_GT(m->rowCount(), 0);
    // Edits column 1 of the first row through the model, leaving the cashiers dataset with an
    // unsaved change.
    ASSERT_TRUE(m->setData(m->index(0, 1), q("NOMBRE NUEVO"), Qt::EditRole));
    const QString pregunta = q("Hay cambios sin guardar en Cajeros. ¿Desea salir sin guardarlos?");

    dialogos->confirmAnswers = {false};
    // Ctrl+S triggers "Salir"; the scripted No must keep both the program and the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    asentar();
    EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
    EXPECT_TRUE(ventana->isVisible());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CCajeros->field(q("CAJE_NOMBRE")).asString(), q("NOMBRE NUEVO"));

    dialogos->calls.clear();
    dialogos->confirmAnswers = {true};
    // Closing the main window asks the same question; answering yes closes it and drops the edit
    // unsaved.
    ventana->close();
    asentar();
    EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_FALSE(w);
    EXPECT_EQ(fdm->Talmera
                  .queryValue(q("select count(*) from cajeros where caje_nombre = 'NOMBRE NUEVO'"))
                  .toInt(),
              0);
}

// A letter in a number field is refused with a message naming the field, never dropped silently.
TEST_F(CajasTest, LettersInANumberFieldAreRefusedNamingTheField) {
    auto w = crear_caja();
    // The letter makes the whole text invalid, so the field stays null.
    escribir(w->ECAJA_ID, q("x9"));
    EXPECT_EQ(dialogos->texts(), QStringList{q("'x9' no es un valor válido para el campo Código")});
    EXPECT_TRUE(w->CCajas->field(q("CAJA_ID")).isNull());
    dialogos->calls.clear();
    escribir(w->ECAJA_ID, q("12"));
    // Valid digits show no message and are stored as an integer.
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(w->CCajas->field(q("CAJA_ID")).asInteger(), 12);
}

} // namespace
