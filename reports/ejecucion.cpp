/*
 * Streams a report's rows into a paged preview as they are needed. LecturaInforme keeps one
 * read-only transaction and its statement open, hands rows out a few at a time and can hold one
 * row read ahead. VistaEnCurso feeds those rows to its paginator when the preview asks for a page,
 * reads everything before printing, and refreshes the preview while it reads.
 */
#include "ejecucion.h"

#include "parametros.h"

#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/opciones.h"
#include "print/trabajo.h"
#include "print/vistainforme.h"

#include <QCoreApplication>

// The statement is built on *m_tr, so m_tr must stay declared before m_st.
LecturaInforme::LecturaInforme(db::Connection &conexion, const Consulta &consulta)
    : m_tr(std::make_unique<db::Transaction>(conexion, db::Transaction::Mode::ReadOnly)),
      m_st(std::make_unique<db::Statement>(*m_tr, consulta.sql)) {
    m_st->bind(consulta.params);
    m_st->execute();
    for (int i = 0; i < m_st->columnCount(); ++i) {
        const db::Column &c = m_st->column(i);
        // A column is known by its alias if it has one, otherwise by its name, upper-cased in both
        // cases.
        m_campos << (c.alias.isEmpty() ? c.name : c.alias).toUpper();
    }
}

LecturaInforme::~LecturaInforme() {
    // The statement is released before the transaction ends. A transaction still active here,
    // because reading stopped before the last row, is rolled back.
    m_st.reset();
    if (m_tr && m_tr->isActive())
        m_tr->rollback();
}

// Peeking keeps the first row in m_adelantada and takes it back out of m_leidas. The count then
// holds only rows handed to callers; the next leer hands that row out first and counts it then.
bool LecturaInforme::vacia() {
    if (m_hay_adelantada)
        return false;
    if (m_fin)
        return m_leidas == 0;
    leer(1, [this](std::vector<db::Value> &&f) {
        m_adelantada = std::move(f);
        m_hay_adelantada = true;
    });
    if (m_hay_adelantada)
        --m_leidas;
    return !m_hay_adelantada;
}

bool LecturaInforme::leer(int cuantas, const std::function<void(std::vector<db::Value> &&)> &fila) {
    // A row read ahead by vacia goes out first and uses up one of the rows asked for.
    if (m_hay_adelantada && cuantas > 0) {
        m_hay_adelantada = false;
        ++m_leidas;
        --cuantas;
        fila(std::move(m_adelantada));
    }
    for (int i = 0; i < cuantas && !m_fin; ++i) {
        if (!m_st->next()) {
            m_fin = true;
            // At the end the statement is released and the transaction committed, here and only
            // once.
            m_st.reset();
            m_tr->commit();
            break;
        }
        ++m_leidas;
        fila(m_st->row());
    }
    return !(m_fin && !m_hay_adelantada);
}

// Parented to the preview, so Qt deletes it along with the preview. m_paginador takes the column
// names from m_lectura, which is declared and built before it.
VistaEnCurso::VistaEnCurso(std::unique_ptr<LecturaInforme> lectura,
                           const informes::Definicion &definicion,
                           const informes::Encabezado &encabezado, impresion::VistaInforme *vista)
    : QObject(vista), m_lectura(std::move(lectura)),
      m_paginador(definicion, encabezado, m_lectura->campos()), m_vista(vista) {
    connect(vista, &impresion::VistaInforme::pedir, this, &VistaEnCurso::leer_hasta);
    connect(vista, &impresion::VistaInforme::cancelar, this, [this] { m_cancelado = true; });
    connect(vista, &impresion::VistaInforme::imprimir, this, &VistaEnCurso::imprimir);
}

void VistaEnCurso::leer_hasta(int pagina) {
    // processEvents below can deliver another pedir or imprimir while a reading runs; the nested
    // call returns at once.
    if (m_leyendo)
        return;
    m_leyendo = true;
    m_cancelado = false;
    // Page n (from 0) is ready once more than n pages are closed, so page 0 needs one. With -1,
    // only the end counts.
    const auto listo = [&] {
        return m_lectura->terminada() || (pagina >= 0 && m_paginador.paginas_cerradas() > pagina);
    };
    try {
        while (!listo() && !m_cancelado) {
            // Row by row up to the page asked for; when reading to the end, a step at a time.
            const auto agregar = [this](std::vector<db::Value> &&f) { m_paginador.agregar(f); };
            // Single-row reads stop right after the page closes. Up to 200 of them, or 2000 rows
            // when reading to the end, make one step between refreshes.
            if (pagina < 0)
                m_lectura->leer(kFilasPorPaso, agregar);
            else
                for (int i = 0; i < 200 && !listo(); ++i)
                    m_lectura->leer(1, agregar);
            if (m_lectura->terminada())
                m_paginador.terminar();
            if (!listo()) {
                m_vista->avance(QStringLiteral("%1 filas").arg(m_lectura->leidas()), 0, 0);
                m_vista->mostrar(&m_paginador.documento(), m_paginador.paginas_cerradas(), false);
                // Paints the progress and lets Cancelar arrive, ending the loop after the current
                // step.
                QCoreApplication::processEvents();
            }
        }
    } catch (const std::exception &e) {
        m_cancelado = true;
        fdm->ENoManejada(this, e);
    }
    m_leyendo = false;
    m_vista->mostrar(&m_paginador.documento(), m_paginador.paginas_cerradas(),
                     m_lectura->terminada());
}

void VistaEnCurso::imprimir() {
    // A cancelled or failed reading, or one already running, leaves the report unfinished, and
    // nothing is printed.
    leer_hasta(-1);
    if (!m_lectura->terminada())
        return;
    impresion::Trabajo trabajo;
    trabajo.destino = impresion::Trabajo::Destino::Impresora;
    // The options dialog gets the page count; declining it prints nothing.
    if (!impresion::opciones_impresion(trabajo, impresion::Permitidos{},
                                       int(m_paginador.documento().paginas.size())))
        return;
    QString error;
    if (!impresion::enviar(m_paginador.documento(), trabajo, &error))
        fdm->dialogs().error(error);
}
