#include "formatoprueba.h"
#include "print/renderizadores.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

Resultado dibujar(const Formato &f, const DatosDocumento &d) {
    Contexto ctx;
    ctx.letras = [](const Currency &m) { return QStringLiteral("LETRAS DE ") + m.toPlainString(); };
    return imprimir(f, descriptor_prueba(), d, ctx);
}

// Twelve lines with ten a page: lines 11 and 12 go to page 2 at the places of lines 1 and 2,
// under the header drawn again.
TEST(Motor, LineasQueNoCabenSiguenEnOtraPaginaBajoElEncabezado) {
    const Resultado r = dibujar(formato_prueba(10, 40), datos_prueba(12));
    ASSERT_EQ(r.documento.paginas.size(), 2u);
    EXPECT_EQ(r.filas_omitidas, 0);
    const Dibujado l1 = donde(r.documento, q("L1")), l10 = donde(r.documento, q("L10"));
    const Dibujado l11 = donde(r.documento, q("L11")), l12 = donde(r.documento, q("L12"));
    EXPECT_EQ(l1.pagina, 0);
    EXPECT_DOUBLE_EQ(l1.y, 300);
    EXPECT_DOUBLE_EQ(l10.y, 300 + 9 * 40);
    EXPECT_EQ(l11.pagina, 1);
    EXPECT_DOUBLE_EQ(l11.y, 300);
    EXPECT_EQ(l12.pagina, 1);
    EXPECT_DOUBLE_EQ(l12.y, 340);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(textos(r.documento, p).contains(q("ENCABEZADO"))) << p;
        EXPECT_TRUE(textos(r.documento, p).contains(q("CLIENTE UNO"))) << p;
    }
    // Amounts end at their x.
    const Dibujado v12 = donde(r.documento, q("12,000.00"));
    EXPECT_TRUE(v12.derecha);
    EXPECT_DOUBLE_EQ(v12.x, 1400);
}

// A format of one page does not print a document short: the rows that do not fit are counted,
// so the print can be refused before anything is printed.
TEST(Motor, FormatoDeUnaPaginaCuentaLasFilasQueNoCaben) {
    const Resultado r = dibujar(formato_prueba(10, 40, "N"), datos_prueba(12));
    ASSERT_EQ(r.documento.paginas.size(), 1u);
    EXPECT_EQ(r.filas_omitidas, 2);
    EXPECT_EQ(donde(r.documento, q("L10")).pagina, 0);
    EXPECT_EQ(donde(r.documento, q("L11")).pagina, -1);
    EXPECT_EQ(dibujar(formato_prueba(10, 40, "N"), datos_prueba(10)).filas_omitidas, 0);
}

// Rows of a section the format draws nothing of make no further page: a short document with
// many posting lines fits its one page when the format leaves the posting out.
TEST(Motor, SeccionSinItemsNoOcupaLineas) {
    const Resultado r = dibujar(formato_prueba(10, 40), datos_prueba(3, 25));
    EXPECT_EQ(r.documento.paginas.size(), 1u);
    EXPECT_EQ(r.filas_omitidas, 0);
    EXPECT_EQ(dibujar(formato_prueba(10, 40, "N"), datos_prueba(3, 25)).filas_omitidas, 0);
}

// The closing pass moves an item down by the lines printed on the last page only when it says
// so; header items never move.
TEST(Motor, CierreSeMueveConLasLineasDeLaUltimaPagina) {
    Formato f = formato_prueba(10, 40);
    f.datos.push_back(dato("TOTAL", 1400, 800, "N", "S", "S"));
    f.datos.push_back(dato("LETRAS", 100, 900, "N", "S", "N"));
    const Resultado r = dibujar(f, datos_prueba(13));
    ASSERT_EQ(r.documento.paginas.size(), 2u);
    const Dibujado total = donde(r.documento, q("$1,250.50"));
    EXPECT_EQ(total.pagina, 1);
    EXPECT_DOUBLE_EQ(total.y, 800 + 3 * 40);
    EXPECT_TRUE(total.derecha);
    const Dibujado letras = donde(r.documento, q("LETRAS DE 1250.50"));
    EXPECT_EQ(letras.pagina, 1);
    EXPECT_DOUBLE_EQ(letras.y, 900);
    EXPECT_DOUBLE_EQ(donde(r.documento, q("CLIENTE UNO"), 1).y, 100);
}

// A single-pass document draws its closing items in the header pass at their own place, on
// every page, and has no closing pass: the lines do not move them.
TEST(Motor, UnaPasadaDibujaElCierreEnSuSitio) {
    Formato f = formato_prueba(10, 40);
    f.datos.push_back(dato("TOTAL", 1400, 800, "N", "S", "S"));
    Descriptor d = descriptor_prueba();
    d.una_pasada = true;
    Contexto ctx;
    const Resultado r = imprimir(f, d, datos_prueba(13), ctx);
    ASSERT_EQ(r.documento.paginas.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        const Dibujado total = donde(r.documento, q("$1,250.50"), p);
        EXPECT_EQ(total.pagina, p);
        EXPECT_DOUBLE_EQ(total.y, 800);
    }
    EXPECT_EQ(textos(r.documento, 1).count(q("$1,250.50")), 1);
}

// Posting-like sections start one spacing down, hold N - 1 rows a page and print each row
// once; after a page break the first section's counter is 0 for the closing pass.
TEST(Motor, SeccionQueEmpiezaEnUnoImprimeCadaFilaUnaVez) {
    Formato f = formato_prueba(4, 40);
    f.datos.push_back(dato("CUENTA", 100, 1200, "S"));
    f.datos.push_back(dato("TOTAL", 1400, 800, "N", "S", "S"));
    const Resultado r = dibujar(f, datos_prueba(2, 5));
    ASSERT_EQ(r.documento.paginas.size(), 2u);
    for (int i = 1; i <= 5; ++i) {
        const QString c = QStringLiteral("C%1").arg(i);
        EXPECT_NE(donde(r.documento, c).pagina, -1) << i;
        EXPECT_EQ(donde(r.documento, c, 1).pagina, -1) << i;
    }
    EXPECT_DOUBLE_EQ(donde(r.documento, q("C1")).y, 1240);
    EXPECT_DOUBLE_EQ(donde(r.documento, q("C3")).y, 1320);
    EXPECT_EQ(donde(r.documento, q("C4")).pagina, 1);
    EXPECT_DOUBLE_EQ(donde(r.documento, q("C4")).y, 1240);
    EXPECT_DOUBLE_EQ(donde(r.documento, q("$1,250.50")).y, 800);
}

// A page that cannot hold one row (N = 1 with a section that starts at 1, or N = 0) does not
// make pages for ever: its rows are counted as not printed.
TEST(Motor, PaginaSinCabidaNoHacePaginasSinFin) {
    Formato f = formato_prueba(1, 40);
    f.datos.push_back(dato("CUENTA", 100, 1200, "S"));
    Resultado r = dibujar(f, datos_prueba(1, 3));
    EXPECT_EQ(r.filas_omitidas, 3);
    EXPECT_EQ(donde(r.documento, q("L1")).pagina, 0);
    r = dibujar(formato_prueba(0, 40), datos_prueba(2));
    EXPECT_EQ(r.filas_omitidas, 2);
}

// Which items print: header names only from items that do not repeat, section names only from
// repeated items outside the closing pass; the same for the flag empty.
TEST(Motor, ItemsQueNoSeImprimen) {
    Formato f = formato_prueba(10, 40);
    f.datos = {dato("NOMBRE", 100, 100, ""), dato("NOMBRE", 100, 120, "S"),
               dato("LINEA", 100, 300, "N"), dato("LINEA", 100, 340, "S", "S"),
               dato("LINEA", 100, 380, ""),  dato("DESCONOCIDO", 10, 10)};
    DatoFormato apagado = dato("NOMBRE", 100, 140);
    apagado.imprime = q("N");
    f.datos.push_back(apagado);
    const Resultado r = dibujar(f, datos_prueba(1));
    EXPECT_EQ(textos(r.documento, 0), QStringList{q("ENCABEZADO")});
}

// Characters and decimals of an item.
TEST(Motor, TextoCortadoYDecimales) {
    struct Caso {
        int ini, lon;
        const char *formato;
        const char *texto; // of the name "CLIENTE UNO"; empty: nothing printed
        const char *valor; // of the amount 1,234.5
    } casos[] = {{3, 4, "0", "IENT", "1,235"},
                 {1, 0, "3", "", "1,234.500"},
                 {0, 7, "x", "CLIENTE", "1,234.50"},
                 {1, 40, "", "CLIENTE UNO", "1,234.50"}};
    for (const Caso &c : casos) {
        Formato f = formato_prueba();
        f.datos = {dato("NOMBRE", 100, 100), dato("VALOR", 1400, 300, "S")};
        f.datos[0].ini = c.ini;
        f.datos[0].lon = c.lon;
        f.datos[1].formato = q(c.formato);
        DatosDocumento d = datos_prueba(0);
        d.secciones[q("L")].push_back({{q("V"), money("1234.5")}});
        QStringList esperado;
        esperado << q("ENCABEZADO");
        if (*c.texto)
            esperado << q(c.texto);
        esperado << q(c.valor);
        EXPECT_EQ(textos(dibujar(f, d).documento, 0), esperado) << c.formato;
    }
}

TEST(Motor, FechaEnLetras) {
    EXPECT_EQ(fecha_en_letras(QDate(2026, 12, 13)), q("domingo, diciembre 13, 2026"));
    EXPECT_EQ(fecha_en_letras(QDate(2026, 3, 4)), q("miércoles, marzo 4, 2026"));
    EXPECT_EQ(formatear_monto(money("-1234.5"), 2, true), q("-$1,234.50"));
}

// The exact scale: an amount that ends at x = 1480 on letter paper ends 8.5 × 1480 / 1500 in
// from the left edge; factors rounded to 0.0057 would push it 0.05 in further right.
TEST(Motor, EscalaExactaDeLaPagina) {
    Documento doc;
    doc.paginas.resize(1);
    Elemento e;
    e.texto = q("888888"); // no comma: its tail goes below the baseline
    e.fuente = q("Arial");
    e.puntos = 12;
    e.x = 1480;
    e.y = 1000;
    e.derecha = true;
    doc.paginas[0].elementos.push_back(e);
    constexpr int dpi = 200;
    QImage pagina(int(8.5 * dpi), 11 * dpi, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
        QPainter p(&pagina);
        pintar_pagina(doc, 0, p, QRectF(0, 0, pagina.width(), pagina.height()));
    }
    int derecha = -1, abajo = -1;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x)
            if (qGray(pagina.pixel(x, y)) < 128) {
                derecha = std::max(derecha, x);
                abajo = std::max(abajo, y);
            }
    const double fin = 8.5 * 1480 / 1500 * dpi; // 1677.3
    EXPECT_LE(derecha, fin + 1);
    EXPECT_GE(derecha, fin - 4);
    // The baseline at 11 × 1000 / 2000 in; digits stand on it.
    EXPECT_NEAR(abajo, 5.5 * dpi, 2);
}

} // namespace
