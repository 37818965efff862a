#pragma once

#include <QApplication>

// The application object: every exception that a handler lets through ends in fdm's
// ENoManejada instead of leaving the event loop; a silent abort ends quietly.
class TalmeraApplication : public QApplication {
public:
    TalmeraApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Loads Qt's own Spanish texts (standard buttons, file and printer dialogs, context menus) from
// the system's Qt translations; false when they are not installed.
bool instalar_traducciones(QCoreApplication &app);

// Creates the data modules in the suite's order, each reachable through its global.
void crear_modulos(QObject *owner);
