#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

namespace impresion {

// Horizontal format units across a page and vertical ones down it: a point (x, y) of a format
// lies at x / 1500 of the page width and y / 2000 of its height, exactly.
inline constexpr double kUnidadesAncho = 1500.0;
inline constexpr double kUnidadesAlto = 2000.0;

// One thing drawn on a page, in format units.
struct Elemento {
    enum class Tipo { Texto, Linea, Cuadro, Imagen };
    Tipo tipo = Tipo::Texto;
    double x = 0; // left edge of a text, its right edge when `derecha`; start of a line
    double y = 0; // baseline of a text; start of a line; top of a box or image
    // Extent of a line (may be negative) or box, size of an image, in format units.
    double ancho = 0;
    double alto = 0;
    QString texto;
    QString fuente;
    double puntos = 0; // font size
    bool derecha = false;
    QImage imagen;
};

struct Pagina {
    std::vector<Elemento> elementos;
};

// What a print job drew: pages in format units on paper of a size in inches. Every renderer
// reads this recording; tests read it too.
struct Documento {
    QSizeF papel{8.5, 11.0}; // inches
    QString titulo;
    std::vector<Pagina> paginas;

    // Inches of the page for a point in format units.
    double pulgadasX(double x) const { return x * papel.width() / kUnidadesAncho; }
    double pulgadasY(double y) const { return y * papel.height() / kUnidadesAlto; }
    // Format units for inches.
    double unidadesX(double pulgadas) const { return pulgadas * kUnidadesAncho / papel.width(); }
    double unidadesY(double pulgadas) const { return pulgadas * kUnidadesAlto / papel.height(); }
};

// Natural size of an image in inches, from the resolution it was stored with (96 dpi when it
// has none).
QSizeF tamano_natural(const QImage &imagen);

} // namespace impresion
