#pragma once

#include "dialogs.h"

#include <functional>

// The real dialogs: Qt's message boxes, file dialog and page set-up dialog. Every one is parented
// to the window `padre` answers (the main window, or none before it exists): never to whichever
// window happens to be active, which may delete itself while the box is open.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(std::function<QWidget *()> padre = {}) : m_padre(std::move(padre)) {}

    void error(const QString &text, const QString &title = {}) override;
    void information(const QString &text, const QString &title = {}) override;
    void warning(const QString &text, const QString &title = {}) override;
    bool confirm(const QString &text, const QString &title = {}) override;
    bool confirmNo(const QString &text) override;
    bool abortRetry(const QString &text) override;
    QString saveFile(const QString &title, const QString &proposedName, const QStringList &filters,
                     int *chosenFilter = nullptr) override;
    QString openFile(const QString &title, const QStringList &filters) override;
    bool printerSetup(QPrinter *printer) override;
    int showModal(QWidget *window) override;

private:
    QWidget *padre() const { return m_padre ? m_padre() : nullptr; }
    std::function<QWidget *()> m_padre;
};
