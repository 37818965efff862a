/*
 * Renders a document as plain text. Each page becomes a character grid sized from the paper at 10
 * columns and 6 lines an inch; rules are drawn first with '-' and '|', then texts are written over
 * them, and the pages are joined with form feeds.
 */
#include "renderizadores.h"

#include <QStringList>

#include <cmath>

namespace impresion {

namespace {

// The grid of a printer's text mode.
constexpr double kColumnasPorPulgada = 10.0;
constexpr double kLineasPorPulgada = 6.0;

// A fixed-size grid of spaces for one page; writes outside it are dropped, so texts and rules past
// the paper's edge are clipped.
class Rejilla {
public:
    Rejilla(int columnas, int lineas)
        : m_columnas(columnas), m_filas(size_t(std::max(lineas, 0)), QString(columnas, ' ')) {}
    void poner(int fila, int columna, QChar c) {
        if (fila < 0 || fila >= int(m_filas.size()) || columna < 0 || columna >= m_columnas)
            return;
        m_filas[size_t(fila)][columna] = c;
    }
    void escribir(int fila, int columna, const QString &texto) {
        for (int i = 0; i < texto.size(); ++i)
            poner(fila, columna + i, texto.at(i));
    }
    // Drops the trailing spaces of each line and the trailing empty lines, so a blank page yields
    // an empty string.
    QString texto() const {
        QStringList lineas;
        for (const QString &f : m_filas) {
            QString l = f;
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            lineas << l;
        }
        while (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
        return lineas.join(QLatin1Char('\n'));
    }

private:
    int m_columnas;
    std::vector<QString> m_filas;
};

} // namespace

QString texto_plano(const Documento &documento) {
    // A paper of 8.5 by 11 inches gives 85 columns and 66 lines.
    const int columnas = int(std::lround(documento.papel.width() * kColumnasPorPulgada));
    const int lineas = int(std::lround(documento.papel.height() * kLineasPorPulgada));
    const auto columna = [&](double x) {
        return int(std::lround(documento.pulgadasX(x) * kColumnasPorPulgada));
    };
    // A text's baseline lies in the line band that holds it.
    const auto fila = [&](double y) {
        // Subtracting 0.01 keeps a baseline that lies exactly on a band edge in the band above: at
        // 0.5 inch, 3.0 - 0.01 floors to row 2, not 3.
        return int(std::floor(documento.pulgadasY(y) * kLineasPorPulgada - 0.01));
    };
    QStringList paginas;
    for (const Pagina &p : documento.paginas) {
        Rejilla r(columnas, lineas);
        // Rules first, so that texts are never hidden under them.
        for (const Elemento &e : p.elementos) {
            if (e.tipo != Elemento::Tipo::Linea && e.tipo != Elemento::Tipo::Cuadro)
                continue;
            const int c0 = columna(std::min(e.x, e.x + e.ancho));
            const int c1 = columna(std::max(e.x, e.x + e.ancho));
            const int f0 = int(
                std::lround(documento.pulgadasY(std::min(e.y, e.y + e.alto)) * kLineasPorPulgada));
            const int f1 = int(
                std::lround(documento.pulgadasY(std::max(e.y, e.y + e.alto)) * kLineasPorPulgada));
            const bool cuadro = e.tipo == Elemento::Tipo::Cuadro;
            // A line that is neither horizontal nor vertical after rounding matches neither test
            // and draws nothing.
            if (cuadro || f0 == f1) {
                for (int c = c0; c <= c1; ++c) {
                    r.poner(f0, c, QLatin1Char('-'));
                    if (cuadro)
                        r.poner(f1, c, QLatin1Char('-'));
                }
            }
            if (cuadro || c0 == c1) {
                // A box's sides skip its top and bottom rows, which already hold '-'.
                for (int f = f0 + (cuadro ? 1 : 0); f <= f1 - (cuadro ? 1 : 0); ++f) {
                    r.poner(f, c0, QLatin1Char('|'));
                    if (cuadro)
                        r.poner(f, c1, QLatin1Char('|'));
                }
            }
        }
        for (const Elemento &e : p.elementos) {
            if (e.tipo != Elemento::Tipo::Texto)
                continue;
            const int c = columna(e.x);
            // A right-aligned text ends just before column c.
            r.escribir(fila(e.y), e.derecha ? c - int(e.texto.size()) : c, e.texto);
        }
        paginas << r.texto();
    }
    // Each page after the first follows a newline and a form feed, and the whole output ends with
    // a newline.
    return paginas.join(QStringLiteral("\n\f")) + QLatin1Char('\n');
}

} // namespace impresion
