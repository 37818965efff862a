#include "datagrid.h"
#include "gridfooter.h"
#include "gridmenu.h"
#include "support/scripteddialogs.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using db::ClientDataSet;

namespace {

class DataGridTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(cn);
        cn.execute(q("create table persona (id integer not null primary key, nombre "
                     "varchar(30), monto decimal(15,2))"));
        const char *names[] = {"Martha", "ramón", "Roberto", "Rosa", "Alba"};
        for (int i = 0; i < 5; ++i) {
            cn.execute(q("insert into persona values (:id, :nombre, :monto)"),
                       {{q("id"), i + 1},
                        {q("nombre"), q(names[i])},
                        {q("monto"), Currency::fromUnits(10 * (i + 1))}});
        }
        people.setConnection(&cn);
        people.setCommandText(q("select id, nombre, monto from persona order by id"));
    }

    // A grid of people shown on screen; rows as the grid shows them in a column.
    DataGrid *grid(bool readOnly) {
        auto *g = new DataGrid(people, &window);
        g->setDialogs(&dialogs);
        g->setReadOnly(readOnly);
        DataSetModel::Column monto{q("MONTO"), q("Monto"), 90};
        monto.sum = true;
        g->setColumns({{q("NOMBRE"), q("Nombre"), 150}, monto});
        g->setFooterVisible(true);
        window.resize(400, 300);
        g->resize(400, 300);
        window.show();
        g->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return g;
    }

    QStringList column(DataGrid *g, int c) {
        QStringList texts;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            texts << g->model()->index(r, c).data().toString();
        return texts;
    }

    void clickTitle(DataGrid *g, int c) {
        QHeaderView *titles = g->view()->horizontalHeader();
        QApplication::processEvents(); // lays the header out after the model changed
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(c) + 5, titles->height() / 2));
    }

    db::Connection cn;
    ClientDataSet people{nullptr, q("CPersona")};
    ScriptedDialogs dialogs;
    QWidget window;
};

TEST_F(DataGridTest, FooterSumsAreExactOverManyLines) {
    // Ten thousand amounts with cents whose binary fractions would drift in a double.
    cn.execute(q("execute block as declare i integer = 6; begin while (i <= 10005) do begin "
                 "insert into persona values (:i, 'X', mod(:i, 1000) * 0.01 + 0.07); "
                 "i = i + 1; end end"));
    people.packetRecords = 1000;
    people.open();
    DataGrid *g = grid(true);
    g->fetchAllRows();
    ASSERT_EQ(g->model()->rowCount(), 10005);
    const Currency total = cn.queryValue(q("select sum(monto) from persona")).toCurrency();
    EXPECT_EQ(g->model()->sum(1), total);
    EXPECT_EQ(g->footer()->text(1), total.format());
    EXPECT_EQ(g->footer()->text(0), QString()); // no sum asked for names

    // A changed amount shows in the footer at once.
    g->setReadOnly(false);
    ASSERT_TRUE(g->model()->setData(g->model()->index(0, 1), q("1000010")));
    EXPECT_EQ(g->footer()->text(1), (total + Currency::fromUnits(1000000)).format());
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(DataGridTest, TitleClickOrdersInTheClientOrOnTheServer) {
    struct Case {
        const char *name;
        int packet;            // -1: every row is read at once
        const char *statement; // what the dataset runs first
        const char *byName;    // what it runs after a click on "Nombre"; empty: unchanged
        const char *byAmount;  // and after two clicks on "Monto"
    };
    const Case cases[] = {
        {"all rows in the client", -1, "select id, nombre, monto from persona order by id", "", ""},
        {"rows still on the server", 2, "select id, nombre, monto from persona order by id",
         "select id, nombre, monto from persona order by NOMBRE",
         "select id, nombre, monto from persona order by MONTO desc"},
        {"statement without order", 2, "select id, nombre, monto from persona",
         "select id, nombre, monto from persona order by NOMBRE",
         "select id, nombre, monto from persona order by MONTO desc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        people.close();
        people.packetRecords = c.packet;
        people.setCommandText(q(c.statement));
        people.open();
        DataGrid *g = grid(true);
        const QString unchanged = q(c.statement);
        clickTitle(g, 0);
        EXPECT_EQ(people.commandText(), *c.byName ? q(c.byName) : unchanged);
        EXPECT_EQ(g->sortColumn(), 0);
        EXPECT_EQ(g->view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        if (c.packet < 0) // without regard to case, as the client compares
            EXPECT_EQ(column(g, 0),
                      (QStringList{q("Alba"), q("Martha"), q("ramón"), q("Roberto"), q("Rosa")}));
        else // the server's collation; the first row is the same
            EXPECT_EQ(column(g, 0), (QStringList{q("Alba"), q("Martha")}));

        clickTitle(g, 1); // the same title twice: descending
        clickTitle(g, 1);
        EXPECT_EQ(people.commandText(), *c.byAmount ? q(c.byAmount) : unchanged);
        EXPECT_EQ(g->sortOrder(), Qt::DescendingOrder);
        g->fetchAllRows();
        EXPECT_EQ(column(g, 1),
                  (QStringList{q("50.00"), q("40.00"), q("30.00"), q("20.00"), q("10.00")}));
        EXPECT_EQ(g->view()->columnWidth(0), 150); // widths survive the reopening
        EXPECT_EQ(people.recNo(), g->view()->currentIndex().row());
        delete g;
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(DataGridTest, TypingSearchesAndTheTextResetsAfterTheTimeOut) {
    people.open();
    DataGrid *g = grid(true);
    qint64 now = 1000;
    g->setClock([&now] { return now; });
    DataGrid::setSearchTimeout(1500);
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->model()->index(0, 0));

    struct Step {
        const char *keys;
        qint64 wait; // milliseconds before the keys
        const char *text;
        const char *found; // the current row's name
    };
    const Step steps[] = {
        {"R", 0, "R", "ramón"}, // case is ignored
        {"o", 200, "Ro", "Roberto"}, {"s", 1400, "Ros", "Rosa"},
        {"m", 1501, "m", "Martha"}, // after the time-out a new search begins
        {"z", 10, "mz", "Martha"},  // nothing matches: the grid stays
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.keys);
        now += s.wait;
        QTest::keyClicks(g->view(), q(s.keys));
        EXPECT_EQ(g->searchText(), q(s.text));
        EXPECT_EQ(people[q("NOMBRE")].asString(), q(s.found)); // the dataset follows the grid
        EXPECT_EQ(g->view()->currentIndex().data().toString(), q(s.found));
    }
    g->resetSearch();
    QTest::keyClicks(g->view(), q("a"));
    EXPECT_EQ(people[q("NOMBRE")].asString(), q("Alba"));
}

TEST_F(DataGridTest, EnterMovesToTheNextColumnOfAnEditableGrid) {
    people.open();
    DataGrid *g = grid(false);
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->model()->index(1, 0));
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(g->view()->currentIndex(), g->model()->index(1, 1));
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(g->view()->currentIndex(), g->model()->index(2, 0));
    EXPECT_EQ(people.recNo(), 2);

    // Enter in a cell editor takes the text and goes on as well.
    QTest::keyClick(g->view(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, q("Rosalba"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(people[q("NOMBRE")].asString(), q("Rosalba"));
    EXPECT_EQ(g->view()->currentIndex(), g->model()->index(2, 1));

    // Insert adds a row where the cursor is, and what is typed goes into it, not into the row
    // that was current.
    QTest::keyClick(g->view(), Qt::Key_Insert);
    EXPECT_EQ(people.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(g->model()->rowCount(), 6);
    EXPECT_EQ(g->view()->currentIndex(), g->model()->index(people.recNo(), 0));
    QTest::keyClicks(g->view(), q("N")); // the first key opens the editor
    QTest::keyClicks(QApplication::focusWidget(), q("ueva"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(people[q("NOMBRE")].asString(), q("Nueva"));
    EXPECT_EQ(column(g, 0).count(q("Rosalba")), 1);
}

// Insert while a cell is being edited keeps what was typed there and adds the next row.
TEST_F(DataGridTest, InsertFromACellEditorKeepsTheTextAndAddsARow) {
    people.open();
    DataGrid *g = grid(false);
    const int filas = g->model()->rowCount();
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->model()->index(1, 0));
    QTest::keyClicks(g->view(), q("O"));
    QTest::keyClicks(QApplication::focusWidget(), q("tra"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_EQ(g->model()->rowCount(), filas + 1);
    EXPECT_EQ(people.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(column(g, 0).count(q("Otra")), 1);
}

// By keys alone on an editable grid: Ctrl+Delete deletes the current row once the user says
// yes, Down on the last row adds one (only one), and Tab past the last cell or Shift+Tab before
// the first leaves the grid for the window's next or previous control.
TEST_F(DataGridTest, KeysDeleteAddAndLeaveTheGrid) {
    people.open();
    auto *antes = new QLineEdit(&window);
    DataGrid *g = grid(false);
    auto *despues = new QLineEdit(&window);
    despues->show();
    antes->show();
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->model()->index(1, 1));

    dialogs.confirmAnswers = {false};
    QTest::keyClick(g->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{q("¿Borrar el registro?")});
    EXPECT_EQ(g->model()->rowCount(), 5);
    dialogs.confirmAnswers = {true};
    QTest::keyClick(g->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(column(g, 0), (QStringList{q("Martha"), q("Roberto"), q("Rosa"), q("Alba")}));
    EXPECT_EQ(g->view()->currentIndex().column(), 1);
    QTest::keyClick(g->view(), Qt::Key_Delete); // Delete alone deletes nothing
    EXPECT_EQ(g->model()->rowCount(), 4);

    g->view()->setCurrentIndex(g->model()->index(3, 1));
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(g->model()->rowCount(), 5);
    EXPECT_EQ(people.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(g->view()->currentIndex(), g->model()->index(4, 1));
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(g->model()->rowCount(), 5);
    people.cancel();
    EXPECT_EQ(g->model()->rowCount(), 4);

    g->view()->setCurrentIndex(g->model()->index(3, 0));
    QTest::keyClick(g->view(), Qt::Key_Tab);
    EXPECT_EQ(g->view()->currentIndex(), g->model()->index(3, 1));
    EXPECT_TRUE(g->view()->hasFocus());
    QTest::keyClick(g->view(), Qt::Key_Tab);
    EXPECT_TRUE(despues->hasFocus());
    g->view()->setFocus();
    g->view()->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g->view(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(antes->hasFocus());
}

// A column of names is as wide as its longest name, not cut to the width it was given.
TEST_F(DataGridTest, NameColumnsAreAsWideAsTheirLongestName) {
    people.open();
    DataGrid *g = grid(false);
    DataSetModel::Column id{q("ID"), q("Forma"), 40};
    id.names = {{q("1"), q("EFECTIVO")}, {q("2"), q("CHEQUE POSFECHADO")}};
    g->setColumns({id, {q("NOMBRE"), q("Nombre"), 60}});
    QApplication::processEvents();
    const QFontMetrics medidas = g->view()->fontMetrics();
    EXPECT_GT(g->view()->columnWidth(0), medidas.horizontalAdvance(q("CHEQUE POSFECHADO")));
    EXPECT_EQ(g->view()->columnWidth(1), 60); // a plain column keeps its width
}

TEST_F(DataGridTest, GridMenuCopiesAndSavesTheSelectedRows) {
    people.open();
    DataGrid *g = grid(true);
    g->setMultiSelect(true);
    auto *menu = new GridMenu(g);
    menu->fileName = q("personas");
    QStringList captions;
    for (QAction *a : menu->menu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{q("&Copiar"), q("Se&lecccionar todo"), q("&Imprimir"),
                                     q("&Guardar selección")}));
    EXPECT_EQ(GridMenu::saveFilters().size(), 5);
    EXPECT_TRUE(GridMenu::saveFilters().last().contains(q("*.xlsx")));

    // Rows 0 and 3 chosen with Ctrl, as a user does.
    QTableView *view = g->view();
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods,
                          view->visualRect(g->model()->index(row, 0)).center());
    };
    click(0, {});
    click(3, Qt::ControlModifier);
    EXPECT_EQ(g->selectedRows(), (QList<int>{0, 3}));
    menu->copyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), q("Martha\t10.00\r\nRosa\t40.00"));

    QTemporaryDir dir;
    dialogs.saveAnswers.push_back({dir.filePath(q("informe")), 1}); // CSV
    menu->saveAction()->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls.back().text, q("personas"));
    QFile saved(dir.filePath(q("informe.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              QByteArray("\xEF\xBB\xBFNombre,Monto\r\nMartha,10.00\r\nRosa,40.00\r\n"));

    menu->selectAllAction()->trigger();
    EXPECT_EQ(g->selectedRows(), (QList<int>{0, 1, 2, 3, 4}));

    // The preview opens modally through the Dialogs service and draws the grid's pages.
    menu->printTitle = q("Personas");
    int pages = 0;
    dialogs.onModal = [&pages](QWidget *window) {
        auto *preview = window->findChild<QPrintPreviewWidget *>();
        if (preview) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
        return 0;
    };
    menu->printAction()->trigger();
    EXPECT_EQ(dialogs.calls.back().kind, ScriptedDialogs::Kind::Modal);
    EXPECT_EQ(dialogs.calls.back().text, q("Personas"));
    EXPECT_EQ(pages, 1);
}

} // namespace

// A window may free its dataset before its grid; the grid must then go quietly.
TEST(DataGridLifetime, DataSetDestroyedBeforeItsGrid) {
    auto *ds = new ClientDataSet(nullptr, QStringLiteral("CMemoria"));
    ds->addField(QStringLiteral("CODIGO"), db::Value::Type::Text, 10);
    ds->createDataSet();
    ds->append();
    ds->field(QStringLiteral("CODIGO")).setValue(QStringLiteral("A"));
    ds->post();
    auto grid = std::make_unique<DataGrid>(*ds);
    grid->show();
    QApplication::processEvents();
    delete ds;
    QApplication::processEvents();
    EXPECT_EQ(grid->findChild<QTableView *>()->model()->rowCount(), 0);
    grid.reset();
}
