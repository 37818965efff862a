#pragma once

#include "dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// The Dialogs double of the window tests: records every call and answers from queues. A question
// with no answer queued fails the test, naming its text, and is answered No / empty / 0. Answers
// left unused when the double is destroyed fail the test too: the question never came.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Error, Information, Warning, Confirm, SaveFile, PrinterSetup, Modal };
    struct Call {
        Kind kind;
        QString title;
        QString text; // the message; the proposed name of a save dialog; a modal window's title
    };
    struct SaveAnswer {
        SaveAnswer(const QString &path, int filter = 0) : path(path), filter(filter) {}
        SaveAnswer(const char *path, int filter = 0)
            : path(QString::fromUtf8(path)), filter(filter) {}
        QString path; // empty: the user cancelled
        int filter = 0;
    };

    ~ScriptedDialogs() override;

    std::vector<Call> calls;
    std::deque<bool> confirmAnswers;
    std::deque<SaveAnswer> saveAnswers;
    std::deque<bool> printerAnswers;
    std::deque<int> modalResults;
    // When set, answers every modal window instead of modalResults (it can drive the window).
    std::function<int(QWidget *)> onModal;

    // Whether a call showed exactly this text.
    bool shown(const QString &text) const;
    // The texts of every call, in order.
    QStringList texts() const;

    void error(const QString &text, const QString &title = {}) override;
    void information(const QString &text, const QString &title = {}) override;
    void warning(const QString &text, const QString &title = {}) override;
    bool confirm(const QString &text, const QString &title = {}) override;
    QString saveFile(const QString &title, const QString &proposedName, const QStringList &filters,
                     int *chosenFilter = nullptr) override;
    bool printerSetup(QPrinter *printer) override;
    int showModal(QWidget *window) override;
};
