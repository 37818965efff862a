/*
 * Binds a db::Field to a check box or to a group of radio buttons. A user's click writes the
 * field's code through FieldBinder's commit, show() paints a stored value onto the widgets, and
 * setReadOnly() stops mouse and keyboard input without calling setEnabled. Each constructor
 * connects its signals first and then calls refresh(), so the widget starts out showing the
 * field's current value.
 */
#include "controlescuenta.h"

#include <QAbstractButton>
#include <QCheckBox>

CheckBoxBinder::CheckBoxBinder(QCheckBox *box, db::Field &field)
    : FieldBinder(field, box), m_box(box) {
    // clicked, not toggled: only the user's click writes; showing a value must not.
    connect(box, &QCheckBox::clicked, this,
            [this](bool checked) { commit([checked] { return db::Value(checked ? "S" : "N"); }); });
    refresh();
}

void CheckBoxBinder::show(const db::Value &value) {
    // Any value other than "S", a null included, shows unticked.
    m_box->setChecked(value.toString() == QLatin1String("S"));
}

void CheckBoxBinder::setReadOnly(bool readOnly) {
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    m_box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

RadioGroupBinder::RadioGroupBinder(QWidget *frame,
                                   const QList<QPair<QAbstractButton *, QString>> &buttons,
                                   db::Field &field)
    : FieldBinder(field, frame), m_buttons(buttons) {
    for (const auto &[button, value] : m_buttons) {
        button->setAutoExclusive(true);
        // Each lambda keeps its own copy of the button's code, so a click commits that button's
        // value.
        const QString v = value;
        connect(button, &QAbstractButton::clicked, this,
                [this, v] { commit([v] { return db::Value(v); }); });
    }
    refresh();
}

void RadioGroupBinder::show(const db::Value &value) {
    const QString v = value.toString();
    // Auto-exclusive buttons refuse to be all cleared: an unknown value shows none chosen.
    for (const auto &[button, code] : m_buttons)
        button->setAutoExclusive(false);
    for (const auto &[button, code] : m_buttons)
        button->setChecked(code == v);
    for (const auto &[button, code] : m_buttons)
        button->setAutoExclusive(true);
}

void RadioGroupBinder::setReadOnly(bool readOnly) {
    for (const auto &[button, code] : m_buttons) {
        button->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
        button->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
}
