#include "ventanasinformes.h"

#include "busquedadocumento.h"
#include "entradas.h"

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
    entradas.registrar_ventana(
        QStringLiteral("buscar_constarjetas"),
        [](QWidget *parent) { return new Tfbusconsigna(parent); }, ventanas::Colocacion::Cascada);
}
