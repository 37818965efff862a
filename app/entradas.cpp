#include "entradas.h"

#include "dm.h"

#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QWidget>

namespace {

using R = Entrada::Rechazo;

const Entrada tabla[] = {
    {"crear_cajas", 0, "crear_cajas"},
    {"buscar_cajas", 1, "buscar_cajas"},
    {"crear_tercero", 10, "crear_tercero"},
    {"buscar_terceros", 11, "buscar_terceros", nullptr, R::Mensaje, true},
    {"crear_recicaja", 20, "crear_recicaja", "buscar_recicajas"},
    {"buscar_recicajas", 21, "buscar_recicajas"},
    {"crear_reciprovisional", 30, "crear_reciprovisional", "buscar_reciprovisionales"},
    {"buscar_reciprovisionales", 31, "buscar_reciprovisionales"},
    {"crear_egreso", 40, "crear_egreso", "buscar_egresos"},
    {"buscar_egresos", 41, "buscar_egresos"},
    {"crear_camdoc", 50, "crear_camdoc", "buscar_camdocumentos"},
    {"buscar_camdocumentos", 51, "buscar_camdocumentos"},
    {"crear_trascaja", 60, "crear_trascaja", "buscar_trascajas"},
    {"buscar_trascajas", 61, "buscar_trascajas"},
    {"crear_constarjeta", 70, "crear_constarjeta", "buscar_constarjetas"},
    {"buscar_constarjetas", 71, "buscar_constarjetas"},
    {"ver_movimiento", 120, "ver_movimiento", nullptr, R::MensajeMinuscula},
    {"cajeros", -1, "cajeros"},
    {"formas_pago", 80, "formas_pago"},
    {"numeracion", 81, "numeracion"},
    {"tarjetas", 82, "tarjetas"},
    // The menu bar and the maintenance menu window check different options for these two.
    {"formatos_impresion", 84, "formatos_impresion"},
    {"mnu_formatos_impresion", 83, "formatos_impresion"},
    {"interfaz_contable", 85, "interfaz_contable"},
    {"mnu_interfaz_contable", 84, "interfaz_contable"},
    {"recalculo_saldos", -1, "recalculo_saldos"},
    {"saldo_caja", 90, "saldo_caja"},
    {"resumen_movimiento", 91, "resumen_movimiento"},
    {"documentos_caja", 92, "documentos_caja"},
    {"cronologico", 100, "cronologico"},
    {"consecutivos", 101, "consecutivos"},
    {"egresos_clasificados", -1, "egresos_clasificados"},
    {"movimiento_caja", 110, "movimiento_caja"},
    {"movimiento_documento", 111, "movimiento_documento"},
    {"cuadre_caja", 112, "documentos_caja"},
};

const QString rechazo =
    QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema.");
const QString rechazoMinuscula =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
const QString noDisponible = QStringLiteral("Esta opción aún no está disponible.");

} // namespace

std::span<const Entrada> todas_las_entradas()
{
    return tabla;
}

const Entrada *buscar_entrada(const QString &rutina)
{
    for (const Entrada &e : tabla)
        if (rutina == QLatin1String(e.rutina))
            return &e;
    return nullptr;
}

Entradas::Entradas(QMdiArea *mdi, QObject *parent) : QObject(parent), m_mdi(mdi) {}

void Entradas::registrar_ventana(const QString &ventana, FabricaVentana fabrica,
                                 ventanas::Colocacion colocacion)
{
    m_ventanas.insert(ventana, Registro{std::move(fabrica), colocacion});
    emit registrada(ventana);
}

bool Entradas::disponible(const QString &rutina) const
{
    const Entrada *e = buscar_entrada(rutina);
    return e && m_ventanas.contains(QLatin1String(e->ventana));
}

QWidget *Entradas::ejecutar(const QString &rutina)
{
    const Entrada *e = buscar_entrada(rutina);
    Q_ASSERT_X(e, "Entradas::ejecutar", qPrintable(rutina));
    if (!e)
        return nullptr;
    if (e->opcion >= 0 && !fdm->valide_acceso(QStringLiteral("CAJA"), e->opcion)) {
        if (e->alterna)
            return ejecutar(QLatin1String(e->alterna));
        const bool minuscula = e->rechazo == Entrada::Rechazo::MensajeMinuscula;
        fdm->dialogs().information(minuscula ? rechazoMinuscula : rechazo);
        return nullptr;
    }
    const auto it = m_ventanas.constFind(QLatin1String(e->ventana));
    if (it == m_ventanas.cend())
        return nullptr;
    if (e->solo_consulta)
        fdm->solo_consulta = true;
    QWidget *ventana = it->fabrica(m_mdi);
    if (!ventana)
        return nullptr;
    ventanas::abrir(m_mdi, ventana, it->colocacion);
    return ventana;
}

template <typename Control> void Entradas::actualizar(Control *control, const QString &rutina)
{
    const bool hay = disponible(rutina);
    control->setEnabled(hay);
    control->setToolTip(hay ? QString() : noDisponible);
}

void Entradas::enlazar(QAbstractButton *boton, const QString &rutina)
{
    Q_ASSERT_X(buscar_entrada(rutina), "Entradas::enlazar", qPrintable(rutina));
    boton->setProperty("rutina", rutina);
    actualizar(boton, rutina);
    connect(boton, &QAbstractButton::clicked, this, [this, rutina] { ejecutar(rutina); });
    connect(this, &Entradas::registrada, boton,
            [this, boton, rutina] { actualizar(boton, rutina); });
}

void Entradas::enlazar(QAction *accion, const QString &rutina)
{
    Q_ASSERT_X(buscar_entrada(rutina), "Entradas::enlazar", qPrintable(rutina));
    accion->setProperty("rutina", rutina);
    actualizar(accion, rutina);
    connect(accion, &QAction::triggered, this, [this, rutina] { ejecutar(rutina); });
    connect(this, &Entradas::registrada, accion,
            [this, accion, rutina] { actualizar(accion, rutina); });
}
