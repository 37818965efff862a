#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QPrinter;

// The question before a row of a grid is deleted, by Ctrl+Delete or the navigator's button.
inline const QString kBorrarRegistro = QStringLiteral("¿Borrar el registro?");

// Every message box, confirmation, file dialog, printer dialog and modal window of the program
// goes through this service (reached from fdm), so tests can script the answers and read back
// every text shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Error box with an OK button (after the system beep).
    virtual void error(const QString &text, const QString &title = {}) = 0;
    // Plain message / information box with an OK button.
    virtual void information(const QString &text, const QString &title = {}) = 0;
    virtual void warning(const QString &text, const QString &title = {}) = 0;
    // Yes/No confirmation; true for Yes.
    virtual bool confirm(const QString &text, const QString &title = {}) = 0;
    // The same question with No as the default answer, for those that lose work on Yes.
    virtual bool confirmNo(const QString &text) { return confirm(text); }
    // The question whether to recover an unfinished document: "Recuperar" (true, the default)
    // or "Eliminar".
    virtual bool abortRetry(const QString &text) { return confirm(text); }
    // Save dialog: filters in order ("Texto (*.txt)", ...); returns the chosen path (empty when
    // cancelled) and the index of the chosen filter.
    virtual QString saveFile(const QString &title, const QString &proposedName,
                             const QStringList &filters, int *chosenFilter = nullptr) = 0;
    // Open dialog of an existing file; empty when cancelled.
    virtual QString openFile(const QString &title, const QStringList &filters) { return {}; }
    // The system's printer set-up dialog; false when cancelled.
    virtual bool printerSetup(QPrinter *printer) = 0;
    // Shows a window modally and returns its result code.
    virtual int showModal(QWidget *window) = 0;

    // The service for the shared widgets, which do not know fdm: start-up sets a function that
    // returns fdm's current service (tests replace it). Null until set.
    static void setDefault(std::function<Dialogs *()> provider);
    static Dialogs *byDefault();
};
