/*
 * An editable combo box that picks one code from a list of code/name pairs, and a binder that
 * writes the chosen code into a database field. The model keeps the name in column 0 with the code
 * under CodeRole, and "code - name" in column 1 for the completer's contains filter. User choices
 * go through choose(), which emits codeChosen only when the code differs from m_code. setCode()
 * updates m_code without emitting, so the binder can load a value without writing it back.
 * setItems() applies m_code again, so a code set before its list arrives is shown once the list
 * has it.
 */
#include "lookupcombo.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

// The code sits on the column-0 item, which is the column findData and itemData read.
constexpr int CodeRole = Qt::UserRole;

} // namespace

LookupCombo::LookupCombo(QWidget *parent)
    : QComboBox(parent), m_items(new QStandardItemModel(this)) {
    setEditable(true);
    // Typed text that matches nothing is never added as an item; finishEdit puts the current name
    // back instead.
    setInsertPolicy(QComboBox::NoInsert);
    // Column 0 is what the box shows (the name); column 1, "code - name", is what typing filters.
    setModel(m_items);
    auto *completer = new QCompleter(m_items, this);
    // Completing on column 1 lets a fragment of either the code or the name match, so "12" finds
    // "012 - Madrid".
    completer->setCompletionColumn(1);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    // activated comes only from a user choice, not from the setCurrentIndex calls inside setCode.
    connect(this, &QComboBox::activated, this, [this](int row) { choose(row); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &LookupCombo::finishEdit);
}

void LookupCombo::setItems(const QList<QPair<QString, QString>> &codeNames) {
    m_items->clear();
    for (const auto &[itemCode, name] : codeNames) {
        auto *shown = new QStandardItem(name);
        shown->setData(itemCode, CodeRole);
        m_items->appendRow({shown, new QStandardItem(itemCode + QStringLiteral(" - ") + name)});
    }
    // If the new list still holds the remembered code, it is selected again; otherwise the box is
    // blank but m_code keeps the code.
    setCode(m_code);
}

QString LookupCombo::code() const {
    return currentIndex() >= 0 ? itemData(currentIndex(), CodeRole).toString() : QString();
}

void LookupCombo::setCode(const QString &code) {
    // An empty code skips the search; an unknown code gives -1, which leaves no item chosen.
    const int row = code.isEmpty() ? -1 : findData(code, CodeRole);
    setCurrentIndex(row);
    if (row < 0)
        setEditText(QString());
    // The code is kept even when the list lacks it, so a later setItems can still select it.
    m_code = code;
}

void LookupCombo::choose(int row) {
    setCurrentIndex(row);
    if (row < 0)
        setEditText(QString());
    const QString chosen = code();
    // Choosing the item already shown emits nothing.
    if (chosen == m_code)
        return;
    m_code = chosen;
    emit codeChosen(chosen);
}

void LookupCombo::finishEdit() {
    const QString text = currentText().trimmed();
    if (text.isEmpty()) {
        // Leaving a blank box that showed no item keeps a code the list does not know.
        if (currentIndex() >= 0)
            choose(-1);
        return;
    }
    int match = -1;
    int contains = -1;
    // containing counts the rows whose "code - name" holds the text; the post-increment test is
    // true only on the first such row, so contains keeps that row.
    int containing = 0;
    // The loop stops at the first row whose name or code equals the text, ignoring case.
    for (int row = 0; row < count() && match < 0; ++row) {
        const QString name = itemText(row);
        const QString itemCode = itemData(row, CodeRole).toString();
        if (name.compare(text, Qt::CaseInsensitive) == 0 ||
            itemCode.compare(text, Qt::CaseInsensitive) == 0)
            match = row;
        else if (m_items->item(row, 1)->text().contains(text, Qt::CaseInsensitive) &&
                 containing++ == 0)
            contains = row;
    }
    // With no exact match, a single containing row wins: "adr" alone in "01 - Madrid" picks it,
    // but a second hit leaves nothing chosen.
    if (match < 0 && containing == 1)
        match = contains;
    if (match >= 0) {
        choose(match);
        return;
    }
    // Text that is neither exact nor unique is dropped, and the box shows the current item's name
    // again, or stays blank when there is none.
    setCurrentIndex(currentIndex()); // back to the chosen name
    setEditText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
}

// --- binder ---------------------------------------------------------------------------------

LookupComboBinder::LookupComboBinder(LookupCombo *combo, db::Field &field)
    : FieldBinder(field, combo), m_combo(combo) {
    connect(combo, &LookupCombo::codeChosen, this, [this](const QString &code) {
        db::Field *f = this->field();
        // Nothing is committed with no field or while showing() holds.
        if (!f || showing())
            return;
        // An empty code is written as a null value; any other code goes through the field's parse.
        commit([&] { return code.isEmpty() ? db::Value() : f->parse(code); });
    });
    refresh();
}

void LookupComboBinder::show(const db::Value &value) {
    // A null value becomes an empty code, which leaves no item chosen.
    m_combo->setCode(value.isNull() ? QString() : value.toString());
}

void LookupComboBinder::setReadOnly(bool readOnly) {
    // Disabling the whole box blocks both typing and the popup.
    m_combo->setEnabled(!readOnly);
}

LookupComboBinder *bindField(LookupCombo *combo, db::Field &field) {
    return new LookupComboBinder(combo, field);
}
