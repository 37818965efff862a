#include "acercade.h"
#include "aplicacion.h"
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
    principal.showMaximized();
    const int result = app.exec();
    fprincipal = nullptr;
    return result;
}
