/*
 * Wires the program together at start-up: two windows are registered directly on the main window
 * by name with their factories, each area then registers its own windows and entries on the shared
 * Entradas, and finally the services one area lends another are installed, ending with assignments
 * of the voucher, returned-cheque and note printers and the disbursement class picker to hooks the
 * other areas call. Every step runs once, in this order, from this single function.
 */
#include "shell/registro.h"

#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/interfaces.h"
#include "accounting/pendientes.h"
#include "cash/egresos.h"
#include "cash/ventanascaja.h"
#include "masters/claseegr.h"
#include "masters/maestros.h"
#include "numbering/consecut.h"
#include "parties/terceros.h"
#include "print/cuadrodevcheque.h"
#include "print/formatos.h"
#include "print/imprcomproba.h"
#include "print/notas.h"
#include "receivables/consdevcheque.h"
#include "receivables/cartera.h"
#include "receivables/consnota.h"
#include "receivables/cxpagar.h"
#include "receivables/dmbnc.h"
#include "reports/ventanasinformes.h"
#include "shell/principal.h"

void registrar_ventanas(Tfprincipal &principal) {
    principal.registrar_ventana(QStringLiteral("numeracion"),
                                [](QWidget *parent) { return new TFConsecut(parent); });
    principal.registrar_ventana(QStringLiteral("pendientes_contabilizar"),
                                [](QWidget *parent) { return new Tfpendientes(parent); });
    registrar_maestros(principal.entradas());
    registrar_caja(principal.entradas());
    registrar_terceros(principal.entradas());
    registrar_interfaces(principal.entradas());
    registrar_impresion(principal.entradas());
    registrar_informes(principal.entradas());
    registrar_bancos(principal.entradas());
    registrar_notas(principal.entradas());
    registrar_cxpagar(principal.entradas());
    registrar_cartera(principal.entradas());
    // The install calls run before the hook assignments that follow them.
    contabiliza::instalar();
    comprobantes::instalar();
    comprobantes::imprimir = imprimir_comprobante;
    bancos::imprimir_devolucion = imprimir_devolucion_cheque;
    notas::imprimir = imprimir_nota;
    egresos::elegir_clase = elegir_clase_egreso;
}
