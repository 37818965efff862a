/*
 * Implements the Dialogs interface with Qt's modal boxes and file and page set-up dialogs. The
 * message boxes and showModal create a FocusKeeper on the stack before opening, and its destructor
 * returns the focus once the call ends; saveFile, openFile and printerSetup do not. Every dialog
 * is parented to padre(), and an empty title falls back to the application name.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

namespace {

// An empty title shows the application name instead.
QString titleOr(const QString &title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

// A box takes the keyboard focus; once it closes, the field or grid the user was in gets it back
// (without this it lands on the main window's first field, and what is typed next goes there).
// A grid's cell editor may be gone by then: its nearest focusable container takes the focus.
class FocusKeeper {
public:
    // Records the focused widget and its nearest ancestor that accepts focus; with no focused
    // widget both stay null and the destructor does nothing.
    FocusKeeper() : m_widget(QApplication::focusWidget()) {
        for (QWidget *w = m_widget ? m_widget->parentWidget() : nullptr; w; w = w->parentWidget())
            if (w->focusPolicy() != Qt::NoFocus) {
                m_container = w;
                break;
            }
    }
    ~FocusKeeper() {
        // QPointer goes null when its widget is deleted, so the container stands in for an editor
        // destroyed while the box was open.
        QWidget *target = m_widget ? m_widget.data() : m_container.data();
        // A hidden target is left alone; the window is activated first so the focus lands in it.
        if (target && target->isVisible()) {
            target->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    // A copy would give the focus back a second time.
    FocusKeeper(const FocusKeeper &) = delete;
    FocusKeeper &operator=(const FocusKeeper &) = delete;

private:
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_container;
};

} // namespace

void QtDialogs::error(const QString &text, const QString &title) {
    QApplication::beep();
    const FocusKeeper keeper;
    // The keeper is declared before the box, so its destructor runs only after the box has closed.
    QMessageBox::critical(padre(), titleOr(title), text);
}

void QtDialogs::information(const QString &text, const QString &title) {
    const FocusKeeper keeper;
    QMessageBox::information(padre(), titleOr(title), text);
}

void QtDialogs::warning(const QString &text, const QString &title) {
    const FocusKeeper keeper;
    QMessageBox::warning(padre(), titleOr(title), text);
}

bool QtDialogs::confirm(const QString &text, const QString &title) {
    const FocusKeeper keeper;
    return QMessageBox::question(padre(), titleOr(title), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDialogs::confirmNo(const QString &text) {
    const FocusKeeper keeper;
    // The default button is No, so Enter declines.
    return QMessageBox::question(padre(), titleOr({}), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtDialogs::abortRetry(const QString &text) {
    const FocusKeeper keeper;
    QMessageBox box(QMessageBox::Question, titleOr({}), text, QMessageBox::NoButton, padre());
    QPushButton *recuperar = box.addButton(QStringLiteral("&Recuperar"), QMessageBox::AcceptRole);
    QPushButton *eliminar = box.addButton(QStringLiteral("&Eliminar"), QMessageBox::RejectRole);
    box.setDefaultButton(recuperar);
    // Esc and Recuperar both give true; only Eliminar gives false.
    box.setEscapeButton(recuperar); // Esc never throws a document away
    box.exec();
    return box.clickedButton() == recuperar;
}

QString QtDialogs::saveFile(const QString &title, const QString &proposedName,
                            const QStringList &filters, int *chosenFilter) {
    // The first filter is preselected; an empty list gives an empty string.
    QString selected = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(
        padre(), title, proposedName, filters.join(QStringLiteral(";;")), &selected);
    if (chosenFilter)
        *chosenFilter = int(filters.indexOf(selected));
    return path;
}

QString QtDialogs::openFile(const QString &title, const QStringList &filters) {
    return QFileDialog::getOpenFileName(padre(), title, QString(),
                                        filters.join(QStringLiteral(";;")));
}

bool QtDialogs::printerSetup(QPrinter *printer) {
    QPageSetupDialog dialog(printer, padre());
    // True only when the dialog was accepted.
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::showModal(QWidget *window) {
    const FocusKeeper keeper;
    // A QDialog runs its own loop and returns its result.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    // A plain window becomes modal for as long as it is visible.
    QPointer<QWidget> guard(window);
    // Application modality blocks input to every other window while this one shows.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    // The guard ends the loop if the window is deleted; WaitForMoreEvents sleeps until events come
    // instead of spinning.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    // A plain window always gives 0, whatever the user did.
    return 0;
}
