/*
 * Exercises DataSetModel, a table model over a ClientDataSet, through Qt's model tester and a real
 * QTableView. A ModelChecker wraps a model for one test and turns any complaint of
 * QAbstractItemModelTester into a failure when it goes out of scope. Because of that it must be
 * declared after the model it checks, so it is destroyed first. The grid test fills a 10000-row
 * table and checks that scrolling fetches one packet per visit to the bottom and that column sums
 * are exact. The edit fixture opens a three-row document table and sets display columns whose
 * order fixes the column numbers the edit tests use.
 */
#include "datasetmodel.h"
#include "support/scripteddialogs.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using db::ClientDataSet;
using db::DataSetError;

namespace {

// Qt's model checker, its complaints turned into test failures.
class ModelChecker {
public:
    // Clears failures left by an earlier checker, since the list is static and shared. It then
    // routes Qt messages to handle before the tester is built, so the checks the tester runs on
    // construction are already captured.
    explicit ModelChecker(QAbstractItemModel *model) {
        s_failures.clear();
        m_previous = qInstallMessageHandler(&ModelChecker::handle);
        // Warning mode makes the tester report through Qt warnings in the qt.modeltest category,
        // which handle collects, instead of aborting the process.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // The test decides when rows are fetched.
        m_tester->setUseFetchMore(false);
    }
    // The tester is dropped while handle still collects, then the earlier handler is restored.
    // Everything gathered during the checker's life is reported as one failure, one message per
    // line.
    ~ModelChecker() {
        m_tester.reset();
        qInstallMessageHandler(m_previous);
        EXPECT_TRUE(s_failures.isEmpty()) << s_failures.join(q("\n")).toStdString();
    }

private:
    // Messages in any other category are not recorded.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (context.category && qstrcmp(context.category, "qt.modeltest") == 0)
            s_failures << message;
    }
    static inline QStringList s_failures;
    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

class DataSetModelTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in the base setup ends SetUp before attaching, and googletest then skips
        // the test body.
        if (HasFatalFailure())
            return;
        attachCompany(cn);
    }

    db::Connection cn;
};

TEST_F(DataSetModelTest, GridFetchesPacketsAsItScrollsAndSumsExactly) {
    cn.execute(q("create table grande (id integer not null primary key, valor decimal(15,2))"));
    // Ten thousand rows of 0.10 make the expected totals easy to check: 10000 × 0.10 = 1000.00 for
    // VALOR, and 1 + 2 + … + 10000 = 50,005,000 for ID.
    cn.execute(q("execute block as declare i integer = 1; begin while (i <= 10000) do begin "
                 "insert into grande values (:i, 0.10); i = i + 1; end end"));
    ClientDataSet big(nullptr, q("CGrande"));
    big.setConnection(&cn);
    big.setCommandText(q("select * from grande order by id"));
    // With 1000 rows per packet, 10000 rows take ten packets, and open loads only the first.
    big.packetRecords = 1000;
    // The grid exists before its dataset opens, as in a window.
    DataSetModel model(big);
    // Built before open, so the tester also sees the model go from empty to its first packet.
    ModelChecker checker(&model);
    big.open();
    // The spy starts after open, so signals from the first packet are not counted.
    QSignalSpy sums(&model, &DataSetModel::sumsChanged);
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // Lets the view lay out and paint. Only the first screenful is visible, so the view asks for
    // no more rows yet.
    QApplication::processEvents();
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 1000); // the last loaded row is not in sight: nothing fetched
    EXPECT_TRUE(model.canFetchMore({}));
    const int valor = model.columnOf(q("VALOR"));
    // Display text drops the leading zero (.10) while the edit role keeps it (0.10), so an editor
    // starts from a value that parses.
    EXPECT_EQ(model.data(model.index(999, valor)).toString(), q(".10"));
    EXPECT_EQ(model.data(model.index(999, valor), Qt::EditRole).toString(), q("0.10"));
    EXPECT_EQ(Qt::Alignment(model.data(model.index(0, valor), Qt::TextAlignmentRole).toInt()),
              Qt::AlignRight | Qt::AlignVCenter);

    // Reaching the bottom of the grid asks for the next packet, one at a time.
    for (int expected = 2000; expected <= 10000; expected += 1000) {
        // Each pass shows the last loaded row, which makes the view fetch one more packet; nine
        // passes take the count from 1000 to 10000.
        view.scrollToBottom();
        QApplication::processEvents();
        ASSERT_EQ(model.rowCount(), expected);
    }
    // The end of the rows is known once the cursor is read past the last one.
    model.fetchMore({});
    // After ten full packets the dataset cannot yet tell there is no eleventh. This extra
    // fetchMore finds no rows, leaves the count at 10000 and marks the dataset fully fetched.
    EXPECT_EQ(model.rowCount(), 10000);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_TRUE(big.isFullyFetched());
    EXPECT_EQ(model.sum(valor), Currency::fromUnits(1000));
    EXPECT_EQ(model.footerText(valor), q("1,000.00"));
    EXPECT_EQ(model.footerText(model.columnOf(q("ID"))), q("50,005,000.00"));
    // Each of the nine scroll fetches loads a packet after the spy started, hence at least nine
    // signals.
    EXPECT_GE(sums.count(), 9);
}

// A document list edited in its grid: amounts, a Yes/No column and a look-up column.
class DataSetModelEditTest : public DataSetModelTest {
protected:
    void SetUp() override {
        DataSetModelTest::SetUp();
        if (HasFatalFailure())
            return;
        // Row 3 carries FOPA code XX, which the look-up names below do not list.
        cn.execute(q("create table doc (doc_id integer not null primary key, numero varchar(6) "
                     "not null, activo char(1), fopa varchar(4), monto decimal(15,2))"));
        cn.execute(q("insert into doc values (1, '000001', 'S', 'EF', 10)"));
        cn.execute(q("insert into doc values (2, '000002', 'N', 'CH', 20.50)"));
        cn.execute(q("insert into doc values (3, '000003', 'S', 'XX', 0)"));
        docs.setConnection(&cn);
        docs.setCommandText(q("select * from doc order by doc_id"));
        docs.open();
        DataSetModel::Column fopa{q("FOPA"), q("Forma de pago")};
        fopa.names = {{q("EF"), q("Efectivo")}, {q("CH"), q("Cheque")}};
        DataSetModel::Column activo{q("ACTIVO")};
        activo.checkBox = true;
        DataSetModel::Column id{q("DOC_ID")};
        id.readOnly = true;
        // Columns run NUMERO, MONTO, ACTIVO, FOPA, DOC_ID, so MONTO is column 1. MONTO has no
        // title, so its header falls back to the field name.
        model.setColumns({{q("NUMERO"), q("Número"), 80}, {q("MONTO")}, activo, fopa, id});
        // Errors from refused edits go to the scripted dialogs, where the tests count and read
        // them.
        model.onError = [this](const DataSetError &e) { dialogs.error(e.message()); };
    }

    // Reads the amount straight from the dataset, bypassing the model's formatting.
    Currency montoAt(int row) { return docs.valueAt(row, docs[q("MONTO")].index()).toCurrency(); }

    // docs is declared before model, so the model is built after its dataset and destroyed before
    // it.
    ClientDataSet docs{nullptr, q("CDoc")};
    DataSetModel model{docs};
    ScriptedDialogs dialogs;
};

TEST_F(DataSetModelEditTest, AmountsAreWrittenExactlyOrRefused) {
    ModelChecker checker(&model);
    QSignalSpy sums(&model, &DataSetModel::sumsChanged);
    const int monto = model.columnOf(q("MONTO"));
    ASSERT_EQ(monto, 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), q("Número"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), q("MONTO"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 80);
    // DOC_ID is read-only: its flags lack ItemIsEditable and setData refuses it.
    EXPECT_FALSE(model.flags(model.index(0, model.columnOf(q("DOC_ID")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, model.columnOf(q("DOC_ID"))), q("9")));

    struct Case {
        int row;
        const char *text;
        const char *stored; // nullptr: refused, the row keeps its amount
        const char *shown;
    };
    // The accepted amounts end at 1234.56, 0.10 and -17.40, whose sum, 1217.26, is what the footer
    // checks expect.
    const Case cases[] = {
        {0, "1,234.56", "1234.56", "1,234.56"},
        {0, "12,50", nullptr, "1,234.56"}, // a decimal comma is not taken as a thousands one
        {1, "0.10", "0.10", ".10"},
        {1, "abc", nullptr, ".10"},
        {2, "-17.40", "-17.40", "-17.40"},
        {2, "1.2.3", nullptr, "-17.40"},
    };
    // Each case checks setData's result, the stored amount (unchanged when refused), the shown
    // text, and exactly one new error dialog per refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QModelIndex index = model.index(c.row, monto);
        const Currency before = montoAt(c.row);
        const size_t errors = dialogs.calls.size();
        EXPECT_EQ(model.setData(index, q(c.text)), c.stored != nullptr);
        EXPECT_EQ(montoAt(c.row), c.stored ? money(c.stored) : before);
        EXPECT_EQ(model.data(index).toString(), q(c.shown));
        EXPECT_EQ(dialogs.calls.size(), errors + (c.stored ? 0 : 1));
    }
    EXPECT_TRUE(dialogs.shown(q("'12,50' no es un valor válido para el campo MONTO")));
    EXPECT_EQ(model.sum(monto), money("1217.26"));
    EXPECT_EQ(model.footerText(monto), q("1,217.26"));
    EXPECT_GT(sums.count(), 0);

    // A row that cannot be posted keeps the grid on it: the next edit elsewhere is refused.
    EXPECT_TRUE(model.setData(model.index(0, 0), QString()));
    EXPECT_FALSE(model.setData(model.index(1, monto), q("5")));
    EXPECT_EQ(montoAt(1), money("0.10"));
    EXPECT_EQ(dialogs.calls.back().text, q("Field value required: NUMERO"));
    // Once NUMERO is filled again the row can post and editing goes on.
    EXPECT_TRUE(model.setData(model.index(0, 0), q("000009")));

    docs.checkBrowseMode();
    // With applyUpdates returning 0, the database total must match the grid's 1217.26.
    EXPECT_EQ(docs.applyUpdates(0), 0);
    EXPECT_EQ(cn.queryValue(q("select sum(monto) from doc")).toCurrency(), money("1217.26"));
}

// A refused value names the column as its heading shows it, never the table's column.
TEST_F(DataSetModelEditTest, RefusedCellNamesTheColumnHeading) {
    // A second model on the same dataset shows only MONTO under its own title, so column 0 is
    // MONTO.
    DataSetModel conTitulo{docs};
    conTitulo.setColumns({{q("MONTO"), q("Valor recibido")}});
    conTitulo.onError = [this](const DataSetError &e) { dialogs.error(e.message()); };
    EXPECT_FALSE(conTitulo.setData(conTitulo.index(0, 0), q("x9")));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, q("'x9' no es un valor válido para el campo Valor recibido"));
}

TEST_F(DataSetModelEditTest, CheckBoxAndLookUpColumns) {
    ModelChecker checker(&model);
    const int activo = model.columnOf(q("ACTIVO"));
    const int fopa = model.columnOf(q("FOPA"));
    // Index of the field in the dataset, which differs from the model column.
    const int field = docs[q("ACTIVO")].index();
    EXPECT_TRUE(model.flags(model.index(0, activo)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.data(model.index(0, activo)).isValid()); // no text beside the box

    struct Toggle {
        int row;
        Qt::CheckState before, set;
        const char *stored;
    };
    // ACTIVO holds S or N. Row 0 goes from S to N and back to S, and row 1 from N to S, each read
    // back from both the dataset and the check state.
    for (const Toggle &t :
         {Toggle{0, Qt::Checked, Qt::Unchecked, "N"}, Toggle{1, Qt::Unchecked, Qt::Checked, "S"},
          Toggle{0, Qt::Unchecked, Qt::Checked, "S"}}) {
        const QModelIndex index = model.index(t.row, activo);
        EXPECT_EQ(model.data(index, Qt::CheckStateRole).toInt(), int(t.before));
        EXPECT_TRUE(model.setData(index, int(t.set), Qt::CheckStateRole));
        EXPECT_EQ(docs.valueAt(t.row, field).toString(), q(t.stored));
        EXPECT_EQ(model.data(index, Qt::CheckStateRole).toInt(), int(t.set));
    }

    EXPECT_EQ(model.headerData(fopa, Qt::Horizontal).toString(), q("Forma de pago"));
    EXPECT_EQ(model.data(model.index(0, fopa)).toString(), q("Efectivo"));
    EXPECT_EQ(model.data(model.index(0, fopa), Qt::EditRole).toString(), q("EF"));
    // FOPA shows the name of a listed code and the code itself otherwise, while the edit role
    // gives the stored code.
    EXPECT_EQ(model.data(model.index(2, fopa)).toString(), q("XX")); // unknown code as it is
    // Typing a code in a look-up column stores the code and shows its name.
    EXPECT_TRUE(model.setData(model.index(2, fopa), q("CH")));
    EXPECT_EQ(model.data(model.index(2, fopa)).toString(), q("Cheque"));

    // Rows added and dropped anywhere reach the grid in step with the dataset.
    docs.checkBrowseMode();
    // first then insert opens a new row above row 0, so the old first row shows at row 1.
    docs.first();
    docs.insert();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), q("000001"));
    docs.cancel();
    // Cancel drops the inserted row. Append adds one at the end, bringing the count back to 4, and
    // the next cancel leaves 3.
    docs.append();
    EXPECT_EQ(model.rowCount(), 4);
    docs.cancel();
    // Removing row 1 leaves 000001 and 000003, so 000003 moves up to row 1.
    docs.moveTo(1);
    docs.remove();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), q("000003"));
    // No step in this test may raise an error dialog.
    EXPECT_TRUE(dialogs.calls.empty());
}

} // namespace
