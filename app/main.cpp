/*
 * Starts the program. It shows the about window as a splash and creates the data modules. It
 * builds the main window from the arguments after the program name, passed with standard input to
 * argumentos_con_clave. It registers the windows and runs the event loop.
 */
#include "acercade.h"
#include "aplicacion.h"
#include "clave.h"
#include "masters/maestros.h"
#include "numbering/consecut.h"
#include "principal.h"

#include <QFile>

int main(int argc, char **argv)
{
    TalmeraApplication app(argc, argv);
    auto *splash = new Tfacercade(1000);
    splash->show();
    splash->repaint();
    // Lets the splash paint before the module creation that follows.
    app.processEvents();

    crear_modulos(&app);
    QFile entrada;
    entrada.open(stdin, QIODevice::ReadOnly);
    Tfprincipal principal(argumentos_con_clave(app.arguments().mid(1), entrada));
    fprincipal = &principal;
    fprincipal->registrar_ventana(QStringLiteral("numeracion"),
                                  [](QWidget *parent) { return new TFConsecut(parent); });
    registrar_maestros(principal.entradas());
    principal.showMaximized();
    const int result = app.exec();
    // Cleared before principal is destroyed at the end of main, so code running during destruction
    // finds null rather than a dying window.
    fprincipal = nullptr;
    return result;
}
