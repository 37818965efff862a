/*
 * Drives the cash accounting interface windows against the demo database: the list Tfinterfaces,
 * the new-interface window Tfnvainterfaz and the modify window Tfmodinterfaz, through key clicks,
 * field edits and save calls. SetUp finds the disbursement interface of document 62, prefix
 * '0000', and gives it two account lines, which the copy, delete and line tests then expect. The
 * tests read results straight from the tables through valor, resumen and lineas, and they check
 * the messages shown through dialogos. The modify window takes its interface from
 * fdm->interfaz_sel, which each test sets before building it.
 */
#include "accounting/editinterfaz.h"
#include "accounting/interfaces.h"
#include "accounting/interfazcaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "entradas.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The windows of the cash accounting interfaces and their rules, on the demo's interfaces.
namespace {

class InterfacesTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // Nothing below runs once the base setup has already failed.
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        // egreso keeps the id of that interface, and toInt gives 0 if the query finds no row.
        egreso = valor(q("select incj_id from interfaz_caja where tido_cod = 62 and pref_pre = "
                         "'0000'"))
                     .toInt();
        // Items 1 and 4 leave a gap, so the line added in the modify test gets item 5, one past
        // the highest item, not the line count.
        sql(q("insert into interfaz_caja_ctas (incj_id, injc_item, injc_cuenta, injc_base, "
              "injc_porc, injc_valor, injc_db) values (:id, 1, '530515', 'BASE', 1.5, 0, 'S')"),
            {{q("id"), egreso}});
        sql(q("insert into interfaz_caja_ctas (incj_id, injc_item, injc_cuenta, injc_base, "
              "injc_porc, injc_valor, injc_db) values (:id, 4, '233595', 'BASE', 1.5, 0, 'N')"),
            {{q("id"), egreso}});
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // "id|type|prefix|sources and accounts|voucher|review|user" of the interfaces of a prefix.
    QString resumen(int tipo, const char *prefijo) {
        // Each interface becomes name|six source letters|base account|voucher type and
        // prefix|confirm flag|user, and ';' joins several of them. The coalesce calls keep a null
        // account or user from nulling the whole string. For the copy this gives COMPROBANTE DE
        // EGRESO 0000|FKKKKK|233595|CE0000|N|CAJERO.
        return valor(q("select list(incj_nombre || '|' || incj_caja || incj_base || incj_rtfte "
                       "|| incj_rtiva || incj_rtica || incj_dtopp || '|' || "
                       "coalesce(incj_ctabase, '') || '|' || tico_cod || prco_pre || '|' || "
                       "incj_confirmar || '|' || coalesce(incj_usuario, ''), ';') from "
                       "interfaz_caja where tido_cod = :t and pref_pre = :p"),
                     {{q("t"), tipo}, {q("p"), q(prefijo)}});
    }
    QString lineas(const QString &where, const db::Params &params) {
        // The where text is pasted into the inner select, so it may use parameters passed in
        // params. The inner order by item makes the list read as "1 530515 S, 4 233595 N".
        return valor(q("select list(injc_item || ' ' || injc_cuenta || ' ' || injc_db, ', ') "
                       "from (select * from interfaz_caja_ctas where ") +
                         where + q(" order by injc_item)"),
                     params);
    }

    int egreso = 0;
};

TEST_F(InterfacesTest, ACopyGoesOnlyToAFreePrefixOfTheSameDocument) {
    // CE02 is a disbursement prefix with no interface yet, the only free target among those
    // offered.
    sql(q("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, "
          "pref_activo, sucu_id) values (62, 'CE02', '000001', 'N', 'N', 'S', 3)"));
    fdm->usuario = q("CAJERO");
    Tfinterfaces ventana;
    ASSERT_TRUE(ventana.CInterfaces->locate(q("INCJ_ID"), egreso));
    // F8 on the grid opens the copy panel PCopia for the current interface.
    QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F8);
    // Only the prefixes of disbursements are offered.
    QStringList ofrecidos;
    for (int i = 0; i < ventana.CBPrefijo->count(); ++i)
        ofrecidos << ventana.CBPrefijo->itemText(i);
    EXPECT_EQ(ofrecidos, (QStringList{q("0000"), q("CE01"), q("CE02")}));
    EXPECT_FALSE(ventana.PCopia->isHidden());

    // CE01 has the demo's interface already: refused, nothing written.
    const QString antes = valor(q("select count(*) from interfaz_caja"));
    ventana.CBPrefijo->setCurrentText(q("CE01"));
    // F2 in the combo asks for the copy to the chosen prefix, and after this refusal the panel is
    // already closed.
    QTest::keyClick(ventana.CBPrefijo, Qt::Key_F2);
    EXPECT_TRUE(ventana.PCopia->isHidden());
    EXPECT_EQ(dialogos->texts(), QStringList{q("El prefijo CE01 ya tiene una interfaz para este "
                                               "documento. No se copió la interfaz.")});
    EXPECT_EQ(valor(q("select count(*) from interfaz_caja")), antes);

    // egreso is located again before the panel is reopened, so the copy is taken from it.
    ASSERT_TRUE(ventana.CInterfaces->locate(q("INCJ_ID"), egreso));
    QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F8);
    ventana.CBPrefijo->setCurrentText(q("CE02"));
    QTest::keyClick(ventana.CBPrefijo, Qt::Key_F2);
    EXPECT_EQ(resumen(62, "CE02"), q("COMPROBANTE DE EGRESO 0000|FKKKKK|233595|CE0000|N|CAJERO"));
    EXPECT_EQ(lineas(q("incj_id = (select incj_id from interfaz_caja where tido_cod = 62 and "
                       "pref_pre = 'CE02')"),
                     {}),
              q("1 530515 S, 4 233595 N"));
    // The list shows the copy.
    EXPECT_TRUE(ventana.CInterfaces->locate(q("PREF_PRE"), q("CE02")));
    // Escape closes the copy panel first.
    QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F8);
    QTest::keyClick(ventana.CBPrefijo, Qt::Key_Escape);
    EXPECT_TRUE(ventana.PCopia->isHidden());
}

TEST_F(InterfacesTest, DeletingAnInterfaceAsksAndTakesItsLines) {
    Tfinterfaces ventana;
    ASSERT_TRUE(ventana.CInterfaces->locate(q("INCJ_ID"), egreso));
    const QString pregunta = q("Esta seguro de borrar la interface COMPROBANTE DE EGRESO 0000?");
    // The first confirmation is answered no, so both lines from SetUp must remain.
    dialogos->confirmAnswers = {false};
    QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F3);
    EXPECT_EQ(valor(q("select count(*) from interfaz_caja_ctas where incj_id = :id"),
                    {{q("id"), egreso}}),
              q("2"));
    dialogos->confirmAnswers = {true};
    QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F3);
    // The same question is asked on each F3, and only the second, answered yes, deletes the
    // interface with its lines.
    EXPECT_EQ(dialogos->texts(), (QStringList{pregunta, pregunta}));
    EXPECT_EQ(
        valor(q("select count(*) from interfaz_caja where incj_id = :id"), {{q("id"), egreso}}),
        q("0"));
    EXPECT_EQ(valor(q("select count(*) from interfaz_caja_ctas where incj_id = :id"),
                    {{q("id"), egreso}}),
              q("0"));
    EXPECT_FALSE(ventana.CInterfaces->locate(q("INCJ_ID"), egreso));
}

TEST_F(InterfacesTest, ANewInterfaceSavedAsOpenedHasTheDefaults) {
    // Removing the receipt interfaces leaves document 61 with prefix 0000 free, so resumen finds
    // only the new one.
    sql(q("delete from interfaz_caja where tido_cod = 61"));
    auto *ventana = new Tfnvainterfaz;
    EXPECT_EQ(ventana->windowTitle(), q("Nueva interface contable"));
    ventana->ENombre->setText(q("RECIBOS NUEVOS"));
    // setText alone does not emit editingFinished, so the test raises the signal by hand to pass
    // the name into the record.
    emit ventana->ENombre->editingFinished();
    // Every fixed-account box starts closed: no source is "K".
    for (QLineEdit *e : ventana->ECuenta)
        EXPECT_FALSE(e->isEnabled());
    // vigia becomes null if the window is destroyed during the save, and then the final delete
    // does nothing.
    QPointer<Tfnvainterfaz> vigia(ventana);
    ASSERT_TRUE(ventana->SBGrabarClick());
    // Defaults: cash F, base and the three retentions T, discount N, no base account, voucher
    // CB0000, no confirmation and no user.
    EXPECT_EQ(resumen(61, "0000"), q("RECIBOS NUEVOS|FTTTTN||CB0000|N|"));
    EXPECT_GT(valor(q("select incj_id from interfaz_caja where tido_cod = 61")).toInt(), 0);
    delete vigia.data();
}

TEST_F(InterfacesTest, SourcesOpenTheirAccountBoxesAndAccountsAreChecked) {
    fdm->interfaz_sel = QString::number(egreso);
    Tfmodinterfaz ventana;
    // Building the window takes the id from interfaz_sel and clears it.
    EXPECT_EQ(fdm->interfaz_sel, q(""));
    EXPECT_EQ(ventana.ENombre->text(), q("COMPROBANTE DE EGRESO 0000"));
    // Retefuente is "K" with its account; to "T" it loses the account and closes the box.
    QLineEdit *retefuente = ventana.ECuenta[2];
    EXPECT_TRUE(retefuente->isEnabled());
    EXPECT_EQ(retefuente->text(), q("236540"));
    // Changing the source in the dataset, not in a widget, is enough to close the box and clear
    // INCJ_CTARTFTE.
    ventana.CInterfaz->field(q("INCJ_RTFTE")).setValue(q("T"));
    EXPECT_FALSE(retefuente->isEnabled());
    EXPECT_EQ(ventana.CInterfaz->field(q("INCJ_CTARTFTE")).asString(), q(""));
    ventana.CInterfaz->field(q("INCJ_RTFTE")).setValue(q("K"));
    EXPECT_TRUE(retefuente->isEnabled());
    // A refused fixed account is erased after valide_cuenta's message.
    retefuente->setText(q("111005"));
    emit retefuente->editingFinished();
    EXPECT_EQ(dialogos->texts(), QStringList{q("La cuenta indicada tiene auxiliares definidos.")});
    EXPECT_EQ(ventana.CInterfaz->field(q("INCJ_CTARTFTE")).asString(), q(""));
    ventana.CInterfaz->field(q("INCJ_CTARTFTE")).setValue(q("236525"));

    // Additional lines added here come after the existing ones (1 and 4); their accounts are
    // checked too, and a line without account is dropped.
    dialogos->calls.clear();
    db::ClientDataSet &cuentas = *ventana.CCuentas;
    cuentas.append();
    cuentas.field(q("INJC_CUENTA")).setValue(q("999999"));
    EXPECT_EQ(dialogos->texts(), QStringList{q("La cuenta especificada no existe.")});
    EXPECT_EQ(cuentas.field(q("INJC_CUENTA")).asString(), q(""));
    cuentas.field(q("INJC_CUENTA")).setValue(q("530505"));
    cuentas.post();
    // An appended line left without an account and posted through the navigator must not be saved.
    cuentas.append();
    ventana.NavCuentas->press(DataNavigator::Post);
    ASSERT_TRUE(ventana.SBGrabarClick());
    EXPECT_EQ(lineas(q("incj_id = :id"), {{q("id"), egreso}}),
              q("1 530515 S, 4 233595 N, 5 530505 S"));
    EXPECT_EQ(valor(q("select incj_rtfte || incj_ctartfte from interfaz_caja where incj_id = :id"),
                    {{q("id"), egreso}}),
              q("K236525"));
}

TEST_F(InterfacesTest, AFailedSaveKeepsTheWindowOpenWithTheEdits) {
    // A before-update trigger that raises e_prueba makes every update of interfaz_caja fail, so
    // the database refuses the save.
    sql(q("create exception e_prueba 'rechazada'"));
    sql(q("create trigger interfaz_rechazo for interfaz_caja before update as begin "
          "exception e_prueba; end"));
    fdm->interfaz_sel = QString::number(egreso);
    Tfmodinterfaz ventana;
    ventana.ENombre->setText(q("OTRO NOMBRE"));
    emit ventana.ENombre->editingFinished();
    EXPECT_FALSE(ventana.SBGrabarClick());
    EXPECT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(ventana.CInterfaz->field(q("INCJ_NOMBRE")).asString(), q("OTRO NOMBRE"));
    // The edits stay pending after the failure, which lets the second save write them once the
    // trigger is dropped.
    EXPECT_TRUE(ventana.hay_cambios());
    sql(q("drop trigger interfaz_rechazo"));
    EXPECT_TRUE(ventana.SBGrabarClick());
    EXPECT_EQ(
        valor(q("select incj_nombre from interfaz_caja where incj_id = :id"), {{q("id"), egreso}}),
        q("OTRO NOMBRE"));
}

// Options 85 (main menu) and 84 (maintenance menu) open the list; from it F5 and F4 open the
// edit windows in the same workspace, the modify one on the chosen interface.
TEST_F(InterfacesTest, TheListOpensWithItsOptionsAndOpensTheEditWindows) {
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    QMdiArea mdi;
    Entradas entradas(&mdi);
    registrar_interfaces(entradas);
    // Without admin rights and without an access row for CAJERO, the main menu entry returns
    // nullptr and shows a message.
    EXPECT_EQ(entradas.ejecutar(q("interfaz_contable")), nullptr);
    EXPECT_FALSE(dialogos->calls.empty());
    // Granting option 84 of module CAJA lets the maintenance entry open the list.
    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('CAJERO', 'CAJA', 84, 'S')"));
    auto *lista = qobject_cast<Tfinterfaces *>(entradas.ejecutar(q("mnu_interfaz_contable")));
    ASSERT_TRUE(lista);
    auto abiertas = [&mdi] {
        QStringList titulos;
        for (QMdiSubWindow *w : mdi.subWindowList())
            titulos << w->widget()->windowTitle();
        return titulos;
    };
    ASSERT_TRUE(lista->CInterfaces->locate(q("INCJ_ID"), egreso));
    // F4 opens the modify window, which consumes interfaz_sel as it is built, so the field is
    // empty right after.
    QTest::keyClick(lista->DBGrid1->view(), Qt::Key_F4);
    EXPECT_EQ(fdm->interfaz_sel, q(""));
    QTest::keyClick(lista->DBGrid1->view(), Qt::Key_F5);
    // All three windows share the workspace, listed in the order they were opened.
    EXPECT_EQ(abiertas(), (QStringList{q("Interfaces caja"), q("Modificar interface contable"),
                                       q("Nueva interface contable")}));
    // The modify window is found by its type, because the titles alone give no access to its
    // fields.
    Tfmodinterfaz *modificar = nullptr;
    for (QMdiSubWindow *w : mdi.subWindowList())
        if (auto *m = qobject_cast<Tfmodinterfaz *>(w->widget()))
            modificar = m;
    ASSERT_TRUE(modificar);
    EXPECT_EQ(modificar->ENombre->text(), q("COMPROBANTE DE EGRESO 0000"));
}

} // namespace
