#pragma once

#include "pagina.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace impresion {

// Writes a PDF on a thread of its own while its pages are still being laid out: each page handed
// over is drawn as soon as the writer is free, so reading the rows and writing the file overlap.
class EscritorPdf {
public:
    EscritorPdf(const QString &ruta, const QSizeF &papel, const QString &titulo);
    ~EscritorPdf();
    EscritorPdf(const EscritorPdf &) = delete;
    EscritorPdf &operator=(const EscritorPdf &) = delete;

    void agregar(Pagina &&pagina);
    // No more pages: waits until the file is written. False when it could not be written or the
    // writing was cancelled.
    bool terminar();
    void cancelar() { m_cancelado = true; }
    int escritas() const { return m_escritas; }
    int recibidas() const { return m_recibidas; }
    // Whether the writer has drawn every page it received (after terminar() was asked).
    bool libre();

private:
    void escribir();
    Documento m_hoja; // paper and title; one page at a time
    QString m_ruta;
    std::mutex m_mutex;
    std::condition_variable m_hay;
    std::deque<Pagina> m_cola;
    bool m_fin = false;
    bool m_ok = false;
    std::atomic<bool> m_cancelado{false};
    std::atomic<int> m_escritas{0};
    int m_recibidas = 0;
    std::thread m_hilo;
};

} // namespace impresion
