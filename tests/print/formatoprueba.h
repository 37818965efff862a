/*
 * Builds small inputs for the print engine tests and reads back what the engine drew. The inputs
 * are a descriptor, a format that places three of its data, and document data with a chosen count
 * of lines. Lookups then search the pages of a rendered Documento.
 */
#pragma once

#include "print/motor.h"
#include "support/texto.h"

#include <QStringList>

// A small document for the engine tests: a header name, a section of lines "L" (counter from 0)
// and a section "P" whose first row sits one spacing down, like posting lines.
inline impresion::Descriptor descriptor_prueba() {
    using impresion::Clase;
    impresion::Descriptor d;
    d.secciones = {{q("L"), 0}, {q("P"), 1}};
    d.datos = {
        {q("NOMBRE"), {}, q("NOMBRE"), Clase::Texto},
        {q("TOTAL"), {}, q("TOTAL"), Clase::MontoMoneda},
        {q("LETRAS"), {}, q("TOTAL"), Clase::Letras},
        {q("LINEA"), q("L"), q("N"), Clase::Texto},
        {q("VALOR"), q("L"), q("V"), Clase::Monto},
        {q("CUENTA"), q("P"), q("C"), Clase::Texto},
    };
    return d;
}

// A printed datum at (x, y) with ini 1 and lon 40; repite, liquida and posyvar are "N" unless
// given.
inline impresion::DatoFormato dato(const char *nombre, int x, int y, const char *repite = "N",
                                   const char *liquida = "N", const char *posyvar = "N") {
    impresion::DatoFormato d;
    d.dato = q(nombre);
    d.imprime = q("S");
    d.posx = x;
    d.posy = y;
    d.ini = 1;
    d.lon = 40;
    d.repite = q(repite);
    d.liquida = q(liquida);
    d.posyvar = q(posyvar);
    return d;
}

// The item count, the spacing and the paging flag can be set; the rest is fixed. That is an
// "ENCABEZADO" text line at (100, 50), NOMBRE at (100, 100), and LINEA and VALOR repeating from y
// 300.
inline impresion::Formato formato_prueba(int n = 10, int e = 40, const char *paginas = "S") {
    impresion::Formato f;
    f.nroitems = n;
    f.entrelinea = e;
    f.paginas = q(paginas);
    f.fuente = q("Arial");
    f.tamano = 10;
    f.papelAncho = 8.5;
    f.papelAlto = 11;
    impresion::LineaFormato t;
    t.tipo = q("T");
    t.posx = 100;
    t.posy = 50;
    t.cadena = q("ENCABEZADO");
    t.liquida = q("N");
    f.lineas.push_back(t);
    f.datos = {dato("NOMBRE", 100, 100), dato("LINEA", 100, 300, "S"),
               dato("VALOR", 1400, 300, "S")};
    return f;
}

// Line i of section L has N "Li" and V of i*1000 units, so datos_prueba(3) gives L1 to L3 with
// 1000, 2000 and 3000; section P gets C1 onwards.
inline impresion::DatosDocumento datos_prueba(int lineas, int cuentas = 0) {
    impresion::DatosDocumento d;
    d.encabezado.insert(q("NOMBRE"), q("CLIENTE UNO"));
    d.encabezado.insert(q("TOTAL"), money("1250.50"));
    for (int i = 1; i <= lineas; ++i)
        d.secciones[q("L")].push_back(
            {{q("N"), QStringLiteral("L%1").arg(i)}, {q("V"), Currency::fromUnits(i * 1000)}});
    for (int i = 1; i <= cuentas; ++i)
        d.secciones[q("P")].push_back({{q("C"), QStringLiteral("C%1").arg(i)}});
    return d;
}

// Where a text was drawn: page (from 0), x, y; page -1 when it was not drawn.
struct Dibujado {
    int pagina = -1;
    double x = 0, y = 0;
    bool derecha = false;
};

// vez counts down only on matching texts, so vez 1 returns the second match; no match gives pagina
// -1.
inline Dibujado donde(const impresion::Documento &doc, const QString &texto, int vez = 0) {
    for (size_t p = 0; p < doc.paginas.size(); ++p)
        for (const impresion::Elemento &e : doc.paginas[p].elementos)
            if (e.tipo == impresion::Elemento::Tipo::Texto && e.texto == texto && vez-- == 0)
                return {int(p), e.x, e.y, e.derecha};
    return {};
}

inline QStringList textos(const impresion::Documento &doc, int pagina) {
    QStringList r;
    for (const impresion::Elemento &e : doc.paginas[size_t(pagina)].elementos)
        if (e.tipo == impresion::Elemento::Tipo::Texto)
            r << e.texto;
    return r;
}
