/*
 * Tests the party rules that need no window (name composition and the missing-data message) and
 * the windows that create (Tfnvotercero) and modify (Tfmodtercero) a party. Both windows are
 * reached through the FichaTercero base. TercerosTest adds SQL helpers, sets the supplier group
 * setting and shows a window, waiting until it is active. A save is an F2 key on the window
 * followed by asentar. Its outcome is read from the tables and from the messages dialogos
 * collected.
 */
#include "dm.h"
#include "entradas.h"
#include "parties/ciudades.h"
#include "parties/modtercero.h"
#include "parties/nvotercero.h"
#include "parties/reglastercero.h"
#include "parties/terceros.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parts are joined in the order first surname, second surname, first name, second name, and inner
// runs of spaces collapse too. So "  GOMEZ ", "DE   LA  CRUZ", " ANA" and "MARIA " give "GOMEZ DE
// LA CRUZ ANA MARIA", and parts of only spaces or tabs leave no trace.
TEST(NombreTercero, PartsAreTrimmedAndJoinedBySingleSpaces) {
    struct Caso {
        const char *apellido1, *apellido2, *nombre1, *nombre2, *nombre;
    } casos[] = {
        {"GOMEZ", "", "ANA", "", "GOMEZ ANA"},
        {"  GOMEZ ", "DE   LA  CRUZ", " ANA", "MARIA ", "GOMEZ DE LA CRUZ ANA MARIA"},
        {"", "", "", "PEDRO", "PEDRO"},
        {" ", "\t", "", "  ", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(
            terceros::componer_nombre(q(c.apellido1), q(c.apellido2), q(c.nombre1), q(c.nombre2)),
            q(c.nombre));
    }
}

// Only the first gap is named, checked as id, then type, then name; a name of spaces counts as
// missing, and complete data gives an empty message.
TEST(NombreTercero, MissingDataIsNamedInOrder) {
    struct Caso {
        const char *nit, *tipo, *nombre, *mensaje;
    } casos[] = {
        {"", "", "", "Falta ingresar el NIT o identificación del tercero."},
        {"800", "", "", "Falta ingresar el tipo de documento."},
        {"800", "J", "   ", "Falta ingresar el nombre del tercero."},
        {"800", "J", "ACME", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje);
        EXPECT_EQ(terceros::dato_faltante(q(c.nit), q(c.tipo), q(c.nombre)), q(c.mensaje));
    }
}

// Delivers pending deferred deletions explicitly, then the other posted events, so windows closed
// or opened by queued calls have settled before a test looks at them.
void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class TercerosTest : public ModulosConectadosTest {
protected:
    void sql(const char *texto) { fdm->Talmera.execute(q(texto)); }
    int cuenta(const char *consulta) { return fdm->Talmera.queryValue(q(consulta)).toInt(); }
    void grupo(const char *codigo) {
        sql((std::string("update configuracion set conf_valor = '") + codigo +
             "' where conf_propiedad = 'CODIGO DE GRUPO PROVEEDORES'")
                .c_str());
    }
    // Uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when the window
    // never becomes active.
    template <typename W> void mostrar(W &w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Sets the id type on the combo and on the record's field alike.
    static void tipo(FichaTercero &w, const char *codigo) {
        w.CBTERC_TIPOID->setCode(q(codigo));
        w.CTerceros->field(q("TERC_TIPOID")).setValue(db::Value(q(codigo)));
    }
    QString mensajes() const { return dialogos->texts().join(q(" | ")); }
};

TEST_F(TercerosTest, IdOnFileIsEmptiedAndAFreshOneGetsItsCheckDigit) {
    Tfnvotercero w;
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    // 800123456 is already on file: the window says so and empties the id.
    escribir(w.ETERC_NIT, q("800123456"));
    EXPECT_TRUE(dialogos->shown(q("El Nit ya está Registrado."))) << mensajes().toStdString();
    EXPECT_TRUE(w.CTerceros->field(q("TERC_NIT")).isNull());
    // A free id gets its check digit, 7 for 71234567, in a field the user cannot edit.
    escribir(w.ETERC_NIT, q("71234567"));
    EXPECT_EQ(w.CTerceros->field(q("TERC_DV")).asString(), q("7"));
    EXPECT_TRUE(w.ETERC_DV->isReadOnly());
    // Digits only: letters never reach the field.
    escribir(w.ETERC_NIT, q("12A3"));
    EXPECT_EQ(w.CTerceros->field(q("TERC_NIT")).asString(), q("123"));
}

TEST_F(TercerosTest, NaturalPersonNameIsComposedAndAnEmptyOneRefused) {
    Tfnvotercero w;
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    escribir(w.ETERC_NIT, q("52123987"));
    // Type "C" opens the surname and name fields, which the default type "J" keeps disabled.
    tipo(w, "C");
    EXPECT_TRUE(w.ETERC_APELLIDO1->isEnabled());
    escribir(w.ETERC_APELLIDO1, q("  "));
    // A surname of spaces composes an empty name, so the F2 save is refused and nothing is
    // written.
    QTest::keyClick(&w, Qt::Key_F2);
    asentar();
    EXPECT_TRUE(dialogos->shown(q("Falta ingresar el nombre del tercero.")))
        << mensajes().toStdString();
    EXPECT_EQ(cuenta("select count(*) from terceros where terc_nit = '52123987'"), 0);

    escribir(w.ETERC_APELLIDO1, q(" PEREZ  "));
    escribir(w.ETERC_NOMBRE1, q("JUAN   CARLOS"));
    QTest::keyClick(&w, Qt::Key_F2);
    asentar();
    // The parts are trimmed and collapsed to "PEREZ JUAN CARLOS", and 52123987 gets check digit 1.
    EXPECT_EQ(cuenta("select count(*) from terceros where terc_nit = '52123987' "
                     "and terc_nom = 'PEREZ JUAN CARLOS' and terc_dv = '1'"),
              1)
        << mensajes().toStdString();
    // The window stays for the next party, with the defaults again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CTerceros->state(), db::ClientDataSet::State::Insert);
    EXPECT_EQ(w.CTerceros->field(q("TERC_TIPOID")).asString(), q("J"));
    EXPECT_FALSE(w.ETERC_APELLIDO1->isEnabled());
}

// The role rows go with the party or not at all: a supplier group the database refuses keeps
// the party and its customer row out too.
TEST_F(TercerosTest, RoleRowsAreWrittenWithThePartyOrNotAtAll) {
    // Group "ZZ" is refused, so neither the party nor its customer or supplier rows are written.
    // An empty group saves a supplier row with no group, and "01" saves it with group 01.
    struct Caso {
        const char *grupo;
        bool grabado;
        const char *proveedor; // the supplier row expected
    } casos[] = {
        {"ZZ", false, ""},
        {"", true, "grpr_cod is null"},
        {"01", true, "grpr_cod = '01'"},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.grupo);
        grupo(c.grupo);
        // Each case has its own id, 901777001 to 901777003, so a saved case never makes the next
        // case's id already registered.
        const std::string nit = "90177700" + std::to_string(++n);
        Tfnvotercero w;
        ASSERT_NO_FATAL_FAILURE(mostrar(w));
        escribir(w.ETERC_NIT, q(nit.c_str()));
        escribir(w.ETERC_NOM, q("DISTRIBUIDORA SUR"));
        w.CHTERC_CLIE->click();
        w.CHTERC_PROV->click();
        QTest::keyClick(&w, Qt::Key_F2);
        asentar();
        const std::string donde = " where terc_nit = '" + nit + "'";
        EXPECT_EQ(cuenta(("select count(*) from terceros" + donde +
                          " and terc_clie = 'S' and terc_prov = 'S'")
                             .c_str()),
                  c.grabado ? 1 : 0)
            << mensajes().toStdString();
        EXPECT_EQ(cuenta(("select count(*) from clientes" + donde +
                          " and clie_cod = terc_nit and clie_estado = 'A'")
                             .c_str()),
                  c.grabado ? 1 : 0);
        // An unsaved case must leave no supplier row at all, so no group condition is added.
        const std::string prov = "select count(*) from proveedores" + donde +
                                 (c.grabado ? " and " + std::string(c.proveedor) : "");
        EXPECT_EQ(cuenta(prov.c_str()), c.grabado ? 1 : 0);
        w.cancelar();
    }
}

TEST_F(TercerosTest, ModifyAddsMissingRolesOnceAndChecksANewId) {
    sql("insert into terceros (terc_nit, terc_nom, terc_tipoid) "
        "values ('901777009', 'BETA LTDA', 'J')");
    // Saving needs the right to create parties.
    EXPECT_FALSE(Tfmodtercero(q("901777009")).SBGrabar->isEnabled());
    // With this access row for ADMIN, a window built afterwards enables saving.
    sql("insert into acceso_usuario values ('ADMIN', 'CAJA', 10, 'S')");
    Tfmodtercero w(q("901777009"));
    EXPECT_TRUE(w.SBGrabar->isEnabled());
    ASSERT_TRUE(w.encontrado());
    ASSERT_NO_FATAL_FAILURE(mostrar(w));
    EXPECT_EQ(w.ETERC_NOM->text(), q("BETA LTDA"));

    // A key already on file is refused as in the new window.
    escribir(w.ETERC_NIT, q("800123456"));
    EXPECT_TRUE(dialogos->shown(q("El Nit ya está Registrado."))) << mensajes().toStdString();
    escribir(w.ETERC_NIT, q("901777009"));
    w.CHTERC_PROV->click();
    QTest::keyClick(&w, Qt::Key_F2);
    asentar();
    // A second save must not add a second supplier row, so the count below stays 1; the party row
    // also records ADMIN as the saving user.
    QTest::keyClick(&w, Qt::Key_F2);
    asentar();
    EXPECT_EQ(cuenta("select count(*) from terceros where terc_nit = '901777009' "
                     "and terc_prov = 'S' and terc_usuario = 'ADMIN'"),
              1)
        << mensajes().toStdString();
    EXPECT_EQ(cuenta("select count(*) from proveedores where terc_nit = '901777009'"), 1);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(TercerosTest, WindowsOpenByNameAndOnlyOnAPartyOnFile) {
    sql("insert into acceso_usuario values ('ADMIN', 'CAJA', 10, 'S')");
    QMdiArea mdi;
    Entradas entradas(&mdi);
    // Registers the party windows by name, so entradas.ejecutar opens the new-party window from
    // "crear_tercero".
    registrar_terceros(entradas);
    auto *nuevo = qobject_cast<Tfnvotercero *>(entradas.ejecutar(q("crear_tercero")));
    ASSERT_TRUE(nuevo);
    // The account of TERC_CTAVENTA is "Gastos:" for a new party and "Ventas:" once on file.
    const auto etiqueta = [](FichaTercero *ficha) {
        auto *cuentas = qobject_cast<QFormLayout *>(ficha->PContabilidad->layout());
        auto *l = cuentas ? qobject_cast<QLabel *>(cuentas->labelForField(ficha->ETERC_CTAVENTA))
                          : nullptr;
        // Its Alt letter is given when the window opens.
        return l ? l->text().remove(QLatin1Char('&')) : QString();
    };
    EXPECT_EQ(etiqueta(nuevo), q("Gastos:"));

    // Returns the last visible modify window among the top-level widgets, or null.
    auto modificar = [] {
        Tfmodtercero *abierta = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<Tfmodtercero *>(w); m && m->isVisible())
                abierta = m;
        return abierta;
    };
    // An unknown id shows a message and opens no window.
    abrir_modificar_tercero(q("999"));
    asentar();
    EXPECT_TRUE(dialogos->shown(q("No se encontró el NIT seleccionado.")));
    EXPECT_FALSE(modificar());
    abrir_modificar_tercero(q("800123456"));
    asentar();
    Tfmodtercero *abierta = modificar();
    ASSERT_TRUE(abierta);
    EXPECT_EQ(abierta->ETERC_NIT->text(), q("800123456"));
    EXPECT_EQ(etiqueta(abierta), q("Ventas:"));
    abierta->cancelar();
    asentar();
    EXPECT_FALSE(modificar());
}

// The button beside "Ciudad:" opens the cities; a city added there can be chosen as soon as the
// form is back, in the new window and in the modify window alike.
TEST_F(TercerosTest, CityAddedFromTheFormIsOfferedOnReturn) {
    sql("insert into terceros (terc_nit, terc_nom, terc_tipoid) "
        "values ('901777010', 'GAMMA LTDA', 'J')");
    auto ciudades_abiertas = [] {
        Tfciudades *abierta = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<Tfciudades *>(w); c && c->isVisible())
                abierta = c;
        return abierta;
    };
    // Each window adds its own code, so the second run does not meet the city the first one saved.
    const char *codigos[] = {"99101", "99102"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Held through the FichaTercero base so the same steps run on both windows.
        std::unique_ptr<FichaTercero> w;
        if (i == 0)
            w = std::make_unique<Tfnvotercero>();
        else
            w = std::make_unique<Tfmodtercero>(q("901777010"));
        ASSERT_NO_FATAL_FAILURE(mostrar(*w));
        w->SBCiudades->click();
        asentar();
        Tfciudades *c = ciudades_abiertas();
        ASSERT_TRUE(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(c));
        // A new row gets its code and name through the grid's model, in columns 0 and 1 of the
        // current record.
        c->CCiudades->append();
        DataSetModel *m = c->grid()->model();
        ASSERT_TRUE(m->setData(m->index(c->CCiudades->recNo(), 0), q(codigos[i])));
        ASSERT_TRUE(m->setData(m->index(c->CCiudades->recNo(), 1), q("VILLA NUEVA")));
        // F2 saves the city and closes the cities window, as the next line checks.
        QTest::keyClick(c, Qt::Key_F2);
        asentar();
        EXPECT_FALSE(ciudades_abiertas()) << mensajes().toStdString();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Reading the code back shows the combo already offers the city just saved.
        w->CBCIUD_COD->setCode(q(codigos[i]));
        EXPECT_EQ(w->CBCIUD_COD->code(), q(codigos[i]));
        w->cancelar();
    }
}

} // namespace
