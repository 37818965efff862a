// Signs in to a company, shows a window, reports "ready" (and whether the attachment left the
// SIGTERM handler alone) and runs until a signal ends it; then reports whether the window is
// still open and the connection still attached. With a fifth argument "caja" the window has
// unsaved edits and a real error box is open over it when "ready" is reported.
#include "dm.h"
#include "shell/aplicacion.h"
#include "ventanadatos.h"

#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>

namespace {

// Asks before closing when it holds edits, as every data window does.
class ConCambios : public VentanaDatos {
public:
    ConCambios() : VentanaDatos("fprueba", QStringLiteral("Prueba"), nullptr) {}
    bool hay_cambios() const override { return true; }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 5 && argc != 6) {
        std::fputs("uso: senal_helper DIRECTORIO BASE USUARIO CLAVE [caja]\n", stderr);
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
    const bool conCaja = argc == 6;
    ConCambios ventana;
    ventana.show();
    // The first attachment must leave the program's handler in place.
    const bool manejador = antes.sa_handler == despues.sa_handler;
    const auto listo = [manejador] {
        std::printf("ready %d\n", int(manejador));
        std::fflush(stdout);
    };
    if (conCaja) {
        QTimer::singleShot(0, [listo] {
            QTimer::singleShot(200, listo); // once the box is up
            fdm->dialogs().error(QStringLiteral("Un error cualquiera"));
        });
    } else {
        listo();
    }
    const int result = app.exec();
    std::printf("ventana %d conexion %d\n", int(ventana.isVisible()),
                int(fdm->Talmera.isAttached()));
    return result;
}
