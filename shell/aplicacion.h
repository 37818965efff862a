#pragma once

#include <QApplication>
#include <QIcon>

#include <functional>

class QSocketNotifier;

// The application object: every exception that a handler lets through ends in fdm's
// ENoManejada instead of leaving the event loop; a silent abort ends quietly.
class TalmeraApplication : public QApplication {
public:
    TalmeraApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The program's own icon, on every window instead of the toolkit's.
QIcon icono_programa();

// Loads Qt's own Spanish texts (standard buttons, file and printer dialogs, context menus) from
// the system's Qt translations; false when they are not installed.
bool instalar_traducciones(QCoreApplication &app);

// Creates the data modules in the suite's order, each reachable through its global.
void crear_modulos(QObject *owner);

// Ends the program in order when the system asks it to (SIGTERM, SIGINT, SIGHUP). The signal
// handler only writes the signal's number into a pipe; the event loop reads it and calls
// `terminar`, where Qt and the database may be used.
class SenalesTerminacion {
public:
    explicit SenalesTerminacion(std::function<void(int)> terminar);
    ~SenalesTerminacion();
    SenalesTerminacion(const SenalesTerminacion &) = delete;
    SenalesTerminacion &operator=(const SenalesTerminacion &) = delete;

private:
    std::function<void(int)> m_terminar;
    QSocketNotifier *m_notifier = nullptr;
};

// What the program does on such a signal: a line in the error log, every window closed, the
// connections detached and the event loop ended.
void terminar_por_senal(int senal);
// True once terminar_por_senal ran: a signal during sign-in ends nested loops only, so the
// program must not start its main loop afterwards.
bool terminado_por_senal();
