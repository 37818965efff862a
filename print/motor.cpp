/*
 * Lays a document out as pages of positioned text, line, box and picture elements, taken from its
 * format, descriptor and data. Impresor's constructor sorts the format's printed items into logos,
 * header items and per-section row items. ejecutar then draws the logos, a header pass and each
 * section row by row with page breaks; unless the descriptor is single-pass, it ends with a
 * closing pass shifted down by the first section's row counter. Per-section counters hold the row
 * slot on the current page; a page break resets them all and redraws the header pass. The free
 * functions at the end format amounts and dates for the engine and for other windows.
 */
#include "motor.h"

#include <QDate>

#include <algorithm>

namespace impresion {

namespace {

// The "yes" flag compared against imprime, repite, liquida, posyvar and the format's paginas.
const QString kSi = QStringLiteral("S");

// The pictures of the formats and the company's logo, decoded once: the same QImage drawn on
// every page and document lets the PDF writer keep one copy of it instead of one a page.
QImage imagen_guardada(const QByteArray &bytes) {
    // Holds up to 16 byte strings with their decoded images, dropping the oldest first; lookup
    // compares the full bytes. Bytes that do not decode give a null image, which imagen() skips.
    static std::vector<std::pair<QByteArray, QImage>> guardadas;
    for (const auto &[b, img] : guardadas)
        if (b == bytes)
            return img;
    if (guardadas.size() >= 16)
        guardadas.erase(guardadas.begin());
    guardadas.emplace_back(bytes, QImage::fromData(bytes));
    return guardadas.back().second;
}
const QString kFuenteBase = QStringLiteral("Arial");
constexpr int kTamanoBase = 10;

class Impresor {
public:
    Impresor(const Formato &formato, const Descriptor &descriptor, const DatosDocumento &datos,
             const Contexto &contexto)
        : m_f(formato), m_d(descriptor), m_datos(datos), m_ctx(contexto) {
        // Pointers into m_d.datos, so the descriptor must outlive the Impresor; with a duplicate
        // name the later definition replaces the earlier.
        for (const DefinicionDato &def : m_d.datos)
            m_definiciones.insert(def.nombre, &def);
        for (const DatoFormato &item : m_f.datos) {
            const DefinicionDato *def = m_definiciones.value(item.dato);
            // Items whose data name the descriptor does not know, or not marked to print, are
            // ignored.
            if (!def || item.imprime != kSi)
                continue;
            // Header pictures become logos whatever their repite flag; other header items need
            // repite "N"; section items need repite "S" and no liquida flag. Any other combination
            // is dropped.
            if (def->seccion.isEmpty()) {
                if (def->clase == Clase::Imagen)
                    m_logos.push_back(&item);
                else if (item.repite == QLatin1String("N"))
                    m_encabezado.push_back({&item, def});
            } else if (item.repite == kSi && item.liquida != kSi) {
                m_items[def->seccion].push_back({&item, def});
            }
        }
    }

    Resultado ejecutar() {
        Documento &doc = m_r.documento;
        // The paper size is set only when both dimensions are positive; otherwise Documento keeps
        // its default.
        if (m_f.papelAncho > 0 && m_f.papelAlto > 0)
            doc.papel = QSizeF(m_f.papelAncho, m_f.papelAlto);
        doc.titulo = m_ctx.titulo;
        // The first page must exist before anything is drawn, because pagina() returns the last
        // page.
        doc.paginas.emplace_back();
        // Logos go on the first page only; nueva_pagina does not redraw them.
        if (m_d.logo)
            for (const DatoFormato *item : m_logos)
                logo(*item);
        pasada(false, 0);
        // Counters are created after the header pass; sections are drawn in descriptor order.
        m_contadores.assign(m_d.secciones.size(), 0);
        for (size_t s = 0; s < m_d.secciones.size(); ++s)
            seccion(s);
        if (!m_d.una_pasada)
            pasada(true, m_contadores.empty() ? 0 : m_contadores.front());
        // Moves the result out, so an Impresor runs only once.
        return std::move(m_r);
    }

private:
    struct ItemDato {
        const DatoFormato *item;
        const DefinicionDato *def;
    };

    Pagina &pagina() { return m_r.documento.paginas.back(); }

    // Font falls back from the item's own to the format's to Arial; the size likewise from a
    // positive item size to a positive format size to 10.
    QString fuente(const QString &propia) const {
        if (!propia.isEmpty())
            return propia;
        return m_f.fuente.isEmpty() ? kFuenteBase : m_f.fuente;
    }
    double tamano(int propio) const {
        if (propio > 0)
            return propio;
        return m_f.tamano > 0 ? m_f.tamano : kTamanoBase;
    }

    void imagen(const QImage &img, double x, double y) {
        if (img.isNull())
            return;
        // The picture keeps its natural size, converted into document units.
        const QSizeF natural = tamano_natural(img);
        Elemento e;
        e.tipo = Elemento::Tipo::Imagen;
        e.x = x;
        e.y = y;
        e.ancho = m_r.documento.unidadesX(natural.width());
        e.alto = m_r.documento.unidadesY(natural.height());
        e.imagen = img;
        pagina().elementos.push_back(std::move(e));
    }

    void texto(const QString &texto, double x, double y, const QString &fuenteItem, int tamanoItem,
               bool derecha) {
        // Empty text adds no element.
        if (texto.isEmpty())
            return;
        Elemento e;
        e.x = x;
        e.y = y;
        e.texto = texto;
        e.fuente = fuente(fuenteItem);
        e.puntos = tamano(tamanoItem);
        e.derecha = derecha;
        pagina().elementos.push_back(std::move(e));
    }

    void logo(const DatoFormato &item) {
        const DefinicionDato *def = m_definiciones.value(item.dato);
        imagen(imagen_guardada(m_datos.encabezado.value(def->columna).toBytes()), item.posx,
               item.posy);
    }

    void valor(const DatoFormato &item, const DefinicionDato &def, const Fila &fila, double y) {
        // The page count so far is the current page's number, because elements always go on the
        // last page.
        if (def.clase == Clase::Pagina) {
            texto(QString::number(m_r.documento.paginas.size()), item.posx, y, item.fuente,
                  item.tamano, false);
            return;
        }
        const db::Value v = fila.value(def.columna);
        if (v.isNull())
            return;
        QString s;
        switch (def.clase) {
        case Clase::Monto:
        case Clase::MontoMoneda:
            // Amounts are right-aligned with decimals taken from the item's format text.
            texto(formatear_monto(v.toCurrency(), decimales_item(item.formato),
                                  def.clase == Clase::MontoMoneda),
                  item.posx, y, item.fuente, item.tamano, true);
            return;
        case Clase::Imagen:
        case Clase::Pagina:
            return;
        case Clase::Fecha:
            s = v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
            break;
        case Clase::FechaLetras:
            s = fecha_en_letras(v.toDate());
            break;
        case Clase::Letras:
            s = m_ctx.letras ? m_ctx.letras(v.toCurrency()) : QString();
            break;
        case Clase::Texto:
            s = v.toString();
            break;
        }
        // Text classes need a positive length; ini is 1-based and values below 1 act as 1.
        // Example: ini 3, lon 4 on "ABCDEFGH" prints "CDEF".
        if (item.lon <= 0)
            return;
        texto(s.mid(std::max(item.ini, 1) - 1, item.lon), item.posx, y, item.fuente, item.tamano,
              false);
    }

    // Whether an item of the format is drawn by the header pass (liquida false) or the closing
    // pass; a single-pass document draws everything in its header pass.
    bool de_pasada(const QString &marca, bool liquida) const {
        // Outside single-pass mode an item marked "S" draws only in the closing pass and anything
        // else only in the header pass; in single-pass mode everything draws in the header pass.
        return m_d.una_pasada ? !liquida : (marca == kSi) == liquida;
    }

    // Header pass (liquida false) or closing pass, c rows of the first section down.
    void pasada(bool liquida, int c) {
        const double desplazamiento = double(m_f.entrelinea) * c;
        // The void stamp goes at one unit from the corner in each header pass, so on every page.
        if (!liquida && m_datos.anulado)
            imagen(m_ctx.sello_anulado, m_r.documento.unidadesX(1), m_r.documento.unidadesY(1));
        for (const LineaFormato &l : m_f.lineas) {
            // Texts are drawn in a second loop so they sit above lines, boxes and pictures; line
            // types other than T, G, L and C draw nothing.
            if (!de_pasada(l.liquida, liquida) || l.tipo == QLatin1String("T"))
                continue;
            const double y = l.posy + desplazamiento;
            if (l.tipo == QLatin1String("G")) {
                imagen(imagen_guardada(l.imagen), l.posx, y);
                continue;
            }
            if (l.tipo != QLatin1String("L") && l.tipo != QLatin1String("C"))
                continue;
            Elemento e;
            e.tipo = l.tipo == QLatin1String("L") ? Elemento::Tipo::Linea : Elemento::Tipo::Cuadro;
            e.x = l.posx;
            e.y = y;
            e.ancho = l.x;
            e.alto = l.y;
            pagina().elementos.push_back(std::move(e));
        }
        for (const LineaFormato &l : m_f.lineas)
            if (de_pasada(l.liquida, liquida) && l.tipo == QLatin1String("T"))
                texto(l.cadena, l.posx, l.posy + desplazamiento, l.fuente, l.tamano, false);
        for (const ItemDato &d : m_encabezado) {
            if (!de_pasada(d.item->liquida, liquida))
                continue;
            // Only header items marked posyvar move with the offset, which is zero in a header
            // pass anyway.
            const bool variable = d.item->posyvar == kSi && !m_d.una_pasada;
            const double y = d.item->posy + (variable ? desplazamiento : 0.0);
            valor(*d.item, *d.def, m_datos.encabezado, y);
        }
    }

    void nueva_pagina(size_t seccion) {
        m_r.documento.paginas.emplace_back();
        // Every section's counter goes back to 0, then the breaking section's is set to its
        // after-break counter, and the header pass is redrawn on the new page.
        std::fill(m_contadores.begin(), m_contadores.end(), 0);
        m_contadores[seccion] = m_d.secciones[seccion].contador_tras_salto();
        pasada(false, 0);
    }

    void seccion(size_t s) {
        const DefinicionSeccion &def = m_d.secciones[s];
        const auto filas = m_datos.secciones.constFind(def.nombre);
        int &contador = m_contadores[s];
        // The counter starts at primera even when the section has no rows or no drawn items.
        contador = def.primera;
        if (filas == m_datos.secciones.cend())
            return;
        const std::vector<ItemDato> &items = m_items[def.nombre];
        // Rows of a section the format does not draw take no room and make no page.
        if (items.empty())
            return;
        const bool variasPaginas = m_f.paginas == kSi;
        for (const Fila &fila : *filas) {
            // Example: nroitems 10 and primera 1 put rows at counters 1 to 9; the next row breaks
            // the page, or without paginas "S" it and every later row are counted in
            // filas_omitidas.
            if (contador >= m_f.nroitems) {
                // A page that cannot hold even one row would make pages for ever.
                if (!variasPaginas || def.contador_tras_salto() >= m_f.nroitems) {
                    ++m_r.filas_omitidas;
                    continue;
                }
                nueva_pagina(s);
            }
            // Each row's items sit at their own posy plus entrelinea times the row's counter.
            const double y0 = double(m_f.entrelinea) * contador;
            for (const ItemDato &d : items)
                valor(*d.item, *d.def, fila, d.item->posy + y0);
            ++contador;
        }
    }

    const Formato &m_f;
    const Descriptor &m_d;
    const DatosDocumento &m_datos;
    const Contexto &m_ctx;
    Resultado m_r;
    QHash<QString, const DefinicionDato *> m_definiciones;
    std::vector<const DatoFormato *> m_logos;
    std::vector<ItemDato> m_encabezado;
    QHash<QString, std::vector<ItemDato>> m_items;
    std::vector<int> m_contadores;
};

} // namespace

Resultado imprimir(const Formato &formato, const Descriptor &descriptor,
                   const DatosDocumento &datos, const Contexto &contexto) {
    return Impresor(formato, descriptor, datos, contexto).ejecutar();
}

// Example: " 3 " gives 3 and "" gives 2; negative values pass through and formatear_monto clamps
// them.
int decimales_item(const QString &formato) {
    bool ok = false;
    const int d = formato.trimmed().toInt(&ok);
    return ok ? d : 2;
}

QString formatear_monto(const Currency &monto, int decimales, bool moneda) {
    // Four decimals is all a money value holds.
    const int d = std::clamp(decimales, 0, 4);
    // Example: 2 decimals build the picture "#,##0.00"; 0 leaves "#,##0".
    QString imagen = QStringLiteral("#,##0");
    if (d > 0)
        imagen += QLatin1Char('.') + QString(d, QLatin1Char('0'));
    const QString texto = monto.format(imagen);
    if (!moneda)
        return texto;
    // The sign moves ahead of the currency mark: a text "-12.00" becomes "-$12.00".
    return texto.startsWith(QLatin1Char('-')) ? QStringLiteral("-$") + texto.mid(1)
                                              : QStringLiteral("$") + texto;
}

// Qt numbers days from 1 (Monday), hence the index shifts; an invalid date gives an empty string.
QString fecha_en_letras(const QDate &fecha) {
    static const char *const dias[] = {"lunes",   "martes", "miércoles", "jueves",
                                       "viernes", "sábado", "domingo"};
    static const char *const meses[] = {"enero",      "febrero", "marzo",     "abril",
                                        "mayo",       "junio",   "julio",     "agosto",
                                        "septiembre", "octubre", "noviembre", "diciembre"};
    if (!fecha.isValid())
        return {};
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QString::fromUtf8(dias[fecha.dayOfWeek() - 1]),
             QString::fromUtf8(meses[fecha.month() - 1]))
        .arg(fecha.day())
        .arg(fecha.year());
}

} // namespace impresion
