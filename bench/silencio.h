#pragma once

#include "ui/dialogs.h"

#include <QStringList>

namespace bench {

// Answers nothing modal; keeps what it was told so a failed run can say why.
class Silencio : public Dialogs {
public:
    QStringList textos;
    void error(const QString &t, const QString &) override { textos << t; }
    void information(const QString &t, const QString &) override { textos << t; }
    void warning(const QString &t, const QString &) override { textos << t; }
    bool confirm(const QString &t, const QString &) override {
        textos << t;
        return false;
    }
    QString saveFile(const QString &, const QString &, const QStringList &, int *) override {
        return {};
    }
    bool printerSetup(QPrinter *) override { return false; }
    int showModal(QWidget *) override { return 0; }
};

} // namespace bench
