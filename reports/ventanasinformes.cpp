/*
 * Registers the windows that the main window's search and report entries open, and sets up the
 * provisional-receipt search both as a coloured list and as a picker. The document searches open
 * in cascade and the reports open centred. The same provisional search is also registered as a
 * selector keyed by code, which reaches elegir_provisional.
 */
#include "ventanasinformes.h"

#include "busquedadocumento.h"
#include "cash/dmcja.h"
#include "entradas.h"
#include "informescaja.h"
#include "registros.h"
#include "selectores.h"
#include "ui/datagrid.h"
#include "ventanas.h"

// Each entry name passed here must match the routine name that a menu item or panel button binds
// to, such as "buscar_egresos" in the Documentos menu; otherwise that item has no window to open.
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
        QStringLiteral("buscar_camdocumentos"),
        [](QWidget *parent) { return new Tfbusccambdocu(parent); }, ventanas::Colocacion::Cascada);
    // As an entry, the provisional receipts search opens in Lista mode; elegir_provisional builds
    // the same window in Selector mode instead.
    entradas.registrar_ventana(
        QStringLiteral("buscar_reciprovisionales"),
        [](QWidget *parent) { return new Tfbuscreciprov(VentanaLista::Modo::Lista, parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(
        QStringLiteral("buscar_constarjetas"),
        [](QWidget *parent) { return new Tfbusconsigna(parent); }, ventanas::Colocacion::Cascada);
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
    selectores::registrar(
        selectores::recibo_provisional,
        selectores::de_codigo(QStringLiteral("PROVISIONAL"), Tfbuscreciprov::elegir_provisional));
}

Tfbuscreciprov::Tfbuscreciprov(Modo modo, QWidget *parent)
    : VentanaBusquedaDocumento(descriptor_buscreciprov(), modo, parent) {
    // Rows whose RCPR_IDCRUCE reads as 0 are drawn in red. Every other row gets an empty QColor,
    // which leaves the grid's default foreground. The field index is looked up by name on each
    // call.
    rejilla()->model()->rowForeground = [](const db::ClientDataSet &ds, int fila) {
        const int cruce = ds.field(QStringLiteral("RCPR_IDCRUCE")).index();
        return ds.valueAt(fila, cruce).toInt() == 0 ? QColor(Qt::red) : QColor();
    };
}

std::optional<QString> Tfbuscreciprov::elegir_provisional() {
    // The slot says the search is a picker; it is read once.
    fdmcja->seleccion_provisional = false;
    // The window lives on the stack for this one choice, with the active window as its parent.
    Tfbuscreciprov ventana(Modo::Selector, ventanas::activa());
    const std::optional<Fila> fila = ventana.elegir();
    // When no row was chosen, provisional_sel keeps its previous value and the caller gets an
    // empty optional.
    if (!fila)
        return std::nullopt;
    // The code is the trimmed prefix followed by the trimmed number: prefix "RP " and number " 15"
    // give "RP15". It is stored on fdmcja and also returned.
    fdmcja->provisional_sel = fila->value(QStringLiteral("PREF_PRE")).toString().trimmed() +
                              fila->value(QStringLiteral("RCPR_NUMERO")).toString().trimmed();
    return fdmcja->provisional_sel;
}
