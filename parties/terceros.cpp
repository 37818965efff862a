/*
 * Opens the party windows and registers them with the main window's named entries and with the
 * shared party picker. Both ways into "Modificar tercero" build the window first. When its party
 * was not found, they discard it, since the constructor has already told the user.
 */
#include "terceros.h"

#include "ciudades.h"
#include "dmter.h"
#include "entradas.h"
#include "escritorio.h"
#include "fterceros.h"
#include "modtercero.h"
#include "nvotercero.h"
#include "selectores.h"
#include "ventanas.h"

void abrir_nuevo_tercero(QWidget *desde) {
    ventanas::abrir_desde(new Tfnvotercero, desde);
}

void abrir_modificar_tercero(const QString &nit, QWidget *desde) {
    auto *ventana = new Tfmodtercero(nit);
    // A party not on file leaves nothing open: the window is deleted unshown.
    if (!ventana->encontrado()) {
        delete ventana;
        return;
    }
    ventanas::abrir_desde(ventana, desde);
}

void registrar_terceros(Entradas &entradas) {
    // Other areas that ask for a party get elegir_fila_tercero, which hands back the whole chosen
    // row.
    selectores::registrar(selectores::tercero, elegir_fila_tercero);
    entradas.registrar_ventana(
        QStringLiteral("buscar_terceros"), [](QWidget *parent) { return new Tfterceros(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("ciudades"), [](QWidget *parent) { return new Tfciudades(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(QStringLiteral("crear_tercero"),
                               [](QWidget *parent) { return new Tfnvotercero(parent); });
    // The party chosen in the list travels in tercero_doc; one no longer on file opens nothing
    // (the window has said so).
    entradas.registrar_ventana(QStringLiteral("modificar_tercero"),
                               [](QWidget *parent) -> QWidget * {
                                   // The tax id is read from tercero_doc each time this entry
                                   // opens, not when it is registered.
                                   auto *ventana = new Tfmodtercero(fdmter->tercero_doc, parent);
                                   if (ventana->encontrado())
                                       return ventana;
                                   delete ventana;
                                   return nullptr;
                               });
}
