/*
 * Each call is appended to calls before anything else. A question then takes its answer from the
 * matching queue through take(), which fails the current test when that queue is empty and keeps
 * the caller's default answer. A modal window goes to onModal when it is set, and modalResults is
 * not touched. The destructor checks that every queue was used up and lists the texts shown, so a
 * failure shows which questions did come.
 */
#include "support/scripteddialogs.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Moves the front answer into answer. On an empty queue it adds a non-fatal failure naming the
// kind and text, leaves answer as it was and returns false.
template <typename T>
bool take(std::deque<T> &queue, T &answer, const char *kind, const QString &text) {
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << kind << ": " << text.toStdString();
        return false;
    }
    answer = queue.front();
    queue.pop_front();
    return true;
}

} // namespace

ScriptedDialogs::~ScriptedDialogs() {
    const size_t left =
        confirmAnswers.size() + saveAnswers.size() + printerAnswers.size() + modalResults.size();
    if (left > 0)
        ADD_FAILURE() << left << " scripted dialog answer(s) never asked for; shown: "
                      << texts().join(QStringLiteral(" | ")).toStdString();
}

bool ScriptedDialogs::shown(const QString &text) const {
    for (const Call &c : calls)
        if (c.text == text)
            return true;
    return false;
}

QStringList ScriptedDialogs::texts() const {
    QStringList list;
    for (const Call &c : calls)
        list << c.text;
    return list;
}

void ScriptedDialogs::error(const QString &text, const QString &title) {
    calls.push_back({Kind::Error, title, text});
}

void ScriptedDialogs::information(const QString &text, const QString &title) {
    calls.push_back({Kind::Information, title, text});
}

void ScriptedDialogs::warning(const QString &text, const QString &title) {
    calls.push_back({Kind::Warning, title, text});
}

bool ScriptedDialogs::confirm(const QString &text, const QString &title) {
    calls.push_back({Kind::Confirm, title, text});
    bool answer = false;
    take(confirmAnswers, answer, "confirmation", text);
    return answer;
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &proposedName,
                                  const QStringList &filters, int *chosenFilter) {
    calls.push_back({Kind::SaveFile, title, proposedName});
    // With no answer queued, the caller gets an empty path, read as a cancel, and filter 0.
    SaveAnswer answer{QString()};
    take(saveAnswers, answer, "save dialog", title + QLatin1Char(' ') + proposedName);
    if (chosenFilter)
        *chosenFilter = answer.filter;
    return answer.path;
}

bool ScriptedDialogs::printerSetup(QPrinter *) {
    calls.push_back({Kind::PrinterSetup, {}, {}});
    bool answer = false;
    take(printerAnswers, answer, "printer set-up", QString());
    return answer;
}

int ScriptedDialogs::showModal(QWidget *window) {
    const QString title = window ? window->windowTitle() : QString();
    // The window title is stored as both title and text, so shown() and texts() find modal windows
    // by their title.
    calls.push_back({Kind::Modal, title, title});
    // onModal answers on its own, so results queued in modalResults stay unused and fail the
    // destructor's check.
    if (onModal)
        return onModal(window);
    int result = 0;
    take(modalResults, result, "modal window", title);
    return result;
}
