#include "ventanasinformes.h"

#include "busquedadocumento.h"
#include "entradas.h"
#include "informescaja.h"
#include "registros.h"

void registrar_informes(Entradas &entradas) {
    entradas.registrar_ventana(
        QStringLiteral("buscar_egresos"), [](QWidget *parent) { return new Tfbuscegreso(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("buscar_recicajas"),
        [](QWidget *parent) { return new Tfbuscrecicaja(parent); }, ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("buscar_trascajas"),
        [](QWidget *parent) { return new Tfbusctraslado(parent); }, ventanas::Colocacion::Cascada);

    // The reports and registers, each centred in the main window.
    const auto informe = [&](const char *ventana, auto fabrica) {
        entradas.registrar_ventana(QLatin1String(ventana), fabrica, ventanas::Colocacion::Centrada);
    };
    informe("saldo_caja", [](QWidget *parent) { return new Tfrepsaldocajas(parent); });
    informe("resumen_movimiento", [](QWidget *parent) { return new Tfrepresumencajas(parent); });
    informe("documentos_caja", [](QWidget *parent) { return new Tfrepdoccaja(parent); });
    informe("movimiento_caja", [](QWidget *parent) { return new Tfrepmovcaja(parent); });
    informe("movimiento_documento", [](QWidget *parent) { return new Tfrepmovdoccaja(parent); });
    informe("cronologico", [](QWidget *parent) { return new Tfrepcronologico(parent); });
    informe("consecutivos", [](QWidget *parent) { return new Tfrepconsecutivos(parent); });
    informe("egresos_clasificados", [](QWidget *parent) { return new Tfrepegresos(parent); });
}
