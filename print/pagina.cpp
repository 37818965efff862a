/*
 * Gives an image's physical size in inches from its stored resolution, so it can be placed on a
 * page.
 */
#include "pagina.h"

namespace impresion {

QSizeF tamano_natural(const QImage &imagen) {
    const auto dpi = [](int puntosPorMetro) {
        // Dots per metre times 0.0254 gives dpi: 3780 dots per metre is about 96 dpi.
        return puntosPorMetro > 0 ? puntosPorMetro * 0.0254 : 96.0;
    };
    return {imagen.width() / dpi(imagen.dotsPerMeterX()),
            imagen.height() / dpi(imagen.dotsPerMeterY())};
}

} // namespace impresion
