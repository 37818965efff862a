#pragma once

#include "formato.h"
#include "pagina.h"

#include "db/value.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace impresion {

// How a data name turns its column into what is printed.
enum class Clase {
    Texto,       // left-aligned text, cut by the item's first character and length
    Fecha,       // a date in the short format, as text
    FechaLetras, // a date written out in Spanish ("domingo, diciembre 13, 2026"), as text
    Monto,       // right-aligned amount, plain number format
    MontoMoneda, // right-aligned amount, currency format
    Letras,      // an amount in words, as text
    Imagen,      // a picture at its natural size, first page only (header names only)
    Pagina,      // the number of the page it is drawn on, 1 on the first (header names only)
};

// A data name the print window of a document recognises: the section it belongs to (empty for
// the header) and the column of that section's rows it prints.
struct DefinicionDato {
    QString nombre;
    QString seccion;
    QString columna;
    Clase clase = Clase::Texto;
};

// A repeated section: its rows are printed one below the other, FORM_NROITEMS a page.
struct DefinicionSeccion {
    QString nombre;
    // The counter of a page's first row: 1 puts the first row one spacing below its items.
    int primera = 0;
    // The counter of the first row after a page break, when it differs from `primera`.
    int tras_salto = -1;
    int contador_tras_salto() const { return tras_salto < 0 ? primera : tras_salto; }
};

// A document the engine can print: its sections in printing order and its data names. The
// first section is the one whose printed rows move the closing pass down.
struct Descriptor {
    std::vector<DefinicionSeccion> secciones;
    std::vector<DefinicionDato> datos;
    // One header pass draws every line and header item at its own place, the closing ones
    // included, and there is no closing pass (DAFO_LIQUIDA, FOLI_LIQUIDA and DAFO_POSYVAR have
    // no effect).
    bool una_pasada = false;
    // "LOGO COMPANIA" is drawn on the first page; documents that go to the bank draw none.
    bool logo = true;
};

using Fila = QHash<QString, db::Value>; // by upper-case column name

// What one document prints: its header row and the rows of each section.
struct DatosDocumento {
    Fila encabezado;
    QHash<QString, std::vector<Fila>> secciones;
    bool anulado = false;
};

// What the engine needs from outside.
struct Contexto {
    std::function<QString(const Currency &)> letras; // amount in words
    QImage sello_anulado;                            // drawn across voided documents
    QString titulo;
};

struct Resultado {
    Documento documento;
    // Rows not printed because the format allows one page only (or a page holds none).
    int filas_omitidas = 0;
};

// Draws a document on its format: header pass, each section with its paging, closing pass.
Resultado imprimir(const Formato &formato, const Descriptor &descriptor,
                   const DatosDocumento &datos, const Contexto &contexto);

// Value formatting of the engine, shared by the windows that show the same values.
QString formatear_monto(const Currency &monto, int decimales, bool moneda);
// Decimals of an item: DAFO_FORMATO as an integer, 2 when it is not one.
int decimales_item(const QString &formato);
QString fecha_en_letras(const QDate &fecha);

} // namespace impresion
