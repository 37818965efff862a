/*
 * Draws pages into a PDF on a background thread started by the constructor. agregar queues each
 * page under the mutex and wakes the thread; terminar sets the end flag, joins the thread and
 * reports whether the painter closed without a cancellation. When the thread is still running, the
 * destructor cancels before waiting, so queued pages are dropped rather than drawn.
 */
#include "escritorpdf.h"

#include "renderizadores.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace impresion {

EscritorPdf::EscritorPdf(const QString &ruta, const QSizeF &papel, const QString &titulo)
    : m_ruta(ruta) {
    m_hoja.papel = papel;
    m_hoja.titulo = titulo;
    // The thread starts last, after the paper and title are set, because escribir reads them
    // straight away.
    m_hilo = std::thread([this] { escribir(); });
}

EscritorPdf::~EscritorPdf() {
    if (m_hilo.joinable()) {
        m_cancelado = true;
        terminar();
    }
}

void EscritorPdf::agregar(Pagina &&pagina) {
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_cola.push_back(std::move(pagina));
        ++m_recibidas;
    }
    m_hay.notify_one();
}

bool EscritorPdf::libre() {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_fin && m_cola.empty();
}

bool EscritorPdf::terminar() {
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_fin = true;
    }
    m_hay.notify_one();
    if (m_hilo.joinable())
        m_hilo.join();
    return m_ok && !m_cancelado;
}

void EscritorPdf::escribir() {
    QPdfWriter pdf(m_ruta);
    pdf.setPageSize(QPageSize(m_hoja.papel, QPageSize::Inch, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(m_hoja.titulo);
    pdf.setCreator(QStringLiteral("Tesorería - Talmera"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return;
    const QRectF pagina(0, 0, pdf.width(), pdf.height());
    m_hoja.paginas.resize(1);
    // n counts pages taken from the queue, so newPage comes before every page except the first.
    for (int n = 0;; ++n) {
        {
            std::unique_lock<std::mutex> l(m_mutex);
            m_hay.wait(l, [this] { return !m_cola.empty() || m_fin; });
            if (m_cola.empty())
                break;
            m_hoja.paginas[0] = std::move(m_cola.front());
            m_cola.pop_front();
        }
        if (m_cancelado)
            continue; // drains what is left without drawing it
        if (n > 0)
            pdf.newPage();
        pintar_pagina(m_hoja, 0, painter, pagina);
        ++m_escritas;
    }
    m_ok = painter.end();
}

} // namespace impresion
