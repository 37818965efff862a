// Signs in to a company, shows a window, reports "ready" (and whether the attachment left the
// SIGTERM handler alone) and runs until a signal ends it; then reports whether the window is
// still open and the connection still attached.
#include "dm.h"
#include "shell/aplicacion.h"

#include <QWidget>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fputs("uso: senal_helper DIRECTORIO BASE USUARIO CLAVE\n", stderr);
        return 2;
    }
    TalmeraApplication app(argc, argv);
    crear_modulos(&app);
    const SenalesTerminacion senales(terminar_por_senal);
    fdm->directorio_instalacion = QString::fromUtf8(argv[1]);
    fdm->usuario = QStringLiteral("CAJERO");
    struct sigaction antes, despues;
    sigaction(SIGTERM, nullptr, &antes);
    fdm->Talmera.attach(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]),
                        QString::fromUtf8(argv[4]));
    sigaction(SIGTERM, nullptr, &despues);
    QWidget ventana;
    ventana.show();
    // The first attachment must leave the program's handler in place.
    std::printf("ready %d\n", int(antes.sa_handler == despues.sa_handler));
    std::fflush(stdout);
    const int result = app.exec();
    std::printf("ventana %d conexion %d\n", int(ventana.isVisible()),
                int(fdm->Talmera.isAttached()));
    return result;
}
