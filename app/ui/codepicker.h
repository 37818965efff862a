#pragma once

#include "db/dataseterror.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class LineEditBinder;
class QLineEdit;

// Opens a list window as a picker from a code edit: text starting with "?" when the edit is
// finished, or a double click, opens it with the rest of the text as its initial search. A
// chosen code goes into the field through Field::setValue, as if typed; a cancelled picker
// leaves the field, and the edit's text, as they were.
//
// The picker itself is a function, so this library does not depend on the windows: each list
// window supplies one that sets the search hand-over slots, shows the window modally
// through the Dialogs service and returns the chosen code (nullopt when cancelled).
class CodePicker : public QObject {
    Q_OBJECT
public:
    using Pick = std::function<std::optional<QString>(const QString &search)>;

    // Installs itself on the binder's line edit, whose child it becomes.
    CodePicker(LineEditBinder *binder, Pick pick);

    // Opens the picker with a search text; true when a code was chosen and taken.
    bool open(const QString &search);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LineEditBinder *m_binder;
    QLineEdit *m_edit;
    Pick m_pick;
    bool m_open = false;
};
