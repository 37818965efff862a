/*
 * Turns a laid-out document into one standalone HTML page in which each printed page is a fixed
 * block sized to the paper in inches. Lines and boxes go into one SVG per page, drawn in the
 * format's own units and stretched over the page. Images and text follow as absolutely placed
 * elements converted to inches, with images embedded as base64 PNG data.
 */
#include "renderizadores.h"

#include <QBuffer>

namespace impresion {

namespace {

// Four decimals, in inches: 8.5 becomes "8.5000in".
QString pulgadas(double valor) {
    return QString::number(valor, 'f', 4) + QStringLiteral("in");
}

// Encodes the image as PNG in memory and returns its base64 text for a data URL.
QString imagen_base64(const QImage &imagen) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace

QString html(const Documento &documento) {
    const double ancho = documento.papel.width();
    const double alto = documento.papel.height();
    QString s;
    s += QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                        "<title>%1</title>\n<style>\n"
                        "@page { size: %2 %3; margin: 0; }\n"
                        "body { margin: 0; }\n"
                        ".pagina { position: relative; width: %2; height: %3; overflow: hidden; "
                        "page-break-after: always; }\n"
                        ".pagina div { position: absolute; white-space: pre; line-height: 1; }\n"
                        ".pagina svg, .pagina img { position: absolute; }\n"
                        "</style>\n</head>\n<body>\n")
             .arg(documento.titulo.toHtmlEscaped(), pulgadas(ancho), pulgadas(alto));
    // Each page block forces a page break after it, so every Pagina prints on its own sheet.
    for (const Pagina &p : documento.paginas) {
        s += QStringLiteral("<div class=\"pagina\">\n");
        // Lines and boxes in the format's own units, stretched over the page.
        s += QStringLiteral("<svg style=\"left:0;top:0\" width=\"%1\" height=\"%2\" "
                            "viewBox=\"0 0 %3 %4\" preserveAspectRatio=\"none\">\n")
                 .arg(pulgadas(ancho), pulgadas(alto))
                 .arg(kUnidadesAncho)
                 .arg(kUnidadesAlto);
        // First pass: only lines and boxes, which share the SVG.
        for (const Elemento &e : p.elementos) {
            // A line joins (x, y) to (x+ancho, y+alto). A box with a negative size takes the
            // smaller corner and the absolute size: x 50 with ancho -20 draws from 30, 20 wide.
            if (e.tipo == Elemento::Tipo::Linea)
                s +=
                    QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"black\" "
                                   "stroke-width=\"1pt\" vector-effect=\"non-scaling-stroke\"/>\n")
                        .arg(e.x)
                        .arg(e.y)
                        .arg(e.x + e.ancho)
                        .arg(e.y + e.alto);
            else if (e.tipo == Elemento::Tipo::Cuadro)
                s += QStringLiteral(
                         "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" "
                         "stroke=\"black\" stroke-width=\"1pt\" "
                         "vector-effect=\"non-scaling-stroke\"/>\n")
                         .arg(std::min(e.x, e.x + e.ancho))
                         .arg(std::min(e.y, e.y + e.alto))
                         .arg(std::abs(e.ancho))
                         .arg(std::abs(e.alto));
        }
        s += QStringLiteral("</svg>\n");
        // Second pass over the same elements for images and text, which come after the SVG in the
        // block.
        for (const Elemento &e : p.elementos) {
            if (e.tipo == Elemento::Tipo::Imagen) {
                s +=
                    QStringLiteral("<img style=\"left:%1;top:%2;width:%3;height:%4\" "
                                   "src=\"data:image/png;base64,%5\" alt=\"\"/>\n")
                        .arg(pulgadas(documento.pulgadasX(e.x)), pulgadas(documento.pulgadasY(e.y)),
                             pulgadas(documento.pulgadasX(e.ancho)),
                             pulgadas(documento.pulgadasY(e.alto)), imagen_base64(e.imagen));
            } else if (e.tipo == Elemento::Tipo::Texto) {
                // The baseline sits about four fifths of the font size below the top.
                const double arriba = documento.pulgadasY(e.y) - e.puntos * 0.8 / 72.0;
                // Right-aligned text is placed by its distance from the right edge: on paper 8.5
                // wide, an x of 2 inches gives right:6.5000in.
                const QString horizontal =
                    e.derecha
                        ? QStringLiteral("right:%1").arg(pulgadas(ancho - documento.pulgadasX(e.x)))
                        : QStringLiteral("left:%1").arg(pulgadas(documento.pulgadasX(e.x)));
                // The font name and the text are escaped for HTML; the size stays in points.
                s += QStringLiteral("<div style=\"%1;top:%2;font-family:'%3';font-size:%4pt\">%5"
                                    "</div>\n")
                         .arg(horizontal, pulgadas(arriba), e.fuente.toHtmlEscaped())
                         .arg(e.puntos)
                         .arg(e.texto.toHtmlEscaped());
            }
        }
        s += QStringLiteral("</div>\n");
    }
    s += QStringLiteral("</body>\n</html>\n");
    return s;
}

} // namespace impresion
