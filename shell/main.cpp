#include "clave.h"
#include "shell/acercade.h"
#include "shell/aplicacion.h"
#include "shell/principal.h"
#include "shell/registro.h"

#include <QFile>

int main(int argc, char **argv) {
    TalmeraApplication app(argc, argv);
    auto *splash = new Tfacercade(1000);
    splash->show();
    splash->repaint();
    app.processEvents();

    crear_modulos(&app);
    const SenalesTerminacion senales(terminar_por_senal);
    QFile entrada;
    entrada.open(stdin, QIODevice::ReadOnly);
    Tfprincipal principal(argumentos_con_clave(app.arguments().mid(1), entrada));
    fprincipal = &principal;
    registrar_ventanas(principal);
    int result = 0;
    // A signal during sign-in ended only the sign-in's own loop.
    if (!terminado_por_senal()) {
        principal.showMaximized();
        result = app.exec();
        // Scripts that start the program learn from its status that the user never got in.
        if (principal.ingreso() != Tfprincipal::Ingreso::Ingresado && !terminado_por_senal())
            result = 1;
    }
    fprincipal = nullptr;
    return result;
}
