/*
 * Writes a document as RTF with every element placed absolutely on its page in twips: texts as
 * positioned frames, lines and boxes as drawing objects, images as PNG pictures. Fonts are
 * gathered first so that each text can name its entry in the font table, and pages are separated
 * by \page.
 */
#include "renderizadores.h"

#include <QBuffer>
#include <QStringList>

#include <cmath>

namespace impresion {

namespace {

constexpr int kTwipsPorPulgada = 1440;

QByteArray escapar(const QString &texto) {
    QByteArray s;
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            s += '\\' + QByteArray(1, char(u));
        else if (u < 0x80)
            s += char(u);
        else
            s += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return s;
}

} // namespace

QByteArray rtf(const Documento &documento) {
    // A twip is 1/1440 inch, so 0.5 inch becomes 720.
    const auto tw = [](double pulgadas) { return int(std::lround(pulgadas * kTwipsPorPulgada)); };
    const auto twx = [&](double x) { return tw(documento.pulgadasX(x)); };
    const auto twy = [&](double y) { return tw(documento.pulgadasY(y)); };
    QStringList fuentes;
    // Fonts are numbered by first appearance among the texts; lines, boxes and images add none.
    for (const Pagina &p : documento.paginas)
        for (const Elemento &e : p.elementos)
            if (e.tipo == Elemento::Tipo::Texto && !fuentes.contains(e.fuente))
                fuentes << e.fuente;

    QByteArray s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < fuentes.size(); ++i)
        s += "{\\f" + QByteArray::number(i) + "\\fnil " + escapar(fuentes[i]) + ";}";
    s += "}\n{\\info{\\title " + escapar(documento.titulo) + "}}\n";
    s += "\\paperw" + QByteArray::number(tw(documento.papel.width())) + "\\paperh" +
         QByteArray::number(tw(documento.papel.height())) + "\\margl0\\margr0\\margt0\\margb0\n";
    int z = 0; // drawing objects keep their order
    for (size_t i = 0; i < documento.paginas.size(); ++i) {
        if (i > 0)
            s += "\\page\n";
        for (const Elemento &e : documento.paginas[i].elementos) {
            // Taking the smaller end allows a negative width or height. For example, x at 2 inches
            // with ancho of -1 inch puts the corner at 1440 twips, and w is 1440.
            const int x0 = twx(std::min(e.x, e.x + e.ancho));
            const int y0 = twy(std::min(e.y, e.y + e.alto));
            // w and h come from the difference of the rounded ends, not from the rounded size, so
            // elements that touch share their edges exactly.
            const int w = std::abs(twx(e.x + e.ancho) - twx(e.x));
            const int h = std::abs(twy(e.y + e.alto) - twy(e.y));
            switch (e.tipo) {
            case Elemento::Tipo::Linea: {
                // A drawing object's points are relative to its own corner.
                const int ax = twx(e.x) - x0, ay = twy(e.y) - y0;
                const int bx = twx(e.x + e.ancho) - x0, by = twy(e.y + e.alto) - y0;
                s += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt%1\\dpline\\dpptx%2"
                                    "\\dppty%3\\dpptx%4\\dppty%5\\dpx%6\\dpy%7\\dpxsize%8"
                                    "\\dpysize%9\\dplinew20\\dplinesolid}\n")
                         .arg(++z)
                         .arg(ax)
                         .arg(ay)
                         .arg(bx)
                         .arg(by)
                         .arg(x0)
                         .arg(y0)
                         .arg(w)
                         .arg(h)
                         .toLatin1();
                break;
            }
            case Elemento::Tipo::Cuadro:
                s += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt%1\\dprect\\dpx%2\\dpy%3"
                                    "\\dpxsize%4\\dpysize%5\\dplinew20\\dplinesolid\\dpfillpat0}\n")
                         .arg(++z)
                         .arg(x0)
                         .arg(y0)
                         .arg(w)
                         .arg(h)
                         .toLatin1();
                break;
            case Elemento::Tipo::Imagen: {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                e.imagen.save(&buffer, "PNG");
                // \picw and \pich give the image's pixel size, and \picwgoal and \pichgoal reuse w
                // and h, so the picture is scaled to the element's box; the PNG bytes follow as
                // hex.
                s += QStringLiteral("{\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4"
                                    "{\\pict\\pngblip\\picw%5\\pich%6\\picwgoal%3\\pichgoal%4\n")
                         .arg(x0)
                         .arg(y0)
                         .arg(w)
                         .arg(h)
                         .arg(e.imagen.width())
                         .arg(e.imagen.height())
                         .toLatin1();
                s += png.toHex() + "}\\par}\n";
                break;
            }
            case Elemento::Tipo::Texto: {
                // Frames are placed by their top: the baseline sits about 4/5 of the size down.
                const int arriba = std::max(0, twy(e.y) - int(std::lround(e.puntos * 20 * 0.8)));
                // Sizes are in twips (points × 20). A 10-point text gets a frame 240 high whose
                // top lies 160 above its baseline, and the negative \absh asks for exactly that
                // height.
                const int alto = int(std::lround(e.puntos * 20 * 1.2));
                const int x = twx(e.x);
                // A right-aligned text gets a frame running from the page's left edge to x,
                // right-justified, so the text ends at x.
                const QByteArray marco =
                    e.derecha ? QStringLiteral("\\posx0\\absw%1\\qr").arg(x).toLatin1()
                              : QStringLiteral("\\posx%1").arg(x).toLatin1();
                s += "{\\pard\\plain\\pvpg\\phpg" + marco + "\\posy" + QByteArray::number(arriba) +
                     "\\absh-" + QByteArray::number(alto) + "\\f" +
                     QByteArray::number(fuentes.indexOf(e.fuente)) + "\\fs" +
                     QByteArray::number(int(std::lround(e.puntos * 2))) + " " + escapar(e.texto) +
                     "\\par}\n";
                break;
            }
            }
        }
    }
    // Closes the group opened by \rtf1.
    s += "}\n";
    return s;
}

} // namespace impresion
