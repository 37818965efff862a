/*
 * Binds edit widgets to a dataset field in both directions. Each binder listens to the dataset's
 * current-record, reset, state and row signals and calls refresh, which writes the field's value
 * into the widget through the subclass's show and locks it through setReadOnly. When the user
 * finishes an edit, each subclass turns the widget's content into a Value, usually through parse,
 * and hands it to commit, which puts a browsing dataset into edit and assigns the field. The
 * m_showing and m_committing flags keep these two paths from re-entering each other. Failures go
 * to report, and the widget then shows the field's value again.
 */
#include "fieldbinder.h"

#include "db/dataseterror.h"
#include "dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyle>

using db::ClientDataSet;
using db::DataSetError;
using db::Field;
using db::Value;

// The binder is parented to the widget, so it is destroyed with it. m_dataSet is a guarded
// pointer: once the dataset is gone, field() returns null and refresh blanks the widget.
FieldBinder::FieldBinder(Field &field, QWidget *widget)
    : QObject(widget), m_field(&field), m_dataSet(&field.dataSet()), m_widget(widget) {
    ClientDataSet *ds = &field.dataSet();
    connect(ds, &ClientDataSet::currentChanged, this, &FieldBinder::refresh);
    connect(ds, &ClientDataSet::modelReset, this, &FieldBinder::refresh);
    connect(ds, &ClientDataSet::stateChanged, this, &FieldBinder::refresh);
    // Only a change to the row equal to recNo() concerns the widget. For example, with recNo() 3,
    // a change to row 5 does nothing.
    connect(ds, &ClientDataSet::rowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->recNo())
            refresh();
    });
}

void FieldBinder::refresh() {
    // Raised for the whole refresh and restored on return, so commit and DateEditBinder::changed
    // ignore any signal the widget emits while show sets its content.
    QScopedValueRollback guard(m_showing, true);
    // With the dataset destroyed there is no field to read, so the widget is emptied and locked.
    if (!m_dataSet) {
        show(Value());
        setReadOnly(true);
        return;
    }
    show(m_field->value());
    // An inactive dataset locks the widget just as a read-only field does.
    setReadOnly(m_field->readOnly || !m_dataSet->isActive());
}

namespace {

// "&Código:" -> "Código"
QString sinAdornos(QString texto) {
    // Only one trailing colon is removed, and the second trim drops blanks left before it, so
    // "Total :" gives "Total".
    texto.remove(QLatin1Char('&'));
    texto = texto.trimmed();
    if (texto.endsWith(QLatin1Char(':')))
        texto.chop(1);
    return texto.trimmed();
}

} // namespace

// Searches the widget's whole window in this order: first any label whose buddy is the widget,
// then each form layout's label for its row, and finally the field's label. A label whose stripped
// text is empty is skipped.
QString FieldBinder::caption() const {
    if (QWidget *ventana = m_widget->window()) {
        for (const QLabel *l : ventana->findChildren<QLabel *>())
            if (l->buddy() == m_widget && !sinAdornos(l->text()).isEmpty())
                return sinAdornos(l->text());
        for (const QFormLayout *f : ventana->findChildren<QFormLayout *>()) {
            QWidget *etiqueta = f->labelForField(m_widget);
            // When the widget sits inside a container placed in the form row, the label belongs to
            // an ancestor. This loop climbs the parents, stopping before the window, until a form
            // returns a label.
            for (QObject *p = m_widget->parent(); !etiqueta && p && p != ventana; p = p->parent())
                if (auto *w = qobject_cast<QWidget *>(p))
                    etiqueta = f->labelForField(w);
            if (auto *l = qobject_cast<QLabel *>(etiqueta); l && !sinAdornos(l->text()).isEmpty())
                return sinAdornos(l->text());
        }
    }
    return m_field->label();
}

Value FieldBinder::parse(const QString &text) const {
    try {
        return m_field->parse(text);
    } catch (const DataSetError &e) {
        // Only invalid-value errors are reworded; other kinds are rethrown unchanged.
        if (e.kind() != DataSetError::Kind::InvalidValue)
            throw;
        // The new error keeps the original's fields and dataset. For example, text "abc" in a
        // field captioned "Importe" gives "'abc' no es un valor válido para el campo Importe".
        throw DataSetError(
            DataSetError::Kind::InvalidValue,
            QStringLiteral("'%1' no es un valor válido para el campo %2").arg(text, caption()),
            e.fields(), e.dataSet());
    }
}

bool FieldBinder::commit(const std::function<Value()> &value) {
    // An error box raised below can take the focus away and finish the edit a second time.
    if (!m_dataSet || m_committing || m_showing)
        return false;
    // The guard is restored on every exit, exceptions included, so a failed commit does not block
    // later ones.
    QScopedValueRollback guard(m_committing, true);
    bool taken = false;
    if (!m_field->readOnly) {
        ClientDataSet &ds = *m_dataSet;
        // The second lambda receives the DataSetError of a failed step and passes it to report;
        // taken holds what reportFailures returns.
        taken = db::reportFailures(
            &ds,
            [&] {
                // The value is computed before edit(), so text that parse refuses leaves a
                // browsing dataset in browse.
                const Value v = value();
                if (ds.state() == ClientDataSet::State::Browse)
                    ds.edit();
                m_field->setValue(v);
            },
            [this](const DataSetError &e) { report(e); });
    }
    // This runs whether the value was taken or not. After a refusal the widget returns to the
    // stored value; after success it shows the field's own form of it.
    refresh();
    return taken;
}

// onError takes precedence, and Dialogs::byDefault() is asked only when onError is unset.
void FieldBinder::report(const DataSetError &error) {
    // Never a silent drop: the user learns why the value went back.
    if (onError)
        onError(error);
    else if (Dialogs *d = Dialogs::byDefault())
        d->error(error.message());
}

// --- line edit ------------------------------------------------------------------------------

LineEditBinder::LineEditBinder(QLineEdit *edit, Field &field)
    : FieldBinder(field, edit), m_edit(edit) {
    // editingFinished fires on Enter and on focus loss, and both go to finished.
    connect(edit, &QLineEdit::editingFinished, this, &LineEditBinder::finished);
    refresh();
}

// The passed value is ignored; the box shows the field's displayText(), or is cleared when there
// is no field.
void LineEditBinder::show(const Value &) {
    const Field *f = field();
    // A text field with a positive size limits typing to that many characters; a size of zero
    // leaves the box's limit as it is.
    if (f && f->type() == Value::Type::Text && f->size > 0)
        m_edit->setMaxLength(f->size);
    const QString text = f ? f->displayText() : QString();
    // Setting the text only when it differs keeps the cursor where it is for an unchanged value.
    if (m_edit->text() != text)
        m_edit->setText(text);
    // An amount wider than its box grows the box: its leading digits are never hidden.
    if (f && (f->type() == Value::Type::Decimal || f->type() == Value::Type::Integer)) {
        const QMargins m = m_edit->textMargins();
        // For example, 90 pixels of digits, no text margins and a 2-pixel frame need 90 + 4 + 8 =
        // 102 pixels.
        const int ancho = m_edit->fontMetrics().horizontalAdvance(text) + m.left() + m.right() +
                          2 * m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
        // The minimum width only ever rises: it changes when the needed width exceeds both the
        // current minimum and the current width.
        if (ancho > m_edit->minimumWidth() && ancho > m_edit->width())
            m_edit->setMinimumWidth(ancho);
    }
}

void LineEditBinder::setReadOnly(bool readOnly) {
    m_edit->setReadOnly(readOnly);
}

void LineEditBinder::finished() {
    Field *f = field();
    const QString text = m_edit->text();
    // Returns without writing when there is no field, when intercept claims the text, or when the
    // text equals the field's displayed form, so leaving an untouched box opens no edit.
    if (!f || (intercept && intercept(text)) || text == f->displayText())
        return;
    commit([&] { return parse(text); });
}

// --- combo box ------------------------------------------------------------------------------

namespace {

// Returns the item's data as a string when the item has data, and otherwise its shown text.
QString itemValue(const QComboBox *combo, int index) {
    const QVariant data = combo->itemData(index);
    return data.isValid() ? data.toString() : combo->itemText(index);
}

} // namespace

ComboBoxBinder::ComboBoxBinder(QComboBox *combo, Field &field)
    : FieldBinder(field, combo), m_combo(combo) {
    // activated fires only on a user's choice, not when show calls setCurrentIndex.
    connect(combo, &QComboBox::activated, this, &ComboBoxBinder::chosen);
    // An editable combo also writes typed text when its editing finishes.
    if (QLineEdit *edit = combo->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, &ComboBoxBinder::editFinished);
    refresh();
}

void ComboBoxBinder::setItems(const QList<QPair<QString, QString>> &codeNames) {
    // clear drops the current index, so refresh selects the field's item again from the new list.
    m_combo->clear();
    for (const auto &[code, name] : codeNames)
        m_combo->addItem(name, code);
    refresh();
}

void ComboBoxBinder::show(const Value &value) {
    const QString text = value.toString();
    // An editable combo shows the raw value as its text whether or not an item matches it.
    if (m_combo->isEditable()) {
        if (m_combo->currentText() != text)
            m_combo->setEditText(text);
        return;
    }
    // A null value, or one that no item matches, leaves index -1, so nothing is selected. For
    // example, value "B" with item codes "A" and "B" selects index 1.
    int found = -1;
    for (int i = 0; i < m_combo->count() && found < 0 && !value.isNull(); ++i)
        if (itemValue(m_combo, i) == text)
            found = i;
    m_combo->setCurrentIndex(found);
}

void ComboBoxBinder::setReadOnly(bool readOnly) {
    // An editable combo makes its line edit read-only; a list combo is disabled as a whole.
    if (QLineEdit *edit = m_combo->lineEdit())
        edit->setReadOnly(readOnly);
    else
        m_combo->setEnabled(!readOnly);
}

void ComboBoxBinder::chosen(int index) {
    Field *f = field();
    if (!f || index < 0)
        return;
    // In an editable combo the item text is the value; in a list combo it is the item's code.
    const QString code =
        m_combo->isEditable() ? m_combo->itemText(index) : itemValue(m_combo, index);
    // Choosing the stored item does nothing. A null field is still written, even when the chosen
    // code equals its asString().
    if (code == f->asString() && !f->isNull())
        return;
    commit([&] { return parse(code); });
}

void ComboBoxBinder::editFinished() {
    Field *f = field();
    const QString text = m_combo->currentText();
    // Text equal to the stored string is not written.
    if (!f || text == f->asString())
        return;
    commit([&] { return parse(text); });
}

// --- date edit ------------------------------------------------------------------------------

DateEditBinder::DateEditBinder(QDateEdit *edit, Field &field)
    : FieldBinder(field, edit), m_edit(edit) {
    // This format replaces any display format already set on the widget.
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // The minimum date stands for an empty field, and specialValueText makes the widget show it as
    // this blank. A text the form already set is kept.
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    // Typing steps through intermediate dates: those are written when the edit is finished.
    connect(edit, &QDateEdit::dateChanged, this, [this] {
        // Without focus the change is written at once; with focus it waits for editingFinished.
        if (!m_edit->hasFocus())
            changed();
    });
    connect(edit, &QDateEdit::editingFinished, this, &DateEditBinder::changed);
    refresh();
}

void DateEditBinder::show(const Value &value) {
    // A null value is shown as the minimum date, which changed reads back as empty.
    const QDate date = value.isNull() ? m_edit->minimumDate() : value.toDate();
    if (m_edit->date() != date)
        m_edit->setDate(date);
}

void DateEditBinder::setReadOnly(bool readOnly) {
    m_edit->setReadOnly(readOnly);
}

void DateEditBinder::changed() {
    Field *f = field();
    // showing() stops the dateChanged raised by show's setDate from writing back the value being
    // displayed.
    if (!f || showing())
        return;
    const QDate date = m_edit->date();
    // Nothing is written when both sides are empty or both hold the same date. The minimum date
    // against a set field writes null, and any other date against a null field writes that date.
    const bool empty = date == m_edit->minimumDate();
    if (empty ? f->isNull() : (!f->isNull() && f->asDate() == date))
        return;
    commit([&] { return empty ? Value() : Value(date); });
}

// --- text box -------------------------------------------------------------------------------

PlainTextEditBinder::PlainTextEditBinder(QPlainTextEdit *edit, Field &field)
    : FieldBinder(field, edit), m_edit(edit) {
    // QPlainTextEdit has no editingFinished signal, so focus-out events are watched instead.
    edit->installEventFilter(this);
    refresh();
}

// setPlainText resets the cursor and the undo history, so it runs only when the text differs.
void PlainTextEditBinder::show(const Value &value) {
    const QString text = value.toString();
    if (m_edit->toPlainText() != text)
        m_edit->setPlainText(text);
}

void PlainTextEditBinder::setReadOnly(bool readOnly) {
    m_edit->setReadOnly(readOnly);
}

bool PlainTextEditBinder::eventFilter(QObject *watched, QEvent *event) {
    // The cast fails while the widget is being destroyed, when no value should be written.
    if (event->type() == QEvent::FocusOut && qobject_cast<QPlainTextEdit *>(watched)) {
        Field *f = field();
        const QString text = m_edit->toPlainText();
        // Unchanged text is not written.
        if (f && text != f->asString())
            commit([&] { return parse(text); });
    }
    // The event is never consumed, so the widget still handles its own focus-out.
    return FieldBinder::eventFilter(watched, event);
}

// --- factories ------------------------------------------------------------------------------

LineEditBinder *bindField(QLineEdit *edit, Field &field) {
    // Each factory returns a binder owned by its widget, so the caller does not delete it; the
    // constructor has already shown the current value.
    return new LineEditBinder(edit, field);
}

ComboBoxBinder *bindField(QComboBox *combo, Field &field) {
    return new ComboBoxBinder(combo, field);
}

DateEditBinder *bindField(QDateEdit *edit, Field &field) {
    return new DateEditBinder(edit, field);
}

PlainTextEditBinder *bindField(QPlainTextEdit *edit, Field &field) {
    return new PlainTextEditBinder(edit, field);
}
