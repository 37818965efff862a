#pragma once

#include "pagina.h"

#include <QString>

#include <vector>

class QPrinter;

namespace impresion {

// Where a print job goes and in what form; what the print options dialog edits.
struct Trabajo {
    enum class Destino { Vista = 0, Impresora = 1, Archivo = 2 };
    // The page recording first, the printer's own output second, then the renderers.
    enum class Formato { Ndr, Prn, Rtf, Txt, Pdf, Html };

    Destino destino = Destino::Impresora;
    Formato formato = Formato::Ndr;
    QString archivo;
    QString impresora; // installed printer; empty for the default one
    int copias = 1;
    bool intercalar = false;
    bool duplex = false;
    bool abandonado = false;
    // Pages printed, from 1.
    int desde = 1;
    int hasta = 9999;
};

// A file format of the options dialog: its name, its filter pattern and extension.
struct FormatoArchivo {
    Trabajo::Formato formato;
    QString nombre;
    QString patron;    // "*.rtf", "*.html;*.htm"
    QString extension; // "rtf"
};
const std::vector<FormatoArchivo> &formatos_archivo();

// Sends the document where the job says. False with the reason in `error` (Spanish) when it
// could not be produced; a preview or a printer left by the user is not a failure.
bool enviar(const Documento &documento, const Trabajo &trabajo, QString *error);

// The pages of a document the job asks for (page numbers from 1).
Documento paginas_pedidas(const Documento &documento, const Trabajo &trabajo);

// Printers of a format. FORM_IMPRE holds a printer code of "impresoras.cfg" when one maps to
// the printer (nombre_impresora), else the printer's own name.
QString codigo_impresora(const QString &nombre);
QString impresora_de_formato(const QString &codigo);

// Sets printer, copies, collation and duplex of a job on a printer.
void configurar_impresora(const Trabajo &trabajo, QPrinter &printer);

} // namespace impresion
