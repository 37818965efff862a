/*
 * Connects a line-edit binder to a picker function. The constructor hooks the binder's intercept,
 * so finished text starting with "?" opens the picker instead of being parsed, and it filters
 * double clicks on the edit. Both routes go through open, which writes the chosen code into the
 * bound field inside reportFailures.
 */
#include "codepicker.h"

#include "db/dataseterror.h"
#include "fieldbinder.h"

#include <QEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

using db::ClientDataSet;
using db::DataSetError;

namespace {

const QChar Question = QLatin1Char('?');

} // namespace

CodePicker::CodePicker(LineEditBinder *binder, Pick pick)
    : QObject(binder->widget()), m_binder(binder),
      m_edit(qobject_cast<QLineEdit *>(binder->widget())), m_pick(std::move(pick)) {
    binder->intercept = [this](const QString &text) {
        if (!text.startsWith(Question))
            return false;
        open(text.mid(1));
        return true;
    };
    // A binder whose widget is not a QLineEdit gets only the "?" route, with no double click.
    if (m_edit)
        m_edit->installEventFilter(this);
}

bool CodePicker::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && event->type() == QEvent::MouseButtonDblClick) {
        const QString text = m_edit->text();
        // A double click on "?12" searches "12"; on any other text it opens with an empty search.
        open(text.startsWith(Question) ? text.mid(1) : QString());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CodePicker::open(const QString &search) {
    db::Field *field = m_binder->field();
    // A modal picker takes the focus, which finishes the edit a second time.
    if (m_open || !m_pick || !field || field->readOnly || (m_edit && m_edit->isReadOnly()))
        return false;
    // m_open returns to false when open leaves, even through an exception, so the picker can be
    // opened again.
    QScopedValueRollback guard(m_open, true);
    const std::optional<QString> code = m_pick(search);
    if (!code)
        return false;
    ClientDataSet &ds = field->dataSet();
    // taken is false when parsing or setting the value failed; the binder has then shown the
    // error.
    const bool taken = db::reportFailures(
        &ds,
        [&] {
            const db::Value value = field->parse(*code);
            if (ds.state() == ClientDataSet::State::Browse)
                ds.edit();
            field->setValue(value);
        },
        [this](const DataSetError &e) { m_binder->report(e); });
    // The same code as before changes nothing in the field, so the edit is shown again here.
    m_binder->refresh();
    return taken;
}
