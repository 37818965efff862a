/*
 * Sets up the application object, Qt's Spanish texts, the program icon and the global data
 * modules, and turns termination signals into an orderly shutdown. A signal handler only writes
 * the signal's number into a non-blocking pipe. A socket notifier on the pipe's read end wakes the
 * event loop, which calls the given shutdown routine. terminar_por_senal then logs the signal,
 * ends the loops, closes the windows and detaches both connections.
 */
#include "shell/aplicacion.h"

#include "accounting/dmcnt.h"
#include "cash/dmcja.h"
#include "db/dataseterror.h"
#include "dm.h"
#include "instalacion.h"
#include "modulossuite.h"
#include "parties/dmter.h"
#include "receivables/dmbnc.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"
#include "ui/dialogs.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TalmeraApplication::TalmeraApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tesorería - Talmera"));
    setOrganizationName(QStringLiteral("VTQ"));
    instalar_traducciones(*this);
    setWindowIcon(icono_programa());
}

QIcon icono_programa() {
    return QIcon(QStringLiteral(":/recursos/talmera.png"));
}

bool instalar_traducciones(QCoreApplication &app) {
    // The translator is parented to the application, so it is freed with it. On a failed load it
    // is deleted at once and nothing is installed.
    auto *traductor = new QTranslator(&app);
    if (!traductor->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    app.installTranslator(traductor);
    return true;
}

bool TalmeraApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::AbortOperation &) {
        return false;
    } catch (const std::exception &error) {
        // fdm is null until crear_modulos has run, so an exception before then is dropped without
        // a report.
        if (fdm)
            fdm->ENoManejada(receiver, error);
        return false;
    }
}

void crear_modulos(QObject *owner) {
    // fdm is created first. The Dialogs default reads the global fdm on each call rather than
    // holding a copy of it.
    fdm = new Tfdm(owner);
    // Shared widgets (grids, navigators) reach fdm's dialogs, whichever service it holds.
    Dialogs::setDefault([] { return &fdm->dialogs(); });
    fdmcxp = new Tfdmcxp(owner);
    fdmfact = new Tfdmfact(owner);
    fdmInv = new TfdmInv(owner);
    fdmArt = new TfdmArt(owner);
    fdmcar = new Tfdmcar(owner);
    fdmcnt = new Tfdmcnt(owner);
    fdmcmp = new Tfdmcmp(owner);
    fdmcja = new Tfdmcja(owner);
    fdmbnc = new Tfdmbnc(owner);
    fdmter = new Tfdmter(owner);
}

namespace {

int pipeSenales[2] = {-1, -1};
bool terminado = false;
const int senalesTerminacion[] = {SIGTERM, SIGINT, SIGHUP};

// Does only work that a signal handler may do. errno is saved and restored so the interrupted code
// sees no change. If the non-blocking pipe is full, the write fails and that byte is lost.
extern "C" void anotarSenal(int senal) {
    const int guardado = errno;
    // The three handled signal numbers fit in one byte and none is 0, so a 0 read back means no
    // signal arrived.
    const unsigned char numero = static_cast<unsigned char>(senal);
    [[maybe_unused]] const ssize_t escrito = write(pipeSenales[1], &numero, 1);
    errno = guardado;
}

} // namespace

SenalesTerminacion::SenalesTerminacion(std::function<void(int)> terminar)
    : m_terminar(std::move(terminar)) {
    // If the pipe cannot be made, neither the notifier nor the handlers are installed, and the
    // signals keep their default actions.
    if (pipe2(pipeSenales, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeSenales[0], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
        unsigned char numero = 0;
        // Drains every waiting byte and keeps the last one. O_NONBLOCK makes read return -1 once
        // the pipe is empty, instead of blocking the event loop.
        for (unsigned char leido = 0; read(pipeSenales[0], &leido, 1) == 1;)
            numero = leido;
        if (numero == 0)
            return;
        m_notifier->setEnabled(false); // one ending is enough
        m_terminar(numero);
    });
    struct sigaction accion = {};
    accion.sa_handler = anotarSenal;
    sigemptyset(&accion.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    accion.sa_flags = SA_RESTART;
    for (int senal : senalesTerminacion)
        sigaction(senal, &accion, nullptr);
}

SenalesTerminacion::~SenalesTerminacion() {
    // Handlers go back to their defaults before the pipe is closed, so a late signal cannot write
    // to a closed descriptor.
    for (int senal : senalesTerminacion)
        signal(senal, SIG_DFL);
    delete m_notifier;
    for (int &fd : pipeSenales) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

bool terminado_por_senal() {
    return terminado;
}

void terminar_por_senal(int senal) {
    terminado = true;
    // Only the three registered signals are written to the pipe, so any number that is not SIGTERM
    // or SIGINT is SIGHUP.
    const char *nombre = senal == SIGTERM ? "SIGTERM" : senal == SIGINT ? "SIGINT" : "SIGHUP";
    if (fdm) {
        fdm->terminando = true;
        ErrorLog(fdm->directorio_instalacion)
            .append(fdm->usuario, QStringLiteral("Programa terminado por la señal %1: se perdió "
                                                 "lo que no se había grabado")
                                      .arg(QLatin1String(nombre)));
    }
    // Ending the event loops first also ends a box that is open and any that closing a window
    // would show: nothing waits for an answer.
    QCoreApplication::exit(0);
    QApplication::closeAllWindows();
    if (fdm) {
        // Each connection is detached separately: a failure on one is logged and does not stop the
        // other.
        for (db::Connection *cn : {&fdm->Talmera, &fdm->ConGeneral}) {
            try {
                cn->detach();
            } catch (const std::exception &error) {
                ErrorLog(fdm->directorio_instalacion)
                    .append(fdm->usuario, QString::fromUtf8(error.what()));
            }
        }
    }
}
