/*
 * Drives three data-aware widgets against one in-memory dataset that is rebuilt for each test. The
 * first is a line edit bound to a field, with a code picker that opens on text starting with "?"
 * or on a double-click. The second is a lookup combo that matches typed text against code/name
 * pairs and writes the code. The third is a navigator whose buttons act on the dataset. Each test
 * feeds simulated keys and clicks from a table of cases and then checks the field, the shown text
 * and, for the navigator, the record number, state, count and button enablement.
 */
#include "codepicker.h"
#include "datanavigator.h"
#include "fieldbinder.h"
#include "lookupcombo.h"
#include "support/scripteddialogs.h"
#include "support/texto.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using db::ClientDataSet;
using db::DataSetError;
using db::Value;

namespace {

// An in-memory list of movements: an account code and a payment form per row.
class PickerTest : public ::testing::Test {
protected:
    // Three rows with accounts 110505, 130505 and 220505, all with payment form "EF". The picker
    // test's final 110505 and the navigator's record numbers 0 to 2 depend on this order.
    void SetUp() override {
        rows.addField(q("CUENTA"), Value::Type::Text, 20, false);
        rows.addField(q("FOPA"), Value::Type::Text, 4, false);
        // The fields must be defined before the dataset is created, and the dataset must exist
        // before append.
        rows.createDataSet();
        for (const char *cuenta : {"110505", "130505", "220505"}) {
            rows.append();
            rows[q("CUENTA")].setValue(q(cuenta));
            rows[q("FOPA")].setValue(q("EF"));
            rows.post();
        }
        // Moves back to the first record so each test starts on 110505, browsing.
        rows.first();
        form.setLayout(new QVBoxLayout);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)); // focus moves only in an active window
    }

    ClientDataSet rows{nullptr, q("CMovimiento")};
    QWidget form;
};

TEST_F(PickerTest, QuestionMarkOpensThePickerWithItsSearch) {
    // The widgets are children of the form, so they are deleted with it.
    auto *edit = new QLineEdit(&form);
    form.layout()->addWidget(edit);
    LineEditBinder *binder = bindField(edit, rows[q("CUENTA")]);
    std::vector<QString> searches;
    std::optional<QString> answer;
    // The callback records every search it receives and returns whatever `answer` holds at that
    // moment, with nullopt standing for a cancelled picker.
    new CodePicker(binder, [&](const QString &search) {
        searches.push_back(search);
        return answer;
    });
    edit->setFocus();

    struct Case {
        const char *typed;
        bool doubleClick;
        std::optional<QString> chosen;
        const char *search;
        const char *field; // the field afterwards
        const char *shown; // the edit's text afterwards
    };
    // Traced: "?11" then Return searches "11", and the chosen 110510 lands in both the field and
    // the edit. The cancelled "?11" keeps the field at 110510 and leaves "?11" in the edit. A bare
    // "?" searches the empty string. A double-click on "?caja" searches "caja". A double-click on
    // plain text still opens the picker, with an empty search.
    const Case cases[] = {
        {"?11", false, q("110510"), "11", "110510", "110510"},
        {"?11", false, std::nullopt, "11", "110510", "?11"}, // cancelled: all as it was
        {"?", false, q("130505"), "", "130505", "130505"},
        {"?caja", true, q("110505"), "caja", "110505", "110505"},
        {"", true, std::nullopt, "", "110505", "110505"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        searches.clear();
        answer = c.chosen;
        // An empty `typed` keeps the edit's text from the previous case.
        if (*c.typed) {
            // Selecting all first makes the typed keys replace the old text instead of appending
            // to it.
            edit->selectAll();
            QTest::keyClicks(edit, q(c.typed));
        }
        if (c.doubleClick)
            QTest::mouseDClick(edit, Qt::LeftButton);
        else
            QTest::keyClick(edit, Qt::Key_Return);
        // Exactly one search per case: neither the Return nor the double-click opens the picker a
        // second time.
        EXPECT_EQ(searches, std::vector<QString>{q(c.search)});
        EXPECT_EQ(rows[q("CUENTA")].asString(), q(c.field));
        EXPECT_EQ(edit->text(), q(c.shown));
    }
    // Leaving a cancelled "?11" neither writes it nor opens the picker again.
    edit->selectAll();
    QTest::keyClicks(edit, q("?11"));
    answer = std::nullopt;
    QTest::keyClick(edit, Qt::Key_Return);
    // Cleared after the Return, so only what happens on leaving the edit is counted.
    searches.clear();
    QLineEdit other(&form);
    form.layout()->addWidget(&other);
    other.setFocus();
    // Lets the focus change be delivered before the checks.
    QApplication::processEvents();
    ASSERT_TRUE(other.hasFocus());
    EXPECT_TRUE(searches.empty());
    // Still the 110505 chosen in the last table case.
    EXPECT_EQ(rows[q("CUENTA")].asString(), q("110505"));
    // Plain text is written as usual.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, q("220505"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(rows[q("CUENTA")].asString(), q("220505"));
    // Text without a leading "?" goes to the field without any picker call.
    EXPECT_TRUE(searches.empty());
}

TEST_F(PickerTest, LookupComboFiltersAndWritesTheCode) {
    auto *combo = new LookupCombo(&form);
    form.layout()->addWidget(combo);
    bindField(combo, rows[q("FOPA")]);
    // Pairs of code and shown name.
    combo->setItems({{q("EF"), q("Efectivo")},
                     {q("CH"), q("Cheque")},
                     {q("TC"), q("Tarjeta")},
                     {q("CC"), q("Cheque de cuenta")}});
    // The field holds "EF" from SetUp, so the combo shows that code's name.
    EXPECT_EQ(combo->currentText(), q("Efectivo"));
    combo->setFocus();

    struct Case {
        const char *typed;
        const char *code; // the field afterwards
        const char *shown;
    };
    // Matching ignores case, as "tar" and "cc" show. "cheque" is contained in two names but equals
    // one of them exactly. "che" is ambiguous, so the field keeps the CC left by the case before
    // it.
    const Case cases[] = {
        {"tar", "TC", "Tarjeta"},          // the only one containing the text
        {"cheque", "CH", "Cheque"},        // an exact name wins over longer ones
        {"cc", "CC", "Cheque de cuenta"},  // an exact code
        {"che", "CC", "Cheque de cuenta"}, // two contain it: nothing changes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), q(c.typed));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(rows[q("FOPA")].asString(), q(c.code));
        EXPECT_EQ(combo->currentText(), q(c.shown));
    }
    // Posting and moving to the second row, whose FOPA is also EF, shows that the combo follows
    // the current record.
    rows.post();
    rows.next();
    EXPECT_EQ(combo->currentText(), q("Efectivo"));
}

TEST_F(PickerTest, NavigatorActsOnTheDataSet) {
    DataNavigator nav(rows);
    // Prior and Delete are hidden but can still be pressed; the Delete step below acts through
    // press().
    nav.setVisibleButtons(DataNavigator::First | DataNavigator::Next | DataNavigator::Last |
                          DataNavigator::Insert | DataNavigator::Post | DataNavigator::Cancel);
    EXPECT_TRUE(nav.button(DataNavigator::Prior)->isHidden());
    EXPECT_TRUE(nav.button(DataNavigator::Delete)->isHidden());
    EXPECT_FALSE(nav.button(DataNavigator::Next)->isHidden());

    struct Step {
        DataNavigator::Button press;
        int recNo;
        ClientDataSet::State state;
        int count;
    };
    using S = ClientDataSet::State;
    // Traced: Next goes 0 to 1. Last goes to 2. Insert adds a fourth row in Insert state and keeps
    // recNo 2. Cancel drops it. First returns to 0. Delete removes 110505, which leaves two rows
    // with 130505 first.
    const Step steps[] = {
        {DataNavigator::Next, 1, S::Browse, 3},   {DataNavigator::Last, 2, S::Browse, 3},
        {DataNavigator::Insert, 2, S::Insert, 4}, {DataNavigator::Cancel, 2, S::Browse, 3},
        {DataNavigator::First, 0, S::Browse, 3},  {DataNavigator::Delete, 0, S::Browse, 2},
    };
    for (const Step &s : steps) {
        nav.press(s.press);
        EXPECT_EQ(rows.recNo(), s.recNo);
        EXPECT_EQ(rows.state(), s.state);
        EXPECT_EQ(rows.recordCount(), s.count);
        // Post and Cancel are enabled only while inserting or editing. Prior follows the record
        // number even though it is hidden.
        const bool editing = s.state != S::Browse;
        EXPECT_EQ(nav.button(DataNavigator::Post)->isEnabled(), editing);
        EXPECT_EQ(nav.button(DataNavigator::Cancel)->isEnabled(), editing);
        EXPECT_EQ(nav.button(DataNavigator::Prior)->isEnabled(), s.recNo > 0);
    }
    EXPECT_EQ(rows[q("CUENTA")].asString(), q("130505"));

    // A post the dataset refuses reaches the error hook and the record stays in edit.
    rows[q("CUENTA")].required = true;
    std::vector<QString> errors;
    // The hook receives the refused post instead of the exception reaching the test.
    nav.onError = [&](const DataSetError &e) { errors.push_back(e.message()); };
    rows.edit();
    rows[q("CUENTA")].clear();
    nav.press(DataNavigator::Post);
    EXPECT_EQ(errors, std::vector<QString>{q("Field value required: CUENTA")});
    EXPECT_EQ(rows.state(), S::Edit);
}

} // namespace
