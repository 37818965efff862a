#include "renderizadores.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>

namespace impresion {

namespace {

// Lines and boxes of the formats: a solid pen of one point.
constexpr double kGrosorPuntos = 1.0;

template <typename Dispositivo> void preparar(const Documento &documento, Dispositivo &d) {
    d.setPageSize(QPageSize(documento.papel, QPageSize::Inch, QString(), QPageSize::ExactMatch));
    d.setPageMargins(QMarginsF(0, 0, 0, 0));
}

bool pintar_todo(const Documento &documento, QPaintDevice &dispositivo,
                 QPagedPaintDevice &paginas) {
    QPainter painter;
    if (!painter.begin(&dispositivo))
        return false;
    const QRectF pagina(0, 0, dispositivo.width(), dispositivo.height());
    for (size_t i = 0; i < documento.paginas.size(); ++i) {
        if (i > 0)
            paginas.newPage();
        pintar_pagina(documento, int(i), painter, pagina);
    }
    return painter.end();
}

} // namespace

void pintar_pagina(const Documento &documento, int indice, QPainter &painter,
                   const QRectF &pagina) {
    const double sx = pagina.width() / kUnidadesAncho;
    const double sy = pagina.height() / kUnidadesAlto;
    const auto punto = [&](double x, double y) {
        return QPointF(pagina.left() + x * sx, pagina.top() + y * sy);
    };
    // Points to device pixels: the page is so many inches wide.
    const double pixelesPorPunto = pagina.width() / (documento.papel.width() * 72.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, kGrosorPuntos * pixelesPorPunto, Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QFont fuente;
    QString familia;
    QRawFont crudo;
    // Texts of one font on one baseline (a line of a report) go out as one run of glyphs.
    QList<quint32> glifos;
    QList<QPointF> posiciones;
    double linea = 0;
    const auto despachar = [&] {
        if (glifos.isEmpty())
            return;
        QGlyphRun corrida;
        corrida.setRawFont(crudo);
        corrida.setGlyphIndexes(glifos);
        corrida.setPositions(posiciones);
        painter.drawGlyphRun(QPointF(0, 0), corrida);
        glifos.clear();
        posiciones.clear();
    };
    for (const Elemento &e : documento.paginas[size_t(indice)].elementos) {
        if (e.tipo != Elemento::Tipo::Texto)
            despachar();
        switch (e.tipo) {
        case Elemento::Tipo::Linea:
            painter.drawLine(punto(e.x, e.y), punto(e.x + e.ancho, e.y + e.alto));
            break;
        case Elemento::Tipo::Cuadro:
            painter.drawRect(QRectF(punto(e.x, e.y), punto(e.x + e.ancho, e.y + e.alto)));
            break;
        case Elemento::Tipo::Imagen:
            painter.drawImage(QRectF(punto(e.x, e.y), punto(e.x + e.ancho, e.y + e.alto)),
                              e.imagen);
            break;
        case Elemento::Tipo::Texto: {
            // Sized in device pixels so that every device (printer, PDF, screen) agrees. A page
            // of a report holds hundreds of texts in one or two fonts: the font is made again
            // only when it changes.
            const int pixeles = std::max(1, qRound(e.puntos * pixelesPorPunto));
            if (!crudo.isValid() || e.fuente != familia || pixeles != fuente.pixelSize()) {
                despachar();
                familia = e.fuente;
                fuente = QFont(e.fuente);
                fuente.setPixelSize(pixeles);
                painter.setFont(fuente);
                crudo = QRawFont::fromFont(fuente);
            }
            QPointF p = punto(e.x, e.y);
            if (p.y() != linea)
                despachar();
            linea = p.y();
            // Latin text is set glyph by glyph from the font's own advances, without shaping:
            // the same glyphs, and many times faster over the hundreds of texts of a page.
            const QList<quint32> propios = crudo.glyphIndexesForString(e.texto);
            if (propios.size() != e.texto.size() || propios.contains(0u)) {
                despachar();
                if (e.derecha)
                    p.rx() -= QFontMetricsF(fuente, painter.device()).horizontalAdvance(e.texto);
                painter.drawText(p, e.texto);
                break;
            }
            const QList<QPointF> avances = crudo.advancesForGlyphIndexes(propios);
            double ancho = 0;
            for (const QPointF &a : avances)
                ancho += a.x();
            double x = e.derecha ? p.x() - ancho : p.x();
            for (qsizetype i = 0; i < propios.size(); ++i) {
                glifos.append(propios[i]);
                posiciones.append(QPointF(x, p.y()));
                x += avances[i].x();
            }
            break;
        }
        }
    }
    despachar();
    painter.restore();
}

void preparar_impresora(const Documento &documento, QPrinter &printer) {
    preparar(documento, printer);
    printer.setFullPage(true);
    printer.setDocName(documento.titulo);
}

bool pintar(const Documento &documento, QPrinter &printer) {
    return pintar_todo(documento, printer, printer);
}

bool escribir_pdf(const Documento &documento, const QString &ruta) {
    QPdfWriter pdf(ruta);
    preparar(documento, pdf);
    pdf.setResolution(300);
    pdf.setTitle(documento.titulo);
    pdf.setCreator(QStringLiteral("Tesorería - Talmera"));
    return pintar_todo(documento, pdf, pdf);
}

bool escribir_archivo(const QString &ruta, const QByteArray &contenido) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return archivo.write(contenido) == contenido.size() && archivo.flush();
}

} // namespace impresion
