#pragma once

#include "motor.h"

#include <optional>

namespace impresion {

struct FuenteDocumento;

// One print of a saved document, what every print window asks of the engine: the format of
// the document's type and prefix (the type's alternative format "0000" when asked), its
// descriptor and rows.
struct Solicitud {
    // The member and the document printed.
    const FuenteDocumento *fuente = nullptr;
    int id = 0;
    // The format's type: the member's own, or another one it prints on (the cheque's).
    int tipo = 0;
    QString prefijo;
    bool alterna = false;
    const Descriptor *descriptor = nullptr;
    DatosDocumento datos;
    QString titulo;
};

enum class Impresion {
    Impreso,    // sent to the printer, the preview or the file
    SinFormato, // "No se encontró el formato de impresión." was shown
    Abandonado, // the user cancelled the options dialog
    Fallido,    // the document could not be drawn or sent; the reason was shown
};

// What the engine needs of the program to draw a document: amounts in words and the voided
// stamp ("anulado.bmp" of the installation directory, else a stamp of its own).
Contexto contexto_impresion(const QString &titulo);

// A document drawn on its format; no format when the type and prefix have none.
struct Dibujo {
    std::optional<Formato> formato;
    Resultado resultado;
};
// Counts the prints sent, when the company keeps the count of prints (configuration). Throws on
// a database error.
void registre_impresiones(const std::vector<const Solicitud *> &solicitudes);
// The message for a one-page format that cannot hold the document, `omitidas` lines left out.
QString mensaje_no_cabe(int omitidas);

// Loads the format, draws the document and sends it: straight to the format's printer, or
// through "Opciones de impresión" when documents are previewed (configuration). A format of
// one page that cannot hold the document is refused before anything is printed.
Impresion imprimir_documento(const Solicitud &solicitud);

} // namespace impresion
