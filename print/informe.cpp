/*
 * Lays out table reports on the print page model and builds their export rows. Paginador takes
 * rows one at a time through agregar, compares group keys to close and reopen groups, and writes
 * detail lines. Each row is folded into the innermost group's accumulator. Closing a group prints
 * its summary line and passes its sums to the enclosing group or the grand total. terminar must
 * come last to close every group and print the grand total. paginar runs the whole cycle at once,
 * and tabla_exportacion reads the same rows without paging.
 */
#include "informe.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

namespace informes {

namespace {

const QString kFuente = QStringLiteral("Arial");
// Horizontal limits in format units: columns start at 60, and right-aligned header text ends at
// 1440.
constexpr double kMargenIzquierdo = 60;
constexpr double kMargenDerecho = 1440;
// The top margin in inches, also kept clear at the bottom through m_limite.
constexpr double kMargenPulgadas = 0.45;

// A case-insensitive linear search; among duplicates the first match wins, and -1 means the name
// is absent.
int buscar(const QStringList &campos, const QString &campo) {
    for (qsizetype i = 0; i < campos.size(); ++i)
        if (campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Integers and amounts are right-aligned, anchored 4 units inside their column's right edge.
bool derecha(Tipo tipo) {
    return tipo == Tipo::Entero || tipo == Tipo::Dinero;
}

} // namespace

int Datos::indice(const QString &campo) const {
    return buscar(campos, campo);
}

QString texto(const db::Value &valor, Tipo tipo) {
    // A null value prints as nothing, whatever the type.
    if (valor.isNull())
        return {};
    switch (tipo) {
    case Tipo::Dinero:
        return valor.toCurrency().format(QStringLiteral("#,###.00"));
    case Tipo::Fecha:
        return valor.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case Tipo::Entero:
        return QString::number(valor.toInt64());
    case Tipo::Texto:
        break;
    }
    // Text, and any type not listed above, falls through to the plain string trimmed of padding.
    return valor.toString().trimmed();
}

Paginador::Paginador(const Definicion &definicion, const Encabezado &encabezado,
                     const QStringList &campos)
    : m_def(definicion), m_enc(encabezado) {
    // An empty field name maps to -1 without a search, so a column or group may have no source
    // column.
    const auto indice = [&](const QString &campo) {
        return campo.isEmpty() ? -1 : buscar(campos, campo);
    };
    // Left edges accumulate the widths: widths 200 and 300 give edges 60 and 260, and a third
    // column would start at 560.
    double x = kMargenIzquierdo;
    for (const Columna &c : m_def.columnas) {
        m_indices.push_back(indice(c.campo));
        m_x.push_back(x);
        x += c.ancho;
    }
    for (const Grupo &g : m_def.grupos) {
        m_indices_grupos.push_back(indice(g.campo));
        m_indices_nombres.push_back(indice(g.campo_nombre));
    }
    const size_t n = m_def.columnas.size();
    // Every accumulator holds one slot per column, so group and total figures line up with the
    // columns by index.
    m_grupos.resize(m_def.grupos.size());
    for (Acumulado &a : m_grupos) {
        a.valores.assign(n, Currency());
        a.con_valor.assign(n, false);
    }
    m_total.valores.assign(n, Currency());
    m_total.con_valor.assign(n, false);
    m_documento.papel = m_def.horizontal ? QSizeF(11.0, 8.5) : QSizeF(8.5, 11.0);
    m_documento.titulo = m_enc.titulo;
    // Line height is 1.45 times the font size: at 7.5 points that is about 0.151 inch.
    m_alto_linea = m_documento.unidadesY(m_def.puntos * 1.45 / 72.0);
    QFont fuente(kFuente);
    // Advances are measured once at 1000 pixels and scaled down to the report's size, which keeps
    // rounding small.
    fuente.setPixelSize(1000);
    const QFontMetricsF metricas(fuente);
    const double escala = m_documento.unidadesX(m_def.puntos / 72.0) / 1000.0;
    for (size_t c = 0; c < m_letras.size(); ++c)
        m_letras[c] = metricas.horizontalAdvance(QChar(char16_t(c))) * escala;
    // The lowest y a line may start at before a new page is needed.
    m_limite = impresion::kUnidadesAlto - m_documento.unidadesY(kMargenPulgadas);
    // The first page exists from construction, so texto_en and linea can always write to the last
    // page.
    nueva_pagina();
}

QString Paginador::recortar(const QString &t, double ancho) const {
    // What fits of the text in its column, from the advances of the font's Latin letters.
    double x = 6;
    // x starts at 6 units of padding, and characters beyond Latin-1 count as 'M'. With 40-unit
    // letters in a 100-unit column, the third letter reaches 126, so two letters are kept.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        x += c < m_letras.size() ? m_letras[c] : m_letras[u'M'];
        if (x > ancho)
            return t.left(i);
    }
    return t;
}

void Paginador::texto_en(double x, const QString &t, bool der, double puntos) {
    // Empty text adds no element. A size of 0 means the definition's point size.
    if (t.isEmpty())
        return;
    impresion::Elemento e;
    e.tipo = impresion::Elemento::Tipo::Texto;
    e.x = x;
    e.y = m_y;
    e.texto = t;
    e.fuente = kFuente;
    e.puntos = puntos > 0 ? puntos : m_def.puntos;
    e.derecha = der;
    m_documento.paginas.back().elementos.push_back(std::move(e));
}

void Paginador::nueva_pagina() {
    m_documento.paginas.emplace_back();
    // The number is the page count after adding, so the first page is 1.
    const int numero = int(m_documento.paginas.size());
    // Each page starts one line below the top margin, and the header rows then advance m_y by
    // fixed fractions of a line.
    m_y = m_documento.unidadesY(kMargenPulgadas) + m_alto_linea;
    const double grande = m_def.puntos + 3;
    texto_en(kMargenIzquierdo, m_enc.compania, false, grande);
    texto_en(kMargenDerecho, m_enc.momento.toString(QStringLiteral("yyyy/MM/dd hh:mm")), true);
    m_y += m_alto_linea * 1.5;
    texto_en(kMargenIzquierdo, m_enc.titulo, false, m_def.puntos + 2);
    texto_en(kMargenDerecho, QStringLiteral("Página %1").arg(numero), true);
    m_y += m_alto_linea * 1.3;
    texto_en(kMargenIzquierdo, QStringLiteral("Usuario: ") + m_enc.usuario, false);
    m_y += m_alto_linea * 1.6;
    // Column captions are aligned as their values are and cut to the column width.
    for (size_t i = 0; i < m_def.columnas.size(); ++i) {
        const Columna &c = m_def.columnas[i];
        const bool der = derecha(c.tipo);
        texto_en(der ? m_x[i] + c.ancho - 4 : m_x[i], recortar(c.titulo, c.ancho), der);
    }
    m_y += m_alto_linea * 0.4;
    impresion::Elemento regla;
    regla.tipo = impresion::Elemento::Tipo::Linea;
    regla.x = kMargenIzquierdo;
    regla.y = m_y;
    regla.ancho = kMargenDerecho - kMargenIzquierdo;
    m_documento.paginas.back().elementos.push_back(regla);
    // After the rule, one more line of space comes before the first data row.
    m_y += m_alto_linea;
}

void Paginador::linea(const std::vector<QString> &textos, bool regla) {
    // A rule needs half a line more room, so it breaks the page a little sooner.
    if (m_y + (regla ? m_alto_linea * 0.5 : 0) > m_limite)
        nueva_pagina();
    if (regla) {
        impresion::Elemento e;
        e.tipo = impresion::Elemento::Tipo::Linea;
        e.x = kMargenIzquierdo;
        // The rule sits 0.8 line above the row's y, and the row then moves down 0.2 line to make
        // room for it.
        e.y = m_y - m_alto_linea * 0.8;
        e.ancho = kMargenDerecho - kMargenIzquierdo;
        m_documento.paginas.back().elementos.push_back(e);
        m_y += m_alto_linea * 0.2;
    }
    // Texts beyond the defined columns are ignored.
    for (size_t i = 0; i < textos.size() && i < m_def.columnas.size(); ++i) {
        const Columna &c = m_def.columnas[i];
        const bool der = derecha(c.tipo);
        texto_en(der ? m_x[i] + c.ancho - 4 : m_x[i], recortar(textos[i], c.ancho), der);
    }
    m_y += m_alto_linea;
}

void Paginador::sumar(Acumulado &a, const std::vector<db::Value> &fila, bool primero) {
    for (size_t i = 0; i < m_def.columnas.size(); ++i) {
        const int k = m_indices[i];
        // Columns without a source column or without a summary are never accumulated.
        if (k < 0 || m_def.columnas[i].resumen == Resumen::Ninguno)
            continue;
        const Currency v = fila[size_t(k)].toCurrency();
        switch (m_def.columnas[i].resumen) {
        case Resumen::Ninguno:
            break;
        case Resumen::Suma:
            a.valores[i] += v;
            a.con_valor[i] = true;
            break;
        // Primero keeps the first row of a group, since `primero` is true when the row opened new
        // groups. The empty check covers the total when there are no groups.
        case Resumen::Primero:
            if (primero || !a.con_valor[i]) {
                a.valores[i] = v;
                a.con_valor[i] = true;
            }
            break;
        // Ultimo keeps overwriting, so the last row added wins.
        case Resumen::Ultimo:
            a.valores[i] = v;
            a.con_valor[i] = true;
            break;
        }
    }
}

void Paginador::pasar(Acumulado &de, Acumulado &a) {
    // Only slots that received a value are added to the parent, so an untouched column stays blank
    // above too. Because figures are added, Primero and Ultimo become sums above one group.
    for (size_t i = 0; i < de.valores.size(); ++i)
        if (de.con_valor[i]) {
            a.valores[i] += de.valores[i];
            a.con_valor[i] = true;
        }
    // The child is emptied and closed, so the next key reopens it from zero.
    de.valores.assign(de.valores.size(), Currency());
    de.con_valor.assign(de.con_valor.size(), false);
    de.abierto = false;
}

void Paginador::linea_resumen(const QString &rotulo, const Acumulado &a, bool regla) {
    std::vector<QString> textos(m_def.columnas.size());
    // The caption runs over the columns before the first figure.
    size_t primera = 0;
    // primera is the first summarised column, or the column count when no column is summarised.
    while (primera < m_def.columnas.size() && m_def.columnas[primera].resumen == Resumen::Ninguno)
        ++primera;
    for (size_t i = 0; i < m_def.columnas.size(); ++i)
        if (a.con_valor[i])
            textos[i] = a.valores[i].format(QStringLiteral("#,###.00"));
    if (m_y + (regla ? m_alto_linea * 0.5 : 0) > m_limite)
        nueva_pagina();
    if (!m_def.columnas.empty()) {
        // The caption spans from the first column's edge to primera's edge. With edges 60, 260 and
        // 560 and the first figure in the third column, it gets 500 units, or the column's own
        // width if that is larger.
        const double ancho = (primera < m_x.size() ? m_x[primera] : kMargenDerecho) - m_x[0];
        // Column 0 is widened and made text, so the caption is left-aligned, only for this line;
        // it is restored right after.
        const Columna guardada = m_def.columnas[0];
        m_def.columnas[0].ancho = std::max(ancho, guardada.ancho);
        m_def.columnas[0].tipo = Tipo::Texto;
        textos[0] = rotulo;
        linea(textos, regla);
        m_def.columnas[0] = guardada;
    }
}

void Paginador::cerrar_grupos(size_t desde) {
    // Groups close innermost first, so each group's figures reach its parent before the parent's
    // line prints.
    for (size_t n = m_grupos.size(); n-- > desde;) {
        Acumulado &a = m_grupos[n];
        if (!a.abierto)
            continue;
        const Grupo &g = m_def.grupos[n];
        QString rotulo = g.etiqueta + a.clave.toString().trimmed();
        if (!a.nombre.isEmpty())
            rotulo += QLatin1Char(' ') + a.nombre;
        // Without detail, the innermost group is the report's row and prints its bare caption;
        // every other group line is captioned Total.
        const bool linea_de_grupo = !m_def.detalle && n + 1 == m_grupos.size();
        linea_resumen(linea_de_grupo ? rotulo : QStringLiteral("Total ") + rotulo, a, false);
        // With detail, half a line separates one innermost group from the next heading.
        if (m_def.detalle && n + 1 == m_grupos.size())
            m_y += m_alto_linea * 0.5;
        // The outermost group passes its figures to the grand total.
        pasar(a, n > 0 ? m_grupos[n - 1] : m_total);
    }
}

void Paginador::agregar(const std::vector<db::Value> &fila) {
    // Rows added after terminar are ignored.
    if (m_terminado)
        return;
    ++m_filas;
    // The outermost group whose key changed closes with every group inside it.
    size_t cambio = m_grupos.size();
    // The first row opens every group, since none is open yet. With groups caja and fecha and rows
    // (1,A), (1,A), (1,B), (2,B), the third row gives cambio 1 and closes only fecha. The fourth
    // row gives 0 and closes fecha, then caja.
    for (size_t n = 0; n < m_grupos.size(); ++n) {
        const int k = m_indices_grupos[n];
        // A group whose key column is missing keys on a null value, so once open it never changes.
        const db::Value clave = k >= 0 ? fila[size_t(k)] : db::Value();
        if (!m_grupos[n].abierto || !(m_grupos[n].clave == clave)) {
            cambio = n;
            break;
        }
    }
    const bool nuevo = cambio < m_grupos.size();
    if (nuevo) {
        cerrar_grupos(cambio);
        // Every group from the changed one inward reopens with this row's key and name.
        for (size_t n = cambio; n < m_grupos.size(); ++n) {
            Acumulado &a = m_grupos[n];
            const int k = m_indices_grupos[n];
            const int kn = m_indices_nombres[n];
            a.clave = k >= 0 ? fila[size_t(k)] : db::Value();
            a.nombre = kn >= 0 ? fila[size_t(kn)].toString().trimmed() : QString();
            a.abierto = true;
            if (m_def.detalle) {
                QString rotulo = m_def.grupos[n].etiqueta + a.clave.toString().trimmed();
                if (!a.nombre.isEmpty())
                    rotulo += QLatin1Char(' ') + a.nombre;
                // A heading needs room for itself and one row; otherwise it moves to a new page.
                if (m_y + m_alto_linea * 2 > m_limite)
                    nueva_pagina();
                texto_en(kMargenIzquierdo, rotulo, false, m_def.puntos + 0.5);
                m_y += m_alto_linea;
            }
        }
    }
    if (m_def.detalle) {
        std::vector<QString> textos(m_def.columnas.size());
        for (size_t i = 0; i < m_def.columnas.size(); ++i) {
            const Columna &c = m_def.columnas[i];
            // Columns hidden from detail, or without a source column, stay blank.
            if (m_indices[i] < 0 || !c.en_detalle)
                continue;
            const db::Value &v = fila[size_t(m_indices[i])];
            // A zero amount in a summed money column stays blank.
            if (c.resumen == Resumen::Suma && c.tipo == Tipo::Dinero &&
                v.toCurrency() == Currency())
                continue;
            textos[i] = texto(v, c.tipo);
        }
        linea(textos);
    }
    // Only the innermost group, or the total when there are no groups, takes the row; outer groups
    // get it when inner ones close. nuevo marks the innermost group's first row for Primero.
    sumar(m_grupos.empty() ? m_total : m_grupos.back(), fila, nuevo);
}

void Paginador::terminar() {
    // Repeated calls do nothing.
    if (m_terminado)
        return;
    cerrar_grupos(0);
    // The grand total comes after every group has closed into m_total, with a rule above it.
    if (m_def.total_general)
        linea_resumen(QStringLiteral("Total general"), m_total, true);
    m_terminado = true;
}

int Paginador::paginas_cerradas() const {
    const int n = int(m_documento.paginas.size());
    // Until terminar, the last page may still receive rows and totals, so it is not counted.
    return m_terminado ? n : n - 1;
}

impresion::Documento paginar(const Definicion &definicion, const Encabezado &encabezado,
                             const Datos &datos) {
    Paginador p(definicion, encabezado, datos.campos);
    for (const auto &fila : datos.filas)
        p.agregar(fila);
    p.terminar();
    // The paginator is finished, so its document is moved out.
    return p.tomar_documento();
}

ExportTable tabla_exportacion(const Definicion &definicion, const Datos &datos) {
    QStringList campos = definicion.exportar;
    // Without an export list the printed columns are used, in order; a column with no field name
    // then exports empty cells.
    if (campos.isEmpty())
        for (const Columna &c : definicion.columnas)
            campos << c.campo;
    ExportTable tabla;
    std::vector<int> indices;
    for (const QString &campo : campos) {
        tabla.columns.push_back({campo.toUpper(), 0, 2});
        // Headers are the field names in upper case. A name not among the result columns gives -1
        // and empty cells.
        indices.push_back(datos.indice(campo));
    }
    tabla.rows.reserve(datos.filas.size());
    for (const auto &fila : datos.filas) {
        std::vector<ExportCell> celdas;
        celdas.reserve(indices.size());
        for (const int k : indices) {
            if (k < 0) {
                celdas.emplace_back();
                continue;
            }
            const db::Value &v = fila[size_t(k)];
            switch (v.type()) {
            // Decimals are formatted as amounts and integers as plain numbers; both also carry the
            // numeric value.
            case db::Value::Type::Decimal:
            case db::Value::Type::Integer:
                celdas.emplace_back(v.type() == db::Value::Type::Decimal
                                        ? v.toCurrency().format(QStringLiteral("#,###.00"))
                                        : QString::number(v.toInt64()),
                                    v.toCurrency());
                break;
            case db::Value::Type::Date:
                celdas.emplace_back(texto(v, Tipo::Fecha));
                break;
            // Every other type is exported as trimmed text.
            default:
                celdas.emplace_back(v.toString().trimmed());
            }
        }
        tabla.rows.push_back(std::move(celdas));
    }
    // Whole numbers are written without decimals.
    for (size_t c = 0; c < indices.size(); ++c)
        if (!datos.filas.empty() && indices[c] >= 0 &&
            datos.filas.front()[size_t(indices[c])].type() == db::Value::Type::Integer)
            tabla.columns[c].decimals = 0;
    // Integer columns were given 0 decimals judging by the first row's type alone; with no rows,
    // every column keeps the default set above.
    return tabla;
}

} // namespace informes
