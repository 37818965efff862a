/*
 * Lays out the accounting voucher as a Documento from the rows of impr_comprobante, on one of two
 * fixed layouts. lea_comprobante reads the rows, diseno_de_papel picks the layout, and
 * dibuje_comprobante places each page's headings, lines and footer. The totals and signatures go
 * on the last page only. Lienzo turns vertical positions in inches into the document's units,
 * while horizontal positions stay in format units.
 */
#include "comprobante.h"

#include "db/currency.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"

#include <algorithm>

namespace impresion {

namespace {

// Field names and texts are UTF-8 literals, turned into QString here.
QString q(const char *texto) {
    return QString::fromUtf8(texto);
}

const QString kFuente = QStringLiteral("Arial");

// The cost centre column shows project and subcentre together.
const char *const kCentroCosto = "CENTRO_COSTO";

// The cost centre joins project and centre with a hyphen, so "P01" and "3" give "P01-3"; a blank
// centre shows the project alone. Amounts use the money format. Other text is trimmed, then cut to
// the column's character limit, where 0 means no cut.
QString texto_de(const Fila &fila, const ColumnaComprobante &c) {
    if (qstrcmp(c.campo, kCentroCosto) == 0) {
        const QString proyecto = fila.value(q("PROYECTO")).toString().trimmed();
        const QString centro = fila.value(q("CENTRO")).toString().trimmed();
        return centro.isEmpty() ? proyecto : proyecto + q("-") + centro;
    }
    const db::Value v = fila.value(q(c.campo));
    if (c.dinero)
        return v.toCurrency().format(q("#,##0.00"));
    const QString t = v.toString().trimmed();
    return c.caracteres > 0 ? t.left(c.caracteres) : t;
}

// Draws in inches down the page and format units across it.
class Lienzo {
public:
    Lienzo(Documento &documento, Pagina &pagina) : m_doc(documento), m_pagina(pagina) {}

    // Empty text adds no element, so a blank field leaves nothing on the page.
    void texto(double x, double pulgadas, const QString &t, double puntos, bool derecha = false) {
        if (t.isEmpty())
            return;
        Elemento e;
        e.tipo = Elemento::Tipo::Texto;
        e.x = x;
        e.y = m_doc.unidadesY(pulgadas);
        e.texto = t;
        e.fuente = kFuente;
        e.puntos = puntos;
        e.derecha = derecha;
        m_pagina.elementos.push_back(std::move(e));
    }
    // A line starts at x and is ancho format units wide, at the given depth in inches.
    void linea(double x, double pulgadas, double ancho) {
        Elemento e;
        e.tipo = Elemento::Tipo::Linea;
        e.x = x;
        e.y = m_doc.unidadesY(pulgadas);
        e.ancho = ancho;
        m_pagina.elementos.push_back(std::move(e));
    }

private:
    Documento &m_doc;
    Pagina &m_pagina;
};

// The span from kIzquierda to kDerecha is 1332 units; the rules and the three signature slots are
// measured on it.
constexpr double kIzquierda = 88; // half an inch
constexpr double kDerecha = 1420; // right edge of the last amount
constexpr double kArriba = 0.45;  // inches
constexpr double kPie = 0.35;     // the printing line above the page's lower edge, inches

} // namespace

const DisenoComprobante &diseno_comprobante() {
    // Each entry gives the field, heading, x, character limit and the amount flag.
    // dibuje_comprobante takes columns 4, 5 and 6 by position for the totals' label, debits and
    // credits, so concept, debit and credit must stay in those places in both layouts.
    static const DisenoComprobante d{
        "Comprobante",
        QSizeF(8.5, 11.0),
        8,
        0.18,
        {
            {"CUENTA", "Cuenta", 90, 12},
            {"NOMCUENTA", "Nombre de la cuenta", 250, 24},
            {"NIT", "Tercero", 560, 13},
            {kCentroCosto, "C. costo", 720, 9},
            {"ITCONCEPTO", "Concepto", 830, 18},
            {"DEBITO", "Débito", 1260, 0, true},
            {"CREDITO", "Crédito", kDerecha, 0, true},
        },
    };
    return d;
}

const DisenoComprobante &diseno_comprobantemed() {
    static const DisenoComprobante d{
        "Comprobantemed",
        QSizeF(8.5, 5.5),
        7,
        0.15,
        {
            {"CUENTA", "Cuenta", 90, 12},
            {"NOMCUENTA", "Nombre de la cuenta", 240, 22},
            {"NIT", "Tercero", 470, 13},
            {kCentroCosto, "C. costo", 610, 9},
            {"ITCONCEPTO", "Concepto", 720, 20},
            {"DEBITO", "Débito", 1230, 0, true},
            {"CREDITO", "Crédito", kDerecha, 0, true},
        },
    };
    return d;
}

const DisenoComprobante &diseno_de_papel(const QString &papel) {
    // Any other value after trimming, including an empty one, selects the half page.
    return papel.trimmed() == q("CARTA") ? diseno_comprobante() : diseno_comprobantemed();
}

std::vector<Fila> lea_comprobante(int consec) {
    std::vector<Fila> filas;
    // The read-only transaction is committed only after the statement is closed.
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, q("select * from impr_comprobante(:consec)"));
    st.bind(q("consec"), consec).execute();
    while (st.next()) {
        Fila f;
        for (int i = 0; i < st.columnCount(); ++i)
            f.insert(st.column(i).alias.toUpper(), st.value(i));
        filas.push_back(std::move(f));
    }
    st.close();
    tr.commit();
    return filas;
}

Documento dibuje_comprobante(const std::vector<Fila> &filas, const DisenoComprobante &diseno,
                             const EncabezadoComprobante &encabezado) {
    Documento doc;
    doc.papel = diseno.papel;
    // With no rows, a default row stands in: one page is still drawn, with empty header fields and
    // zero totals.
    const Fila primera = filas.empty() ? Fila() : filas.front();
    const auto campo = [&](const char *n) { return primera.value(q(n)).toString().trimmed(); };
    doc.titulo =
        q("Comprobante ") + campo("TIPO") + q(" ") + campo("PREF") + q(" ") + campo("NUMERO");

    const double puntos = diseno.puntos, renglon = diseno.renglon;
    // Totals, signatures and the printing line below the lines; the headings above them.
    const double pie = kPie + renglon * 6.5;
    const double inicio = kArriba + renglon * 7.8;
    const int porPagina = std::max(1, int((diseno.papel.height() - pie - inicio) / renglon));
    // A ceiling division: 43 lines on letter take 2 pages, and zero lines still take 1.
    const int paginas = std::max<int>(1, (int(filas.size()) + porPagina - 1) / porPagina);
    // The totals cover every line of the voucher, not one page, and are printed once on the last
    // page.
    Currency debitos, creditos;
    for (const Fila &f : filas) {
        debitos += f.value(q("DEBITO")).toCurrency();
        creditos += f.value(q("CREDITO")).toCurrency();
    }

    for (int p = 0; p < paginas; ++p) {
        doc.paginas.emplace_back();
        Lienzo l(doc, doc.paginas.back());
        double y = kArriba + renglon;
        l.texto(kIzquierda, y, encabezado.compania, puntos + 3);
        l.texto(kDerecha, y, q("COMPROBANTE CONTABLE"), puntos + 2, true);
        y += renglon * 1.5;
        l.texto(kIzquierda, y, campo("NOMTIPO"), puntos + 1);
        l.texto(kDerecha, y, campo("TIPO") + q(" ") + campo("PREF") + q(" No. ") + campo("NUMERO"),
                puntos + 1, true);
        y += renglon;
        l.texto(kIzquierda, y, q("Concepto: ") + campo("CONCEPTO"), puntos);
        l.texto(kDerecha, y, q("Fecha: ") + campo("FECHA"), puntos, true);
        y += renglon;
        // A blank reference prints nothing but keeps its spacing, so the rules and headings below
        // do not move.
        if (!campo("REFER").isEmpty())
            l.texto(kIzquierda, y, q("Referencia: ") + campo("REFER"), puntos);
        y += renglon * 0.7;
        l.linea(kIzquierda, y, kDerecha - kIzquierda);
        y += renglon;
        for (const ColumnaComprobante &c : diseno.columnas)
            l.texto(c.x, y, q(c.titulo), puntos, c.dinero);
        y += renglon * 0.4;
        l.linea(kIzquierda, y, kDerecha - kIzquierda);

        // Lines always start at inicio, below the heading block, on every page.
        y = inicio;
        const int desde = p * porPagina;
        const int hasta = std::min<int>(int(filas.size()), desde + porPagina);
        for (int i = desde; i < hasta; ++i) {
            for (const ColumnaComprobante &c : diseno.columnas) {
                // A zero amount is left blank, so a debit line shows no "0.00" under credit.
                const bool cero = c.dinero && filas[i].value(q(c.campo)).toCurrency().isZero();
                if (!cero)
                    l.texto(c.x, y, texto_de(filas[i], c), puntos, c.dinero);
            }
            y += renglon;
        }

        // fin is the same depth on every page; the rule and totals go there only on the last page.
        const double fin = diseno.papel.height() - pie;
        if (p == paginas - 1) {
            l.linea(kIzquierda, fin, kDerecha - kIzquierda);
            l.texto(diseno.columnas[4].x, fin + renglon, q("SUMAS IGUALES"), puntos);
            l.texto(diseno.columnas[5].x, fin + renglon, debitos.format(q("#,##0.00")), puntos,
                    true);
            l.texto(diseno.columnas[6].x, fin + renglon, creditos.format(q("#,##0.00")), puntos,
                    true);
            const double firmas = fin + renglon * 3.5;
            // Three equal slots of 444 units each; each signature line is 404 long, leaving a
            // 40-unit gap before the next slot.
            const double ancho = (kDerecha - kIzquierda) / 3;
            const char *const titulos[] = {"Elaborado por", "Revisado", "Aprobado"};
            for (int k = 0; k < 3; ++k) {
                const double x = kIzquierda + k * ancho;
                l.linea(x, firmas, ancho - 40);
                l.texto(x, firmas + renglon, q(titulos[k]), puntos);
            }
            // The user's name sits just above the first signature line, under "Elaborado por".
            l.texto(kIzquierda, firmas - renglon * 0.4, encabezado.usuario, puntos);
        }
        // Every page carries the print time and "Página n de m" at kPie above the lower edge.
        const double ultima = diseno.papel.height() - kPie;
        l.texto(kIzquierda, ultima,
                q("Impreso: ") + encabezado.impreso.toString(q("yyyy/MM/dd hh:mm")), puntos - 1);
        l.texto(kDerecha, ultima, q("Página %1 de %2").arg(p + 1).arg(paginas), puntos - 1, true);
    }
    return doc;
}

} // namespace impresion
