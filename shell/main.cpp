/*
 * Starts the program. It shows the splash, creates the data modules and the signal handling,
 * builds the main window from the arguments and standard input, registers every entry's window and
 * the hooks between modules, and then runs the event loop. It returns 1 when the loop ends without
 * the user having signed in, unless a signal ended it.
 */
#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/interfaces.h"
#include "cash/egresos.h"
#include "cash/ventanascaja.h"
#include "clave.h"
#include "masters/claseegr.h"
#include "masters/maestros.h"
#include "numbering/consecut.h"
#include "parties/terceros.h"
#include "print/cuadrodevcheque.h"
#include "print/formatos.h"
#include "print/imprcomproba.h"
#include "receivables/cartera.h"
#include "receivables/consdevcheque.h"
#include "receivables/dmbnc.h"
#include "reports/ventanasinformes.h"
#include "shell/acercade.h"
#include "shell/aplicacion.h"
#include "shell/principal.h"

#include <QFile>

int main(int argc, char **argv) {
    TalmeraApplication app(argc, argv);
    auto *splash = new Tfacercade(1000);
    splash->show();
    // repaint and processEvents draw the splash right away, since no event loop turns while
    // crear_modulos and the main window are built.
    splash->repaint();
    app.processEvents();

    crear_modulos(&app);
    // The handlers stay installed while this object lives, that is, until main returns.
    const SenalesTerminacion senales(terminar_por_senal);
    QFile entrada;
    // The arguments after the program's own name, together with standard input, go to
    // argumentos_con_clave.
    entrada.open(stdin, QIODevice::ReadOnly);
    Tfprincipal principal(argumentos_con_clave(app.arguments().mid(1), entrada));
    // fprincipal points at an object on main's stack, so it is reset to null before that object
    // goes away.
    fprincipal = &principal;
    fprincipal->registrar_ventana(QStringLiteral("numeracion"),
                                  [](QWidget *parent) { return new TFConsecut(parent); });
    registrar_maestros(principal.entradas());
    registrar_caja(principal.entradas());
    registrar_terceros(principal.entradas());
    registrar_interfaces(principal.entradas());
    registrar_impresion(principal.entradas());
    registrar_informes(principal.entradas());
    registrar_bancos(principal.entradas());
    registrar_cartera(principal.entradas());
    // These installs and hook assignments happen after the registrations and before the main loop
    // starts, so they are in place before any window opens from the menus.
    contabiliza::instalar();
    comprobantes::instalar();
    comprobantes::imprimir = imprimir_comprobante;
    bancos::imprimir_devolucion = imprimir_devolucion_cheque;
    egresos::elegir_clase = elegir_clase_egreso;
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
