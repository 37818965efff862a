#include "qtdialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

namespace {

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

void QtDialogs::error(const QString &text, const QString &title)
{
    QApplication::beep();
    QMessageBox::critical(padre(), titleOr(title), text);
}

void QtDialogs::information(const QString &text, const QString &title)
{
    QMessageBox::information(padre(), titleOr(title), text);
}

void QtDialogs::warning(const QString &text, const QString &title)
{
    QMessageBox::warning(padre(), titleOr(title), text);
}

bool QtDialogs::confirm(const QString &text, const QString &title)
{
    return QMessageBox::question(padre(), titleOr(title), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDialogs::confirmNo(const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), titleOr({}), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString QtDialogs::saveFile(const QString &title, const QString &proposedName,
                            const QStringList &filters, int *chosenFilter)
{
    QString selected = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(
        padre(), title, proposedName, filters.join(QStringLiteral(";;")), &selected);
    if (chosenFilter)
        *chosenFilter = int(filters.indexOf(selected));
    return path;
}

bool QtDialogs::printerSetup(QPrinter *printer)
{
    QPageSetupDialog dialog(printer, padre());
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::showModal(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    // A plain window becomes modal for as long as it is visible.
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}
