/*
 * Maps each routine name to the access option it needs and to the name of the window that opens
 * it, and runs routines against the window factories registered so far. A routine is found in the
 * fixed table, its option is checked through fdm, and then the registered factory builds the
 * window, which ventanas::abrir places in the MDI area. Buttons and menu actions bound to a
 * routine are enabled only while its window's factory is registered. Each registration emits
 * registrada, so every bound control checks itself again. abrir_consulta writes a document id into
 * the found-document slots before it runs a consultation routine.
 */
#include "entradas.h"

#include "dm.h"
#include "escritorio.h"
#include "idencontrado.h"

#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QWidget>

namespace {

// buscar_entrada returns the first match, so a routine name repeated here would hide its later
// rows. Several routines share one window: "cuadre_caja" opens "documentos_caja", and the two
// formats and interface rows open the same window under different options. A fourth field names
// the routine tried instead when access is refused.
const Entrada tabla[] = {
    {"crear_cajas", &acceso::crear_caja, "crear_cajas"},
    {"buscar_cajas", &acceso::buscar_cajas, "buscar_cajas"},
    {"crear_tercero", &acceso::crear_tercero, "crear_tercero"},
    {"buscar_terceros", &acceso::buscar_terceros, "buscar_terceros", nullptr, Rechazo::Mensaje,
     true},
    // The modify window checks option 10 itself.
    {"modificar_tercero", nullptr, "modificar_tercero"},
    {"ciudades", nullptr, "ciudades"},
    {"crear_recicaja", &acceso::crear_recicaja, "crear_recicaja", "buscar_recicajas"},
    {"buscar_recicajas", &acceso::buscar_recicajas, "buscar_recicajas"},
    {"crear_reciprovisional", &acceso::crear_reciprovisional, "crear_reciprovisional",
     "buscar_reciprovisionales"},
    {"buscar_reciprovisionales", &acceso::buscar_reciprovisionales, "buscar_reciprovisionales"},
    {"crear_egreso", &acceso::crear_egreso, "crear_egreso", "buscar_egresos"},
    {"buscar_egresos", &acceso::buscar_egresos, "buscar_egresos"},
    {"crear_camdoc", &acceso::crear_camdoc, "crear_camdoc", "buscar_camdocumentos"},
    {"buscar_camdocumentos", &acceso::buscar_camdocumentos, "buscar_camdocumentos"},
    {"crear_trascaja", &acceso::crear_trascaja, "crear_trascaja", "buscar_trascajas"},
    {"buscar_trascajas", &acceso::buscar_trascajas, "buscar_trascajas"},
    {"crear_constarjeta", &acceso::crear_constarjeta, "crear_constarjeta", "buscar_constarjetas"},
    {"buscar_constarjetas", &acceso::buscar_constarjetas, "buscar_constarjetas"},
    {"ver_movimiento", &acceso::ver_movimiento, "ver_movimiento", nullptr,
     Rechazo::MensajeMinuscula},
    {"cajeros", nullptr, "cajeros"},
    {"formas_pago", &acceso::formas_pago, "formas_pago"},
    {"numeracion", &acceso::numeracion, "numeracion"},
    {"tarjetas", &acceso::tarjetas, "tarjetas"},
    // The menu bar and the maintenance menu window check different options for these two.
    {"formatos_impresion", &acceso::formatos_impresion, "formatos_impresion"},
    {"mnu_formatos_impresion", &acceso::formatos_desde_mantenimiento, "formatos_impresion"},
    {"interfaz_contable", &acceso::interfaz_contable, "interfaz_contable"},
    {"mnu_interfaz_contable", &acceso::interfaz_desde_mantenimiento, "interfaz_contable"},
    {"pendientes_contabilizar", &acceso::pendientes_contabilizar, "pendientes_contabilizar"},
    {"recalculo_saldos", &acceso::recalculo_saldos, "recalculo_saldos"},
    {"saldo_caja", &acceso::saldo_caja, "saldo_caja"},
    {"resumen_movimiento", &acceso::resumen_movimiento, "resumen_movimiento"},
    {"documentos_caja", &acceso::documentos_caja, "documentos_caja"},
    {"cronologico", &acceso::cronologico, "cronologico"},
    {"consecutivos", &acceso::consecutivos, "consecutivos"},
    {"egresos_clasificados", &acceso::egresos_clasificados, "egresos_clasificados"},
    {"movimiento_caja", &acceso::movimiento_caja, "movimiento_caja"},
    {"movimiento_documento", &acceso::movimiento_documento, "movimiento_documento"},
    {"cuadre_caja", &acceso::cuadre_caja, "documentos_caja"},
    // Consultations of one document, opened from other windows; each checks its own option.
    {"consulta_recicaja", nullptr, "consulta_recicaja"},
    {"consulta_reciprov", nullptr, "consulta_reciprov"},
    {"consulta_egreso", nullptr, "consulta_egreso"},
    {"consulta_cambdocu", nullptr, "consulta_cambdocu"},
    {"consulta_constarjeta", nullptr, "consulta_constarjeta"},
    {"consulta_trascaja", nullptr, "consulta_trascaja"},
    {"consulta_consignacion", nullptr, "consulta_consignacion"},
    {"consulta_devcheque", nullptr, "consulta_devcheque"},
    {"consulta_notadbcl", nullptr, "consulta_notadbcl"},
    {"consulta_notacrcl", nullptr, "consulta_notacrcl"},
    {"consulta_anticlie", nullptr, "consulta_anticlie"},
    {"consulta_notadbpr", nullptr, "consulta_notadbpr"},
    {"consulta_notacrpr", nullptr, "consulta_notacrpr"},
    {"consulta_antiprov", nullptr, "consulta_antiprov"},
    // Opened by the disbursement to pick the supplier documents it pays.
    {"cxpagar_proveedor", nullptr, "cxpagar_proveedor"},
    // The customer portfolio and its notes, opened from the receipts and from each other.
    {"cartera_cliente", nullptr, "cartera_cliente"},
    {"nueva_nota_cliente", nullptr, "nueva_nota_cliente"},
    {"modificar_nota_cliente", nullptr, "modificar_nota_cliente"},
};

// The tooltip that actualizar puts on a disabled control.
const QString noDisponible = QStringLiteral("Esta opción aún no está disponible.");

} // namespace

std::span<const Entrada> todas_las_entradas() {
    return tabla;
}

// Linear search that compares the QString with each Latin-1 routine name; an unknown name gives
// nullptr.
const Entrada *buscar_entrada(const QString &rutina) {
    for (const Entrada &e : tabla)
        if (rutina == QLatin1String(e.rutina))
            return &e;
    return nullptr;
}

Entradas::Entradas(QMdiArea *mdi, QObject *parent) : QObject(parent), m_mdi(mdi) {}

void Entradas::registrar_ventana(const QString &ventana, FabricaVentana fabrica,
                                 ventanas::Colocacion colocacion) {
    // Registering a name a second time replaces its factory and placement. The signal fires on
    // every registration, including replacements.
    m_ventanas.insert(ventana, Registro{std::move(fabrica), colocacion});
    emit registrada(ventana);
}

bool Entradas::disponible(const QString &rutina) const {
    const Entrada *e = buscar_entrada(rutina);
    // Only the registration decides this, not the user's rights, so a control can be enabled and
    // still be refused when it runs.
    return e && m_ventanas.contains(QLatin1String(e->ventana));
}

QWidget *Entradas::ejecutar(const QString &rutina) {
    const Entrada *e = buscar_entrada(rutina);
    // Debug builds stop on an unknown routine, while release builds quietly open nothing.
    Q_ASSERT_X(e, "Entradas::ejecutar", qPrintable(rutina));
    if (!e)
        return nullptr;
    // A refusal with an alternate runs that routine through this same method, so its own option is
    // checked. For example, a refused "crear_egreso" runs "buscar_egresos", and if that is refused
    // too, its refusal message is shown. Without an alternate, the entry's Rechazo picks the
    // message.
    if (e->opcion && !fdm->valide_acceso(*e->opcion)) {
        if (e->alterna)
            return ejecutar(QLatin1String(e->alterna));
        rechazar_acceso(e->rechazo);
        return nullptr;
    }
    // The access check comes before this lookup, so a refused user sees the refusal even when the
    // window is not registered yet.
    const auto it = m_ventanas.constFind(QLatin1String(e->ventana));
    if (it == m_ventanas.cend())
        return nullptr;
    // The flag is set before the factory runs, so it is already in place while the window is
    // built.
    if (e->solo_consulta)
        fdm->solo_consulta = true;
    QWidget *ventana = it->fabrica(m_mdi);
    // A factory may return nullptr, and then nothing is placed in the MDI area.
    if (!ventana)
        return nullptr;
    ventanas::abrir(m_mdi, ventana, it->colocacion);
    return ventana;
}

template <typename Control> void Entradas::actualizar(Control *control, const QString &rutina) {
    const bool hay = disponible(rutina);
    control->setEnabled(hay);
    // An empty string removes the tooltip once the routine becomes available.
    control->setToolTip(hay ? QString() : noDisponible);
}

// The routine name is captured by value. The button is the context of the registrada connection,
// so that connection ends when the button is destroyed. Any window's registration rechecks the
// button, not only its own window's.
void Entradas::enlazar(QAbstractButton *boton, const QString &rutina) {
    Q_ASSERT_X(buscar_entrada(rutina), "Entradas::enlazar", qPrintable(rutina));
    boton->setProperty("rutina", rutina);
    actualizar(boton, rutina);
    connect(boton, &QAbstractButton::clicked, this, [this, rutina] { ejecutar(rutina); });
    connect(this, &Entradas::registrada, boton,
            [this, boton, rutina] { actualizar(boton, rutina); });
}

// Same as the button overload, with triggered in place of clicked.
void Entradas::enlazar(QAction *accion, const QString &rutina) {
    Q_ASSERT_X(buscar_entrada(rutina), "Entradas::enlazar", qPrintable(rutina));
    accion->setProperty("rutina", rutina);
    actualizar(accion, rutina);
    connect(accion, &QAction::triggered, this, [this, rutina] { ejecutar(rutina); });
    connect(this, &Entradas::registrada, accion,
            [this, accion, rutina] { actualizar(accion, rutina); });
}

void abrir_consulta(const QString &rutina, int tipo, const QString &id) {
    Entradas *entradas = escritorio().entradas;
    // When there is no desktop, no routine name, or no registered window, the message is shown and
    // no found-document slot is touched.
    if (!entradas || rutina.isEmpty() || !entradas->disponible(rutina)) {
        fdm->dialogs().information(QStringLiteral("Esta opción aún no está disponible."));
        return;
    }
    // The id goes into every live module that keeps a slot for the type. If two modules both keep
    // type 61, both slots receive it before the routine runs.
    if (!id.isEmpty())
        for (IdsEncontrados *ids : IdsEncontrados::registrados())
            if (QString *ranura = ids->ranura(tipo))
                *ranura = id;
    entradas->ejecutar(rutina);
}
