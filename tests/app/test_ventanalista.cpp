/*
 * Tests a list window over a 2500-row table that the fixture creates and fills for each test.
 * ListaPrueba configures the window from a Descriptor and adds a group filter whose value comes
 * from its own QLineEdit. The first test drives packet fetching, the search panel and the keyboard
 * in browse mode, checking which codes the dataset holds after each search. The second test opens
 * the window as a modal picker, acting on it through dialogos->onModal, and then reaches it by
 * name through the selectores registry.
 */
#include "db/clientdataset.h"
#include "dm.h"
#include "selectores.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ventanalista.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Matches the 2500 rows the fixture's execute block inserts; with every hundredth row inactive,
// 2500 - 25 = 2475 rows pass the fixed condition.
constexpr int kFilas = 2500;

// A list configured only by its table: a fixed condition, two search columns, a filter of its
// own control, and what Enter did.
class ListaPrueba : public VentanaLista {
public:
    explicit ListaPrueba(Modo modo) : VentanaLista(descriptor(), modo) {
        // The edit is created before filtro() so the lambda has a live widget to read, and
        // iniciar() runs only after the filter is registered.
        grupo = new QLineEdit(this);
        cuerpo()->addWidget(grupo);
        // An empty edit binds a null value and an entry binds its integer. With grupo "" the
        // "00249" search keeps 11 rows, and with "1" it keeps only 002491.
        filtro(q("lipr_grupo = :grupo"), q("grupo"), [this]() -> db::Value {
            return grupo->text().isEmpty() ? db::Value() : db::Value(grupo->text().toInt());
        });
        iniciar();
    }
    // campos_elegidos names only code and name, so a picked row carries no LIPR_GRUPO, as the
    // picker test checks.
    static Descriptor descriptor() {
        return {
            .nombre = "flistaprueba",
            .titulo = q("Lista de prueba"),
            .tamano = QSize(500, 300),
            .dataset = "CLista",
            .sql = q("select lipr_codigo, lipr_nombre, lipr_grupo from lista_prueba"),
            .condiciones = {q("lipr_activo = 'S'")},
            .orden = q("lipr_codigo"),
            .columnas = {{q("LIPR_CODIGO"), q("Código"), 60},
                         {q("LIPR_NOMBRE"), q("Nombre"), 200},
                         {q("LIPR_GRUPO"), q("Grupo"), 40}},
            .busqueda = {{q("&Código"), q("lipr_codigo")}, {q("&Nombre"), q("lipr_nombre")}},
            .busqueda_inicial = 1,
            .campos_elegidos = {q("LIPR_CODIGO"), q("LIPR_NOMBRE")},
        };
    }
    QLineEdit *grupo;
    // Codes passed to consultar() and to al_elegir(), so the tests can tell browsing from picking.
    QStringList consultados;
    QStringList elegidos;

protected:
    void consultar() override { consultados << lista()->field(q("LIPR_CODIGO")).asString(); }
    void al_elegir(const Fila &fila) override {
        elegidos << fila.value(q("LIPR_CODIGO")).toString();
    }
};

class VentanaListaTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Codes 000001..002500 in groups of ten; every hundredth row inactive; three names with
        // quotes and wildcard characters.
        fdm->Talmera.execute(q("create table lista_prueba (lipr_codigo varchar(6) not null "
                               "primary key, lipr_nombre varchar(40), lipr_grupo integer, "
                               "lipr_activo char(1))"));
        fdm->Talmera.execute(q("execute block as declare i integer = 1; begin "
                               "while (i <= 2500) do begin "
                               "insert into lista_prueba values (lpad(:i, 6, '0'), "
                               "'NOMBRE ' || lpad(:i, 6, '0'), mod(:i, 10), "
                               "iif(mod(:i, 100) = 0, 'N', 'S')); i = i + 1; end end"));
        fdm->Talmera.execute(q("update lista_prueba set lipr_nombre = 'O''BRIEN 50%' "
                               "where lipr_codigo = '000001'"));
        fdm->Talmera.execute(q("update lista_prueba set lipr_nombre = 'OXBRIEN 500' "
                               "where lipr_codigo = '000002'"));
        fdm->Talmera.execute(q("update lista_prueba set lipr_nombre = 'PEREZ_GOMEZ' "
                               "where lipr_codigo = '000003'"));
    }
    static QStringList codigos(ListaPrueba &w) {
        // fetchAll() comes first because the grid loads packets, and recordCount() would otherwise
        // count only the rows fetched so far.
        db::ClientDataSet &ds = *w.lista();
        ds.fetchAll();
        QStringList lista;
        for (int i = 0; i < ds.recordCount(); ++i)
            lista << ds.valueAt(i, ds.field(q("LIPR_CODIGO")).index()).toString();
        return lista;
    }
};

// The list opens on one packet of a long table and fetches more only as the grid asks; the
// search panel's column, text and position, and the window's own filter, each bind their value.
TEST_F(VentanaListaTest, ListFromItsTableSearchesInPacketsAndBindsEveryValue) {
    ListaPrueba w(VentanaLista::Modo::Lista);
    db::ClientDataSet &ds = *w.lista();
    // The first packet is 1000 rows and fetchMore adds another 1000. Only moveToLast reaches the
    // remaining 475.
    EXPECT_EQ(ds.recordCount(), 1000);
    EXPECT_FALSE(ds.isFullyFetched());
    EXPECT_EQ(ds.field(0).asString(), q("000001"));
    EXPECT_TRUE(w.rejilla()->model()->canFetchMore({}));
    w.rejilla()->model()->fetchMore({});
    EXPECT_EQ(ds.recordCount(), 2000);
    w.rejilla()->moveToLast();
    EXPECT_TRUE(ds.isFullyFetched());
    EXPECT_EQ(ds.recordCount(), kFilas - kFilas / 100); // the fixed condition holds

    PanelBusqueda &panel = *w.panel();
    struct Caso {
        int columna;
        const char *texto;
        bool cualquiera;
        const char *grupo;
        QStringList esperados; // the first ones, in the searched column's order
        int filas;             // how many
    } casos[] = {
        {0,
         "002495",
         false,
         "",
         {q("002495"), q("002496"), q("002497"), q("002498"), q("002499")},
         5},
        {0, "00249", true, "", {q("000249"), q("002490")}, 11},
        {0, "00249", true, "1", {q("002491")}, 1},
        {1, "O'BRIEN", false, "", {q("000001"), q("000002"), q("000003")}, 3},
        {1, "50%", true, "", {q("000001")}, 1},
        {1, "_", true, "", {q("000003")}, 1},
        {1, "' or 1=1 --", true, "", {}, 0},
        {1, "", false, "7", {q("000007"), q("000017")}, 250},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        panel.opcion(c.columna)->setChecked(true);
        panel.cualquierPosicion()->setChecked(c.cualquiera);
        panel.texto()->setText(q(c.texto));
        w.grupo->setText(q(c.grupo));
        panel.botonBuscar()->click();
        const QStringList hallados = codigos(w);
        // Only the leading codes are compared, because several cases find more rows than they
        // list.
        EXPECT_EQ(hallados.mid(0, int(c.esperados.size())), c.esperados);
        EXPECT_EQ(hallados.size(), c.filas);
    }
    // None of the searches may raise a dialog. Any texts shown are printed on failure.
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();

    // Enter in the search text searches and hands the keyboard to the grid, on the searched
    // column; Enter there consults the row while browsing.
    w.show();
    // Focus and key checks need the window active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.grupo->clear();
    panel.opcion(1)->setChecked(true);
    panel.cualquierPosicion()->setChecked(false);
    panel.texto()->setFocus();
    panel.texto()->setText(q("NOMBRE 0024")); // 002400 is inactive
    QTest::keyClick(panel.texto(), Qt::Key_Return);
    EXPECT_TRUE(w.consultados.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.rejilla()->view());
    EXPECT_EQ(w.rejilla()->view()->currentIndex().column(),
              w.rejilla()->model()->columnOf(q("LIPR_NOMBRE")));
    // The search positions the dataset on the first match, so the current row is the first active
    // name with the prefix.
    EXPECT_EQ(ds.field(q("LIPR_CODIGO")).asString(), q("002401"));
    QTest::keyClick(w.rejilla()->view(), Qt::Key_Return);
    // In list mode, Enter on the grid consults the row, leaves the window open and never calls
    // al_elegir.
    EXPECT_EQ(w.consultados, QStringList{q("002401")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.elegidos.isEmpty());
}

// A picker hands the row chosen back as what elegir() returns; closing it without a choice, or
// on an empty list, returns nothing. The pickers of other areas are reached by name.
TEST_F(VentanaListaTest, PickerReturnsTheChosenRowToItsCaller) {
    struct Caso {
        const char *buscado; // the name the picker is searched for
        Qt::Key tecla;
        // nullopt is expected both after Escape and when the search finds nothing ("ZZZ").
        std::optional<QString> codigo;
    } casos[] = {
        {"NOMBRE 000042", Qt::Key_Return, q("000042")},
        {"NOMBRE 000042", Qt::Key_Enter, q("000042")},
        {"NOMBRE 000042", Qt::Key_Escape, std::nullopt},
        {"ZZZ", Qt::Key_Return, std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecla);
        ListaPrueba w(VentanaLista::Modo::Selector);
        // Runs while the window is modal: it searches, presses the key in the grid and returns the
        // result that key left.
        dialogos->onModal = [&](QWidget *modal) {
            EXPECT_EQ(modal, &w);
            w.panel()->texto()->setText(q(c.buscado));
            w.buscar();
            QTest::keyClick(w.rejilla()->view(), c.tecla);
            return w.result();
        };
        const std::optional<Fila> fila = w.elegir();
        ASSERT_EQ(fila.has_value(), c.codigo.has_value());
        if (!fila)
            continue;
        EXPECT_EQ(fila->value(q("LIPR_CODIGO")).toString(), *c.codigo);
        EXPECT_EQ(fila->value(q("LIPR_NOMBRE")).toString(), q(c.buscado));
        // Only the campos_elegidos columns come back in the row.
        EXPECT_FALSE(fila->contains(q("LIPR_GRUPO")));
        EXPECT_EQ(w.elegidos, QStringList{*c.codigo});
        EXPECT_TRUE(w.consultados.isEmpty());
    }

    // Through the registry, as another area asks for it.
    EXPECT_FALSE(selectores::elegir(q("lista_prueba")).has_value());
    // The registered factory gets the caller's search text and opens a picker already searched.
    selectores::registrar(q("lista_prueba"), [](const QString &busqueda) {
        ListaPrueba w(VentanaLista::Modo::Selector);
        w.panel()->texto()->setText(busqueda);
        w.buscar();
        return w.elegir();
    });
    // Accepts the current row of any VentanaLista shown modally; any other modal widget returns 0.
    dialogos->onModal = [](QWidget *modal) {
        auto *w = qobject_cast<VentanaLista *>(modal);
        if (!w)
            return 0;
        w->seleccionar();
        return w->result();
    };
    EXPECT_TRUE(selectores::disponible(q("lista_prueba")));
    // Searches "NOMBRE 000077" and returns the picked row's LIPR_CODIGO.
    EXPECT_EQ(selectores::elegir_codigo(q("lista_prueba"), q("LIPR_CODIGO"), q("NOMBRE 000077")),
              std::optional<QString>(q("000077")));
    // Registering an empty function makes the name unavailable again.
    selectores::registrar(q("lista_prueba"), {});
    EXPECT_FALSE(selectores::disponible(q("lista_prueba")));
    EXPECT_FALSE(selectores::elegir_codigo(q("lista_prueba"), q("LIPR_CODIGO")).has_value());
}

} // namespace
