/*
 * Drives the chart-of-accounts windows against the connected demo company: the account list, the
 * new and modify forms, the standard chart and the project-centre window. Each test seeds or frees
 * rows with plain SQL, opens a window, acts through keys, clicks or edits, and then compares what
 * `dialogos` recorded with what the tables hold. Confirmations are answered from
 * `dialogos->confirmAnswers` in queue order. Windows opened modally are driven from inside by an
 * `onModal` handler that returns the dialog's result. A selected account reaches a window through
 * `fdmcnt->busqueda_sel` or `cuenta_sel`, which the tests expect the window to clear once read.
 */
#include "accounting/centros.h"
#include "accounting/cuentas.h"
#include "accounting/dmcnt.h"
#include "accounting/formacuenta.h"
#include "accounting/modcuenta.h"
#include "accounting/nvacuenta.h"
#include "accounting/puc.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "panelbusqueda.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture on the connected base that adds SQL helpers and runs each test as administrator, so
// access checks pass unless a test turns that off.
class CuentasTest : public ModulosConectadosTest {
protected:
    // A gtest fatal assertion returns only from the function that failed, so the base result is
    // checked here before fdm is touched.
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
    }
    // Runs a statement on the company connection with named parameters such as ":c".
    void sql(const char *texto, const db::Params &params = {}) {
        fdm->Talmera.execute(q(texto), params);
    }
    // Reads the first column of the first row as text, which is why counts are compared with "0"
    // and "1".
    QString valor(const char *texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(q(texto), params).toString();
    }
    // Accounts whose flag for third parties is "S", in code order.
    QStringList conTerceros() {
        db::ClientDataSet ds(nullptr, q("CTerceros"));
        ds.setConnection(&fdm->Talmera);
        ds.setCommandText(q("select cuen_cod from cuentas where cuen_tercero = 'S' "
                            "order by cuen_cod"));
        ds.open();
        ds.fetchAll();
        QStringList codigos;
        for (int i = 0; i < ds.recordCount(); ++i)
            codigos << ds.valueAt(i, 0).toString();
        return codigos;
    }
    // Types a code into an edit and finishes it, as leaving the edit would.
    static void escribir(QLineEdit *edit, const char *texto) {
        edit->setText(q(texto));
        // setText does not emit editingFinished, so the signal is raised by hand to run whatever
        // the form connected to it.
        emit edit->editingFinished();
    }
};

TEST_F(CuentasTest, AnAccountWithMovementsOrInUseCannotBeDeleted) {
    // One voucher header with a single line on 110505 gives that account a movement; 110510 and
    // 11100503 stay without one.
    sql("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero) "
        "values (1, 'RC', '0000', '000001')");
    sql("insert into comprobante_detalle (enco_consec, code_item, cuen_cod) "
        "values (1, 1, '110505')");
    const QString pregunta = q("Desea borrar definitivamente la cuenta %1 ?");
    // One deletion attempt: the queued Yes/No answers, the dialog texts expected in order, and
    // whether the account must still exist. The 110505 case queues no answer because the movement
    // check refuses before any question is asked.
    struct Caso {
        const char *cuenta;
        std::deque<bool> respuestas;
        QStringList mensajes;
        bool queda;
    } casos[] = {
        {"110505",
         {},
         {q("La cuenta '110505' ya tiene movimientos y no puede ser eliminada.")},
         true},
        {"110510", {false}, {pregunta.arg(q("110510"))}, true},
        // The database refuses: register 2 keeps its cash in 110510.
        {"110510",
         {true},
         {pregunta.arg(q("110510")), q("La cuenta 110510 está en uso en las cajas y no se puede "
                                       "borrar ni cambiar su código.")},
         true},
        {"11100503", {true}, {pregunta.arg(q("11100503"))}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cuenta);
        // Calls and answers are reset per case, so one case's dialogs never leak into the next
        // comparison.
        dialogos->calls.clear();
        dialogos->confirmAnswers = c.respuestas;
        // The list is expected to read this selection when built, clear it and stand on that
        // account.
        fdmcnt->busqueda_sel = q(c.cuenta);
        Tfcuentas ventana;
        EXPECT_EQ(fdmcnt->busqueda_sel, q(""));
        ASSERT_EQ(ventana.CCuentas->field(q("CUEN_COD")).asString(), q(c.cuenta));
        // F3 on the grid is the delete command.
        QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F3);
        EXPECT_EQ(dialogos->texts(), c.mensajes);
        const db::Params cuenta{{q("c"), q(c.cuenta)}};
        EXPECT_EQ(valor("select count(*) from cuentas where cuen_cod = :c", cuenta),
                  c.queda ? q("1") : q("0"));
        // locate must fail after a real deletion, so the window's own dataset drops the row as
        // well as the table.
        EXPECT_EQ(ventana.CCuentas->locate(q("CUEN_COD"), q(c.cuenta)), c.queda);
    }
}

TEST_F(CuentasTest, NewAccountTakesTheFlagsOfItsParent) {
    Tfnvacuenta ventana;
    ASSERT_FALSE(ventana.rechazada());
    FormaCuenta *f = ventana.forma;
    // An empty form starts with every flag off, and the adjustment account and minimum base stay
    // disabled until a flag asks for them.
    EXPECT_FALSE(f->CBTerceros->isChecked());
    EXPECT_FALSE(f->CBAjustable->isChecked());
    EXPECT_FALSE(f->ECtaAjuste->isEnabled());
    EXPECT_FALSE(f->EBaseMin->isEnabled());

    escribir(f->ECodigo, "13050501"); // under 130505, which requires third parties
    // The "&" marks the keyboard mnemonic of the check box.
    EXPECT_EQ(f->CBTerceros->text(), q("Ter&ceros:"));
    EXPECT_TRUE(f->CBTerceros->isChecked());
    EXPECT_FALSE(f->CBCentros->isChecked());
    EXPECT_FALSE(f->CBRetencion->isChecked());

    // A withholding parent turns retention on and keeps third parties on, and retention is what
    // enables the minimum base.
    escribir(f->ECodigo, "23654001"); // under a withholding account
    EXPECT_TRUE(f->CBRetencion->isChecked());
    EXPECT_TRUE(f->CBTerceros->isChecked());
    EXPECT_TRUE(f->EBaseMin->isEnabled());

    // A code already in the chart is refused with one message, the edit emptied and no code left
    // in the dataset.
    escribir(f->ECodigo, "110505"); // already in the chart
    EXPECT_EQ(dialogos->texts(), QStringList{q("La cuenta 110505 ya existe.")});
    EXPECT_EQ(f->ECodigo->text(), q(""));
    EXPECT_TRUE(ventana.CCuentas->field(q("CUEN_COD")).isNull());
}

// A save the database refuses keeps the typed account for correction; a good one is stored and
// a new empty account follows.
TEST_F(CuentasTest, NewAccountRefusedByTheDatabaseStaysOnScreen) {
    Tfnvacuenta ventana;
    FormaCuenta *f = ventana.forma;
    escribir(f->ECodigo, "11050501");
    escribir(f->ENombre, "CAJA PRINCIPAL");
    // Someone else stores the same code first.
    sql("insert into cuentas (cuen_cod, cuen_nom) values ('11050501', 'OTRA')");
    // F2 is the save key, pressed while the name edit has focus.
    QTest::keyClick(f->ENombre, Qt::Key_F2);
    // Exactly one dialog, of the error kind: the database's refusal is shown and nothing else asks
    // or warns.
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Error);
    EXPECT_EQ(f->ECodigo->text(), q("11050501"));
    EXPECT_EQ(f->ENombre->text(), q("CAJA PRINCIPAL"));

    dialogos->calls.clear();
    // A free code on the same form saves on the next F2 with no dialog; the texts are streamed so
    // a failure shows what was asked.
    escribir(f->ECodigo, "11050502");
    QTest::keyClick(f->ENombre, Qt::Key_F2);
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(valor("select cuen_nom from cuentas where cuen_cod = '11050502'"),
              q("CAJA PRINCIPAL"));
    // Both edits being empty is how the test sees that a new blank account followed the save.
    EXPECT_EQ(f->ECodigo->text(), q(""));
    EXPECT_EQ(f->ENombre->text(), q(""));
}

TEST_F(CuentasTest, NewAccountRefusedWithoutTheAccessOption) {
    // A user other than the administrator, without the access option, is refused when the window
    // is built.
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    Tfnvacuenta ventana;
    EXPECT_TRUE(ventana.rechazada());
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Acceso no permitido. comuníquese con el administrador del sistema.")});
}

TEST_F(CuentasTest, NameSearchIgnoresCaseAndAccents) {
    sql("insert into cuentas (cuen_cod, cuen_nom) values ('11059901', 'Caja Norte')");
    sql("insert into cuentas (cuen_cod, cuen_nom) values ('11059902', 'Depósitos Judiciales')");
    Tfcuentas ventana;
    // Searches by name rather than by code for every case below.
    ventana.PBuscar->opcionNombre()->setChecked(true);
    // cualquierPosicion on matches the text anywhere in the name; off, the list starts at the
    // typed name in name order.
    struct Caso {
        const char *buscado;
        bool cualquierPosicion;
        const char *esperado;
    } casos[] = {
        {"caja", true, "Caja Norte"},
        {"CAJA NOR", true, "Caja Norte"},
        {"cája", true, "Caja Norte"},
        {"depositos", true, "Depósitos Judiciales"},
        // From a name on, in name order: the first name found is the one typed.
        {"caja norte", false, "Caja Norte"},
        {"DEPOSITOS JUDICIALES", false, "Depósitos Judiciales"},
    };
    for (const Caso &c : casos) {
        ventana.PBuscar->cualquierPosicion()->setChecked(c.cualquierPosicion);
        ventana.PBuscar->texto()->setText(q(c.buscado));
        ventana.PBuscar->botonBuscar()->click();
        ventana.CCuentas->fetchAll();
        QStringList nombres;
        for (int i = 0; i < ventana.CCuentas->recordCount(); ++i)
            nombres << ventana.CCuentas->valueAt(i, 1).toString(); // CUEN_NOM
        // A match anywhere can bring several rows, so only membership is checked; the positional
        // search must put the typed name first.
        if (c.cualquierPosicion) {
            EXPECT_TRUE(nombres.contains(q(c.esperado))) << c.buscado;
        } else {
            EXPECT_EQ(nombres.value(0), q(c.esperado)) << c.buscado;
        }
    }
}

TEST_F(CuentasTest, StandardChartCreatesTheSelectedAccountsWithTheirParents) {
    // The demo's bank accounts, cards, interfaces and templates use 530505, 530515 and 530535:
    // freed first, or the database keeps them.
    sql("update cuentas_banco set cuba_ctagmf = null");
    sql("update tarjetas set tarj_ctacomi = null");
    sql("update interfaz_caja set incj_ctadto = null where incj_ctadto starting with '5305'");
    sql("delete from plantilla_detalle where cuen_cod starting with '5305'");
    // Deleting the 5305 branch leaves the chart without the accounts the standard chart is about
    // to create.
    sql("delete from cuentas where cuen_cod starting with '5305'");
    {
        Tfpuc puc;
        EXPECT_EQ(puc.tipo, 1);
        bool cerrada = false;
        // Records whether the dialog finished, which covers a reject as well as an accept.
        QObject::connect(&puc, &QDialog::finished, [&] { cerrada = true; });
        puc.PBuscar->opcionCodigo()->setChecked(true);
        puc.PBuscar->texto()->setText(q("530515"));
        puc.PBuscar->botonBuscar()->click();
        // A code search positions the chart on 530515; the rows selected below are counted from
        // the grid's top.
        ASSERT_EQ(puc.CPuc->field(q("PUC_COD")).asString(), q("530515"));
        QTableView *vista = puc.DBGrid1->view();
        for (int fila : {0, 2}) // 530515 and 530535
            vista->selectionModel()->select(vista->model()->index(fila, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        // F11 creates the selected chart rows as accounts and closes the dialog; the test expects
        // the Rejected result even when the creation succeeds.
        QTest::keyClick(vista, Qt::Key_F11);
        EXPECT_TRUE(cerrada);
        EXPECT_EQ(puc.result(), int(QDialog::Rejected));
    }
    // Worked example: rows 0 and 2 were selected, so 530515 and 530535 are created along with
    // their parent 5305, while 530505 in row 1 is not.
    EXPECT_EQ(valor("select list(cuen_cod, ',') from (select cuen_cod from cuentas "
                    "where cuen_cod starting with '5305' order by cuen_cod)"),
              q("5305,530515,530535"));
    // The three flags concatenated: third parties "S", centres "N" and type "N".
    EXPECT_EQ(valor("select cuen_tercero || cuen_centro || cuen_tipo from cuentas "
                    "where cuen_cod = '530535'"),
              q("SNN"));

    // Any other chart type in the configuration reads chart 5, which the demo leaves empty.
    sql("update configuracion set conf_valor = '' "
        "where conf_propiedad = 'TIPO DE PUC A UTILIZAR'");
    Tfpuc otro;
    EXPECT_EQ(otro.tipo, 5);
    EXPECT_TRUE(otro.CPuc->isEmpty());
}

TEST_F(CuentasTest, NewAccountTakenFromTheStandardChart) {
    // The demo's disbursement interfaces withhold at source on it: freed first.
    sql("update interfaz_caja set incj_ctartfte = null where incj_ctartfte = '236540'");
    sql("delete from cuentas where cuen_cod = '236540'");
    // Runs when the form opens the chart modally; returning 0 when the window is not a Tfpuc hands
    // back QDialog::Rejected.
    dialogos->onModal = [](QWidget *w) {
        auto *puc = qobject_cast<Tfpuc *>(w);
        EXPECT_TRUE(puc);
        if (!puc)
            return 0;
        EXPECT_TRUE(puc->CPuc->locate(q("PUC_COD"), q("236540")));
        // Return picks the chart row the cursor is on.
        QTest::keyClick(puc->DBGrid1->view(), Qt::Key_Return);
        return puc->result();
    };
    Tfnvacuenta ventana;
    // "99" is only a starting code; F5 opens the chart and the picked code replaces it.
    escribir(ventana.forma->ECodigo, "99");
    QTest::keyClick(ventana.forma->ECodigo, Qt::Key_F5);
    FormaCuenta *f = ventana.forma;
    EXPECT_EQ(f->ECodigo->text(), q("236540"));
    EXPECT_EQ(f->ENombre->text(), q("COMPRAS"));
    // The form takes the chart entry's flags as it would a parent's: retention and third parties
    // on, centres off.
    EXPECT_TRUE(f->CBRetencion->isChecked());
    EXPECT_TRUE(f->CBTerceros->isChecked());
    EXPECT_FALSE(f->CBCentros->isChecked());
    EXPECT_TRUE(f->EBaseMin->isEnabled());
    ventana.SBGrabar->click();
    EXPECT_EQ(valor("select cuen_nom || cuen_retencion || cuen_tipo from cuentas "
                    "where cuen_cod = '236540'"),
              q("COMPRASSN"));
    // The typed "99" must not have been stored alongside the picked account.
    EXPECT_EQ(valor("select count(*) from cuentas where cuen_cod = '99'"), q("0"));
}

TEST_F(CuentasTest, ChangingAFlagOfAParentReachesItsSubaccountsOnYes) {
    // Expected result: every account already flagged for third parties plus 1105 and its
    // subaccounts 110505 and 110510, sorted to match the query's code order.
    const QStringList antes = conTerceros();
    QStringList esperadas = antes;
    for (const char *c : {"1105", "110505", "110510"})
        esperadas << q(c);
    esperadas.sort();

    // One Yes for the question whether the change reaches the subaccounts.
    dialogos->confirmAnswers = {true};
    fdmcnt->cuenta_sel = q("1105");
    Tfmodcuenta ventana;
    EXPECT_EQ(fdmcnt->cuenta_sel, q(""));
    ASSERT_EQ(ventana.forma->ECodigo->text(), q("1105"));
    EXPECT_TRUE(ventana.forma->ECodigo->isReadOnly());
    ventana.forma->CBTerceros->click();
    // SBGrabarClick returns whether the save went through.
    ASSERT_TRUE(ventana.SBGrabarClick());
    EXPECT_EQ(dialogos->texts(), QStringList{q("Desea aplicar el cambio a las subcuentas?")});
    EXPECT_EQ(conTerceros(), esperadas);
    // Still in editing on the same account.
    EXPECT_EQ(ventana.CCuentas->field(q("CUEN_COD")).asString(), q("1105"));
    // After saving, the dataset is back in Edit on the same row, so the user can go on changing
    // the account.
    EXPECT_EQ(ventana.CCuentas->state(), db::ClientDataSet::State::Edit);

    // Answering No changes the account alone.
    dialogos->calls.clear();
    dialogos->confirmAnswers = {false};
    ventana.forma->CBCentros->click();
    ASSERT_TRUE(ventana.SBGrabarClick());
    // Worked example: with No, only 1105 itself gets centres, so exactly one code starting with
    // 1105 has the flag.
    EXPECT_EQ(valor("select count(*) from cuentas where cuen_centro = 'S' "
                    "and cuen_cod starting with '1105'"),
              q("1"));
}

// The list opened modally as a picker ends accepted with the chosen code in cuenta_sel.
TEST_F(CuentasTest, PickerOpenedModallyReturnsTheChosenAccount) {
    QString elegidaEnSlot;
    bool enBusqueda = false;
    dialogos->onModal = [&](QWidget *w) {
        auto *lista = qobject_cast<Tfcuentas *>(w);
        if (!lista) {
            ADD_FAILURE() << "not the accounts list";
            return 0;
        }
        // The test expects the window to report search mode while the shared fdm flag stays off.
        enBusqueda = lista->modo_busqueda();
        EXPECT_FALSE(fdm->modo_busqueda);
        // A picker only chooses: no new, modify or delete, by button or by key.
        for (QPushButton *b : {lista->SBNueva, lista->SBModificar, lista->SBEliminar})
            EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
        EXPECT_FALSE(lista->SBSelecciona->isHidden());
        const size_t antes = dialogos->calls.size(); // the picker's own modal call
        // In a picker the keys for new, modify and delete must open no dialog, so the recorded
        // calls stay at the count taken above.
        for (int tecla : {Qt::Key_F5, Qt::Key_F4, Qt::Key_F3})
            QTest::keyClick(lista->DBGrid1->view(), Qt::Key(tecla));
        EXPECT_EQ(dialogos->calls.size(), antes) << dialogos->texts().join(q(" | ")).toStdString();
        // Positioned on the first code that starts with the search.
        EXPECT_EQ(lista->CCuentas->field(q("CUEN_COD")).asString(), q("1305"));
        // Moves from 1305 to the next row, 130505, which Return then chooses.
        lista->CCuentas->next();
        QTest::keyClick(lista->DBGrid1->view(), Qt::Key_Return);
        // Read inside the handler because elegir_cuenta clears cuenta_sel before returning, as
        // checked below.
        elegidaEnSlot = fdmcnt->cuenta_sel;
        return lista->result();
    };
    const std::optional<QString> elegida = elegir_cuenta(q("1305"));
    EXPECT_TRUE(enBusqueda);
    EXPECT_EQ(elegidaEnSlot, q("130505"));
    ASSERT_TRUE(elegida.has_value());
    EXPECT_EQ(*elegida, q("130505"));
    EXPECT_EQ(fdmcnt->cuenta_sel, q(""));
    EXPECT_EQ(fdmcnt->busqueda_sel, q(""));

    // Escape rejects the list, so elegir_cuenta returns no value.
    dialogos->onModal = [](QWidget *w) {
        QTest::keyClick(qobject_cast<Tfcuentas *>(w)->DBGrid1->view(), Qt::Key_Escape);
        return qobject_cast<Tfcuentas *>(w)->result();
    };
    EXPECT_FALSE(elegir_cuenta(q("22")).has_value());
}

// Saving centres: a save the database refuses leaves the window open with the changes; a user
// without the option is told and the window closes without saving.
TEST_F(CuentasTest, CentresSaveOnlyWithAccessAndStayOpenWhenRefused) {
    struct Caso {
        bool administrador;
        const char *mensaje; // nullptr: the database's error box
        bool cerrada;
    } casos[] = {
        {true, nullptr, false},
        {false, "Acceso no permitido. NO se grabarán los cambios.", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.administrador);
        dialogos->calls.clear();
        fdm->administrador = c.administrador;
        fdm->usuario = c.administrador ? q("ADMIN") : q("CAJERO");
        Tfcentros ventana;
        bool cerrada = false;
        QObject::connect(&ventana, &QDialog::finished, [&] { cerrada = true; });
        // Project 03 is added only in the window's dataset; the insert below makes the later save
        // collide with it.
        ventana.CProyectos->append();
        ventana.CProyectos->field(q("PROY_COD")).setValue(q("03"));
        ventana.CProyectos->field(q("PROY_NOM")).setValue(q("LOGISTICA"));
        ventana.CProyectos->post();
        // Someone else stores the same project first.
        sql("insert into proyectos (proy_cod, proy_nom) values ('03', 'OTRO')");
        // As administrator the database refuses, and the window stays open with its unsaved
        // changes. Without the right the access message shows, the window closes and its changes
        // are dropped.
        ventana.SBGrabarClick();
        EXPECT_EQ(cerrada, c.cerrada);
        ASSERT_EQ(dialogos->calls.size(), 1u);
        if (c.mensaje)
            EXPECT_EQ(dialogos->calls[0].text, q(c.mensaje));
        else
            EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Error);
        EXPECT_EQ(ventana.CProyectos->hasChanges(), !c.cerrada);
        EXPECT_EQ(valor("select proy_nom from proyectos where proy_cod = '03'"), q("OTRO"));
        // Removed so the next case can insert project 03 again.
        sql("delete from proyectos where proy_cod = '03'");
    }
}

TEST_F(CuentasTest, CentrePickerReturnsProjectAndCentre) {
    dialogos->onModal = [](QWidget *w) {
        auto *ventana = qobject_cast<Tfcentros *>(w);
        EXPECT_TRUE(ventana && ventana->modo_busqueda());
        if (!ventana)
            return 0;
        // Picks project 02 and its last centre in the centre grid; Return there accepts the pair.
        ventana->CProyectos->locate(q("PROY_COD"), q("02"));
        ventana->CCentros->last();
        QTest::keyClick(ventana->DBGCentros->view(), Qt::Key_Return);
        return ventana->result();
    };
    const auto elegido = elegir_centro();
    ASSERT_TRUE(elegido.has_value());
    // The pair is (project, centre), and in the demo both codes are "02".
    EXPECT_EQ(elegido->first, q("02"));
    EXPECT_EQ(elegido->second, q("02"));
}

} // namespace
