/*
 * Checks bindField, which ties an editor widget to a dataset field so the widget follows the
 * current record and writes back through the field. Each test opens a document table with one
 * filled row and one mostly null row. The tests edit it through line edits, a combo, a date edit
 * and a plain text box, sending keys with QTest, then post to the database to see what reached it.
 * Refused values come back through onError as scripted dialog calls.
 */
#include "fieldbinder.h"
#include "support/scripteddialogs.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using db::ClientDataSet;
using db::DataSetError;

namespace {

// Types text as a user does, one key per character; QTest::keyClicks cannot send ñ or é.
void type(QWidget *widget, const QString &text) {
    // Each character goes as its own click with Key_unknown and the character as text, so the
    // widget inserts the text itself.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

class FieldBinderTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(cn);
        cn.execute(q("create table doc (doc_id integer not null primary key, numero varchar(6) "
                     "not null, tercero varchar(40), fopa varchar(4), fecha date, "
                     "nota varchar(200), monto decimal(15,2))"));
        // Row 2 leaves TERCERO, FECHA and NOTA null, so editors on it must show blank.
        cn.execute(q("insert into doc values (1, '000001', 'A', 'EF', '2024-01-31', 'uno', 10)"));
        cn.execute(
            q("insert into doc (doc_id, numero, fopa, monto) values (2, '000002', 'CH', 20)"));
        docs.setConnection(&cn);
        docs.setCommandText(q("select * from doc order by doc_id"));
        docs.open();
        form.setLayout(new QVBoxLayout);
        // The form is shown so key clicks and focus changes reach its widgets.
        form.show();
    }

    // A line edit on the form bound to a field; errors go to the scripted dialogs.
    QLineEdit *lineEdit(const char *field) {
        auto *edit = new QLineEdit(&form);
        form.layout()->addWidget(edit);
        // bindField returns the binding; its onError is set so that refused input becomes a dialog
        // call.
        bindField(edit, docs[q(field)])->onError = [this](const DataSetError &e) {
            dialogs.error(e.message());
        };
        return edit;
    }

    QString stored(const char *sql) { return cn.queryValue(q(sql)).toString(); }

    db::Connection cn;
    ClientDataSet docs{nullptr, q("CDoc")};
    ScriptedDialogs dialogs;
    QWidget form;
};

TEST_F(FieldBinderTest, TypingRunsTheSameChangeHandlerAsCode) {
    QLineEdit *numero = lineEdit("NUMERO");
    EXPECT_EQ(numero->text(), q("000001"));
    // Matches NUMERO's varchar(6).
    EXPECT_EQ(numero->maxLength(), 6);
    // The number is padded to six digits, which fires the handler again for the padded text.
    std::vector<QString> seen;
    // The setValue call inside the handler fires it again with the padded text. That text is
    // already six long, so the chain stops after two calls.
    docs[q("NUMERO")].onChange = [&](db::Field &f) {
        seen.push_back(f.asString());
        if (f.asString().size() < 6)
            f.setValue(QString(6 - f.asString().size(), QLatin1Char('0')) + f.asString());
    };
    // Both paths must give the same two handler calls, the same value and the Edit state; cancel
    // then brings back 000001 in the box.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "from code");
        seen.clear();
        if (typed) {
            // Selecting all first makes the typed 7 replace 000001.
            numero->selectAll();
            QTest::keyClicks(numero, q("7"));
            EXPECT_EQ(docs.state(), ClientDataSet::State::Browse); // nothing written while typing
            // Return writes the text, which puts the dataset in Edit and fires the handler.
            QTest::keyClick(numero, Qt::Key_Return);
        } else {
            docs.edit();
            docs[q("NUMERO")].setValue(q("7"));
        }
        EXPECT_EQ(seen, (std::vector<QString>{q("7"), q("000007")}));
        EXPECT_EQ(docs[q("NUMERO")].asString(), q("000007"));
        EXPECT_EQ(numero->text(), q("000007"));
        EXPECT_EQ(docs.state(), ClientDataSet::State::Edit);
        docs.cancel();
        EXPECT_EQ(numero->text(), q("000001"));
    }
    // Enter on an unchanged value writes nothing and leaves the dataset browsing.
    seen.clear();
    // Return with the text unchanged must not start an edit.
    QTest::keyClick(numero, Qt::Key_Return);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(docs.state(), ClientDataSet::State::Browse);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(FieldBinderTest, NonAsciiTextArrivesIntact) {
    QLineEdit *tercero = lineEdit("TERCERO");
    const QString names[] = {q("José Peña Ávila"), q("Ñandú & Cía. ü ç")};
    for (int row = 0; row < 2; ++row) {
        // Row 0 starts with A and row 1 with null, which the box shows as empty.
        docs.moveTo(row);
        EXPECT_EQ(tercero->text(), row == 0 ? q("A") : QString());
        tercero->clear();
        // type is used because the names hold letters keyClicks cannot send.
        type(tercero, names[row]);
        QTest::keyClick(tercero, Qt::Key_Return);
        EXPECT_EQ(docs[q("TERCERO")].asString(), names[row]);
    }
    docs.checkBrowseMode();
    // Applying with 0 returned lets the queries confirm the text made the round trip through the
    // database.
    ASSERT_EQ(docs.applyUpdates(0), 0);
    EXPECT_EQ(stored("select tercero from doc where doc_id = 1"), names[0]);
    EXPECT_EQ(stored("select tercero from doc where doc_id = 2"), names[1]);
}

TEST_F(FieldBinderTest, RefusedTextComesBackAndReadOnlyStaysReadOnly) {
    QLineEdit *monto = lineEdit("MONTO");
    EXPECT_EQ(monto->text(), q("10.00"));
    monto->clear();
    // A decimal comma is refused. The box goes back to the stored 10.00 and the dataset stays in
    // Browse.
    QTest::keyClicks(monto, q("12,50"));
    QTest::keyClick(monto, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{q("'12,50' no es un valor válido para el campo MONTO")});
    EXPECT_EQ(monto->text(), q("10.00"));
    EXPECT_EQ(docs[q("MONTO")].asCurrency(), Currency::fromUnits(10));
    EXPECT_EQ(docs.state(), ClientDataSet::State::Browse);

    // readOnly is set before binding, so the new box is read-only from the start.
    docs[q("DOC_ID")].readOnly = true;
    QLineEdit *id = lineEdit("DOC_ID");
    EXPECT_TRUE(id->isReadOnly());
    EXPECT_FALSE(monto->isReadOnly());
    // Closing the dataset makes the bound boxes read-only and blank.
    docs.close();
    EXPECT_TRUE(monto->isReadOnly());
    EXPECT_EQ(monto->text(), QString());
}

// An amount wider than its box makes the box grow instead of hiding its leading digits.
TEST_F(FieldBinderTest, WideAmountGrowsItsBox) {
    QLineEdit *monto = lineEdit("MONTO");
    // A 50-pixel cap would clip a long amount; the binder must raise the minimum width to the
    // text's width.
    monto->setMaximumWidth(50);
    QCoreApplication::processEvents();
    docs.edit();
    docs[q("MONTO")].setValue(Currency::fromUnits(1234567890123));
    const QString texto = monto->text();
    // A leading 1 shows that the box kept the first digits.
    ASSERT_TRUE(texto.startsWith(q("1"))) << texto.toStdString();
    EXPECT_GE(monto->minimumWidth(), monto->fontMetrics().horizontalAdvance(texto));
    docs.cancel();
}

TEST_F(FieldBinderTest, ComboDateAndTextBoxFollowTheRecordAndWriteBack) {
    auto *fopa = new QComboBox(&form);
    auto *fecha = new QDateEdit(&form);
    auto *nota = new QPlainTextEdit(&form);
    // setItems maps codes to names: the combo shows names while the field holds codes.
    bindField(fopa, docs[q("FOPA")])
        ->setItems({{q("EF"), q("Efectivo")}, {q("CH"), q("Cheque")}, {q("TC"), q("Tarjeta")}});
    bindField(fecha, docs[q("FECHA")]);
    bindField(nota, docs[q("NOTA")]);

    EXPECT_EQ(fopa->currentText(), q("Efectivo"));
    EXPECT_EQ(fecha->text(), q("2024/01/31"));
    EXPECT_EQ(nota->toPlainText(), q("uno"));
    docs.next();
    EXPECT_EQ(fopa->currentText(), q("Cheque"));
    EXPECT_EQ(fecha->text().trimmed(), QString()); // an empty date shows blank
    EXPECT_EQ(nota->toPlainText(), QString());

    // Down moves from Cheque to the next item, Tarjeta, and writes TC at once.
    QTest::keyClick(fopa, Qt::Key_Down);
    EXPECT_EQ(docs[q("FOPA")].asString(), q("TC"));
    fecha->setDate(QDate(2024, 2, 29)); // as the calendar picks it
    EXPECT_EQ(docs[q("FECHA")].asDate(), QDate(2024, 2, 29));
    nota->setPlainText(q("pago parcial"));
    EXPECT_TRUE(docs[q("NOTA")].isNull()); // written when the box is left
    // A synthetic focus-out is enough to make the text box write its content.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(nota, &focusOut);
    EXPECT_EQ(docs[q("NOTA")].asString(), q("pago parcial"));

    docs.checkBrowseMode();
    ASSERT_EQ(docs.applyUpdates(0), 0);
    // One concatenated value checks all three fields, with the date read back as 2024-02-29.
    EXPECT_EQ(stored("select fopa || ' ' || fecha || ' ' || nota from doc where doc_id = 2"),
              q("TC 2024-02-29 pago parcial"));
}

} // namespace
