#pragma once

#include <QApplication>

// The application object: every exception that a handler lets through ends in fdm's
// ENoManejada instead of leaving the event loop; a silent abort ends quietly.
class TalmeraApplication : public QApplication {
public:
    TalmeraApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Creates the data modules in the suite's order, each reachable through its global.
void crear_modulos(QObject *owner);
