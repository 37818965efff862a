#include "acercade.h"
#include "aplicacion.h"
#include "masters/maestros.h"
#include "numbering/consecut.h"
#include "principal.h"

int main(int argc, char **argv)
{
    TalmeraApplication app(argc, argv);
    auto *splash = new Tfacercade(1000);
    splash->show();
    splash->repaint();
    app.processEvents();

    crear_modulos(&app);
    Tfprincipal principal(app.arguments().mid(1));
    fprincipal = &principal;
    fprincipal->registrar_ventana(QStringLiteral("numeracion"),
                                  [](QWidget *parent) { return new TFConsecut(parent); });
    registrar_maestros(principal.entradas());
    principal.showMaximized();
    const int result = app.exec();
    fprincipal = nullptr;
    return result;
}
