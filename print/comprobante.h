#pragma once

#include "motor.h"
#include "pagina.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>

#include <vector>

// The printed ledger voucher: the rows of impr_comprobante drawn on one of two layouts of our
// own, "Comprobante" (letter) and "Comprobantemed" (half a letter page), chosen by the company's
// "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES".
namespace impresion {

// A column of the lines' table: the impr_comprobante column(s) it shows, its heading, its left
// edge (its right edge for amounts) and how many characters of text fit.
struct ColumnaComprobante {
    const char *campo;
    const char *titulo;
    double x;            // format units (1/1500 of the page width)
    int caracteres = 0;  // text cut to this many characters; 0 for amounts
    bool dinero = false; // "#,##0.00", right aligned at x
};

struct DisenoComprobante {
    const char *nombre; // "Comprobante", "Comprobantemed"
    QSizeF papel;       // inches
    double puntos;      // body font size
    double renglon;     // line height, inches
    std::vector<ColumnaComprobante> columnas;
};

const DisenoComprobante &diseno_comprobante();    // letter
const DisenoComprobante &diseno_comprobantemed(); // half page
// The layout the company prints its vouchers on: letter for "CARTA", else half page.
const DisenoComprobante &diseno_de_papel(const QString &papel);

// The printable rows of voucher `consec`, one per line. Throws on a database error.
std::vector<Fila> lea_comprobante(int consec);

// What heads every page besides the voucher's own rows.
struct EncabezadoComprobante {
    QString compania;
    QString usuario;
    QDateTime impreso;
};

// Draws the voucher on as many pages as its lines need; the totals and signatures close the
// last page.
Documento dibuje_comprobante(const std::vector<Fila> &filas, const DisenoComprobante &diseno,
                             const EncabezadoComprobante &encabezado);

} // namespace impresion
