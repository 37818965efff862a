/*
 * Tests the party search window Tfterceros and the picker opened by elegir_tercero against a
 * connected database that SetUp seeds with four parties whose ids start with 999999 and whose
 * names start with "ZZ". Tests drive the window only through its widgets and keys, then read the
 * list back from its CTerceros dataset. dialogos collects the messages shown and answers
 * confirmations from its confirmAnswers queue. Its onModal hook runs test code inside a modal
 * list, which is how the picker is driven and how its result is chosen.
 */
#include "db/clientdataset.h"
#include "dm.h"
#include "parties/dmter.h"
#include "parties/fterceros.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BusquedaTercerosTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // Stops when the parent SetUp failed fatally, so no insert runs without a connection.
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        // Names and ids sort after every demo party, so a search "from the text onwards" sees
        // only these.
        sql("insert into terceros (terc_nit, terc_nom, terc_contacto, terc_clie) values "
            "('99999901', 'ZZ D''COSTA LTDA', 'ZZ PEDRO RUIZ', 'S')");
        // This customer row lets the delete test show that removing 99999901 also removes its row
        // in clientes.
        sql("insert into clientes (terc_nit, clie_cod, clie_estado) "
            "values ('99999901', '99999901', 'A')");
        // The accent and the doubled quote here, and the "%" in the name of 99999900 below, feed
        // the accent, quote and wildcard cases.
        sql("insert into terceros (terc_nit, terc_nom, terc_contacto) values "
            "('99999902', 'ZZ ÁLVAREZ Y CIA', 'ZZ ANA O''NEIL')");
        sql("insert into terceros (terc_nit, terc_nom, terc_contacto) values "
            "('99999903', 'ZZ COSTA AZUL SAS', 'ZZ LUIS PEREZ')");
        sql("insert into terceros (terc_nit, terc_nom) values ('99999900', 'ZZ 50% DESCUENTO')");
    }
    void sql(const char *texto, const db::Params &params = {}) {
        fdm->Talmera.execute(q(texto), params);
    }
    // Counts through a bound id, so the result is 1 while the party is on file and 0 once it is
    // deleted.
    int cuantos(const char *nit) {
        return fdm->Talmera
            .queryValue(q("select count(*) from terceros where terc_nit = :n"), {{q("n"), q(nit)}})
            .toInt();
    }
    // Fetches the whole result before counting, then takes column 0 of each record as the id, in
    // the window's order.
    static QStringList nits(Tfterceros &ventana) {
        db::ClientDataSet &ds = *ventana.CTerceros;
        ds.fetchAll();
        QStringList lista;
        for (int i = 0; i < ds.recordCount(); ++i)
            lista << ds.valueAt(i, 0).toString();
        return lista;
    }
};

// Every search binds its text: quotes, "%" and "_" are found like any other character, in any
// case and with or without accents.
TEST_F(BusquedaTercerosTest, SearchesByIdNameAndContactFromTheStartOrAnywhere) {
    // Without "anywhere" the list starts at the first value not below the text in that column's
    // order. For example, name "zz c" gives ZZ COSTA AZUL then ZZ D'COSTA, while ZZ ÁLVAREZ and ZZ
    // 50% sort before the text and are left out.
    enum Columna { Nit, Nombre, Contacto };
    struct Caso {
        Columna columna;
        const char *texto;
        bool cualquiera;
        QStringList esperados;
    } casos[] = {
        {Nit, "99999902", false, {q("99999902"), q("99999903")}},
        {Nit, "9999990", true, {q("99999900"), q("99999901"), q("99999902"), q("99999903")}},
        {Nombre, "ZZ D'COSTA", false, {q("99999901")}},
        {Nombre, "zz c", false, {q("99999903"), q("99999901")}},
        {Nombre, "'costa", true, {q("99999901")}},
        {Nombre, "costa", true, {q("99999903"), q("99999901")}},
        {Nombre, "alvarez y", true, {q("99999902")}},
        {Contacto, "ZZ LUIS", false, {q("99999903"), q("99999901")}},
        {Contacto, "o'neil", true, {q("99999902")}},
        {Nombre, "' or 1=1 --", true, {}},
        // "%" and "_" typed are characters, not wildcards.
        {Nombre, "50%", true, {q("99999900")}},
        {Nombre, "5_%", true, {}},
        {Nombre, "zz%costa", true, {}},
    };
    // One window serves all cases; each case sets the column, the check box and the text again, so
    // nothing carries over from the case before.
    Tfterceros ventana;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        (c.columna == Nit      ? ventana.RBNit
         : c.columna == Nombre ? ventana.RBNombre
                               : ventana.RBContacto)
            ->setChecked(true);
        ventana.CBCualquiera->setChecked(c.cualquiera);
        ventana.EBuscar->setText(q(c.texto));
        QTest::mouseClick(ventana.SBBuscar, Qt::LeftButton);
        QStringList hallados = nits(ventana);
        if (c.cualquiera) // a contains-search may also meet demo parties
            hallados.removeIf([](const QString &n) { return !n.startsWith(q("999999")); });
        EXPECT_EQ(hallados, c.esperados);
    }
    // No search, not even the quote or wildcard texts, may show a message.
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    // Enter in the search box searches and leaves the window open with the list to choose from.
    ventana.show();
    // The window must be active for Enter and the focus check to behave as they would for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    ventana.RBNombre->setChecked(true);
    ventana.CBCualquiera->setChecked(true);
    ventana.EBuscar->setFocus();
    ventana.EBuscar->setText(q("alvarez y"));
    QTest::keyClick(ventana.EBuscar, Qt::Key_Return);
    EXPECT_TRUE(ventana.isVisible());
    QStringList porEnter = nits(ventana);
    porEnter.removeIf([](const QString &n) { return !n.startsWith(q("999999")); });
    EXPECT_EQ(porEnter, QStringList{q("99999902")});
    EXPECT_EQ(QApplication::focusWidget(), ventana.DBGrid1->view());
    // An empty text lists everything by the chosen column.
    ventana.EBuscar->clear();
    ventana.RBNit->setChecked(true);
    QTest::mouseClick(ventana.SBBuscar, Qt::LeftButton);
    // Only the tail is checked, since demo parties may come first; 99999900 sorts just before the
    // other three, so the last three are 99999901 to 99999903.
    const QStringList todos = nits(ventana);
    EXPECT_EQ(todos.mid(todos.size() - 3),
              (QStringList{q("99999901"), q("99999902"), q("99999903")}));
}

// Deleting needs option 10 and asks first; the customer row goes with the party, a party that
// documents name stays.
TEST_F(BusquedaTercerosTest, DeleteNeedsTheOptionAsksAndKeepsPartiesInUse) {
    // The reference from doc_prueba makes the database refuse to delete 99999903, which the window
    // reports as a party with documents.
    sql("create table doc_prueba (terc_nit varchar(20) references terceros (terc_nit))");
    sql("insert into doc_prueba (terc_nit) values ('99999903')");
    const QString pregunta = q("Desea borrar definitivamente el tercero con NIT %1 ?");
    // Order matters: 99999901 is kept twice before the third case deletes it, so the last case has
    // to use another id.
    struct Caso {
        const char *nit;
        bool administrador;
        std::deque<bool> respuestas;
        QStringList mensajes;
        bool queda;
    } casos[] = {
        {"99999901",
         false,
         {},
         {q("Acceso no permitido. Comuníquese con el administrador del sistema.")},
         true},
        {"99999901", true, {false}, {pregunta.arg(q("99999901"))}, true},
        {"99999901", true, {true}, {pregunta.arg(q("99999901"))}, false},
        {"99999903",
         true,
         {true},
         {pregunta.arg(q("99999903")),
          q("El tercero con NIT 99999903 tiene documentos y no puede ser eliminado.")},
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nit);
        fdm->administrador = c.administrador;
        dialogos->calls.clear();
        dialogos->confirmAnswers = c.respuestas;
        // A new window per case reloads the list after the previous deletion; locate then makes
        // the party current for F3.
        Tfterceros ventana;
        ASSERT_TRUE(ventana.CTerceros->locate(q("TERC_NIT"), q(c.nit)));
        QTest::keyClick(ventana.DBGrid1->view(), Qt::Key_F3);
        EXPECT_EQ(dialogos->texts(), c.mensajes);
        EXPECT_EQ(cuantos(c.nit), c.queda ? 1 : 0);
        // The window's own list must agree with the table.
        EXPECT_EQ(ventana.CTerceros->locate(q("TERC_NIT"), q(c.nit)), c.queda);
    }
    EXPECT_EQ(
        fdm->Talmera.queryValue(q("select count(*) from clientes where terc_nit = '99999901'"))
            .toInt(),
        0);
}

// A picker only chooses and hands the party over; browsing from the main window hands nothing
// over, and Enter still closes it.
// The picker opens on the list ordered by name, so what is typed in it looks for a name.
TEST_F(BusquedaTercerosTest, TypingInThePickerFindsAName) {
    // Runs when elegir_tercero shows the list modally; its return value is taken as the dialog's
    // result.
    dialogos->onModal = [&](QWidget *w) {
        auto *lista = qobject_cast<Tfterceros *>(w);
        if (!lista)
            return 0;
        // "ZZ COS" typed into the grid seeks by name and lands on ZZ COSTA AZUL, id 99999903.
        QTest::keyClicks(lista->DBGrid1->view(), q("ZZ COS"));
        QTest::keyClick(lista->DBGrid1->view(), Qt::Key_Return);
        return lista->result();
    };
    const std::optional<QString> elegido = elegir_tercero();
    ASSERT_TRUE(elegido.has_value());
    EXPECT_EQ(*elegido, q("99999903"));
}

TEST_F(BusquedaTercerosTest, PickerHandsThePartyOverAndBrowsingDoesNot) {
    bool enBusqueda = false;
    dialogos->onModal = [&](QWidget *w) {
        auto *lista = qobject_cast<Tfterceros *>(w);
        if (!lista) {
            ADD_FAILURE() << "not the list of third parties";
            return 0;
        }
        // The window holds the picking mode itself; the global fdm->modo_busqueda stays off.
        enBusqueda = lista->modo_busqueda();
        EXPECT_FALSE(fdm->modo_busqueda);
        for (QPushButton *b : {lista->SBNuevo, lista->SBModificar, lista->SBEliminar})
            EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
        EXPECT_FALSE(lista->SBSelecciona->isHidden());
        // F5, F4 and F3 must neither show a dialog nor delete anything: the dialog count holds and
        // 99999902 stays on file.
        const size_t antes = dialogos->calls.size();
        for (int tecla : {Qt::Key_F5, Qt::Key_F4, Qt::Key_F3})
            QTest::keyClick(lista->DBGrid1->view(), Qt::Key(tecla));
        EXPECT_EQ(dialogos->calls.size(), antes) << dialogos->texts().join(q(" | ")).toStdString();
        EXPECT_EQ(cuantos("99999902"), 1);
        lista->EBuscar->setText(q("ZZ ÁLVAREZ"));
        QTest::mouseClick(lista->SBBuscar, Qt::LeftButton);
        QTest::keyClick(lista->DBGrid1->view(), Qt::Key_Return);
        return lista->result();
    };
    const std::optional<QString> elegido = elegir_tercero();
    EXPECT_TRUE(enBusqueda);
    ASSERT_TRUE(elegido.has_value());
    EXPECT_EQ(*elegido, q("99999902"));
    // The name is handed over too, through fdmter.
    EXPECT_EQ(fdmter->nombre_tercero_sel, q("ZZ ÁLVAREZ Y CIA"));

    // Old values are planted so the checks below show that a browsing window resets them.
    fdmter->tercero_sel.clear();
    fdmter->nombre_tercero_sel = q("ANTERIOR");
    fdm->solo_consulta = true;
    auto *lista = new Tfterceros;
    EXPECT_FALSE(fdm->solo_consulta);
    EXPECT_EQ(fdmter->nombre_tercero_sel, q(""));
    EXPECT_TRUE(lista->SBSelecciona->isHidden());
    QSignalSpy cerrada(lista, &QDialog::finished);
    // Enter closes the browsing window once, yet hands over neither an id nor a name.
    QTest::keyClick(lista->DBGrid1->view(), Qt::Key_Return);
    EXPECT_EQ(cerrada.count(), 1);
    EXPECT_EQ(fdmter->tercero_sel, q(""));
    EXPECT_EQ(fdmter->nombre_tercero_sel, q(""));
    delete lista;
}

// A picker opened from "?" and a text starts its list at the first tax id from that text on;
// a text with letters searches the names.
TEST_F(BusquedaTercerosTest, PickerStartsFromTheTypedTaxIdOrName) {
    for (const char *texto : {"99999902", "ZZ ÁLVAREZ"}) {
        SCOPED_TRACE(texto);
        // A text that starts with a letter searches names; any other text searches tax ids.
        const bool porNombre = QString::fromUtf8(texto).front().isLetter();
        dialogos->onModal = [&](QWidget *w) {
            auto *lista = qobject_cast<Tfterceros *>(w);
            if (!lista)
                return 0;
            EXPECT_EQ(lista->RBNit->isChecked(), !porNombre);
            EXPECT_EQ(lista->RBNombre->isChecked(), porNombre);
            EXPECT_EQ(lista->EBuscar->text(), q(texto));
            // Enter picks the first row, which for both texts is 99999902: the first id from
            // "99999902" on and the first name from "ZZ ÁLVAREZ" on.
            QTest::keyClick(lista->DBGrid1->view(), Qt::Key_Return);
            return lista->result();
        };
        EXPECT_EQ(elegir_tercero(q(texto)), std::optional<QString>(q("99999902")));
    }
}

} // namespace
