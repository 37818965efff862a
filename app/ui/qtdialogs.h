#pragma once

#include "dialogs.h"

// The real dialogs: Qt's message boxes, file dialog and print dialog.
class QtDialogs : public Dialogs {
public:
    void error(const QString &text, const QString &title = {}) override;
    void information(const QString &text, const QString &title = {}) override;
    void warning(const QString &text, const QString &title = {}) override;
    bool confirm(const QString &text, const QString &title = {}) override;
    bool confirmNo(const QString &text) override;
    QString saveFile(const QString &title, const QString &proposedName, const QStringList &filters,
                     int *chosenFilter = nullptr) override;
    bool printerSetup(QPrinter *printer) override;
    int showModal(QWidget *window) override;
};
