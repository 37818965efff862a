/*
 * Carries out a print job. It keeps the pages asked for, then shows a preview, prints, or writes a
 * file in the chosen format, reporting each failure in Spanish through `error`. It also maps
 * printer names to the codes in the installation's "impresoras.cfg" and back, and lists the file
 * formats the options dialog offers.
 */
#include "trabajo.h"

#include "renderizadores.h"
#include "vistaprevia.h"

#include "dm.h"
#include "instalacion.h"
#include "ventanas.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

namespace impresion {

const std::vector<FormatoArchivo> &formatos_archivo() {
    // Built once: the dialog's name, filter and default extension, with one entry for each Formato
    // value.
    static const std::vector<FormatoArchivo> f = {
        {Trabajo::Formato::Ndr, QStringLiteral("Página grabada (NDR)"), QStringLiteral("*.ndr"),
         QStringLiteral("ndr")},
        {Trabajo::Formato::Prn, QStringLiteral("Salida de impresora (PRN)"),
         QStringLiteral("*.prn"), QStringLiteral("prn")},
        {Trabajo::Formato::Rtf, QStringLiteral("Rich Text Format (RTF)"), QStringLiteral("*.rtf"),
         QStringLiteral("rtf")},
        {Trabajo::Formato::Txt, QStringLiteral("Plain Text (TXT)"), QStringLiteral("*.txt"),
         QStringLiteral("txt")},
        {Trabajo::Formato::Pdf, QStringLiteral("Adobe Acrobat (PDF)"), QStringLiteral("*.pdf"),
         QStringLiteral("pdf")},
        {Trabajo::Formato::Html, QStringLiteral("Web Page (HTML)"), QStringLiteral("*.html;*.htm"),
         QStringLiteral("html")},
    };
    return f;
}

namespace {

QString mapa_impresoras() {
    return fdm->directorio_instalacion + QStringLiteral("/impresoras.cfg");
}

} // namespace

// Reads "code,name" lines and returns the code of the first line whose name equals `nombre`. Lines
// without a comma, or with nothing before it, are skipped; an unreadable file or no match returns
// the name itself.
QString codigo_impresora(const QString &nombre) {
    QFile mapa(mapa_impresoras());
    if (mapa.open(QIODevice::ReadOnly | QIODevice::Text))
        while (!mapa.atEnd()) {
            const QString linea = QString::fromUtf8(mapa.readLine()).trimmed();
            const qsizetype coma = linea.indexOf(QLatin1Char(','));
            if (coma > 0 && linea.mid(coma + 1).trimmed() == nombre)
                return linea.left(coma).trimmed();
        }
    return nombre;
}

QString impresora_de_formato(const QString &codigo) {
    const QString nombre = nombre_impresora_en(mapa_impresoras(), codigo);
    // An empty lookup result falls back to the code, which is then used as the printer's name.
    return nombre.isEmpty() ? codigo : nombre;
}

Documento paginas_pedidas(const Documento &documento, const Trabajo &trabajo) {
    Documento d;
    d.papel = documento.papel;
    d.titulo = documento.titulo;
    for (size_t i = 0; i < documento.paginas.size(); ++i) {
        const int n = int(i) + 1;
        // Pages are numbered from 1 and the range is inclusive; a desde above hasta yields a
        // document with no pages that still keeps the paper and title.
        if (n >= trabajo.desde && n <= trabajo.hasta)
            d.paginas.push_back(documento.paginas[i]);
    }
    return d;
}

void configurar_impresora(const Trabajo &trabajo, QPrinter &printer) {
    // An empty name leaves the printer object's default printer.
    if (!trabajo.impresora.isEmpty())
        printer.setPrinterName(trabajo.impresora);
    // A copy count below one is raised to one.
    printer.setCopyCount(std::max(1, trabajo.copias));
    printer.setCollateCopies(trabajo.intercalar);
    printer.setDuplex(trabajo.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
}

bool enviar(const Documento &completo, const Trabajo &trabajo, QString *error) {
    const Documento documento = paginas_pedidas(completo, trabajo);
    const auto fallo = [&](const QString &texto) {
        if (error)
            *error = texto;
        return false;
    };
    // Built before the switch so that each file branch reports the same message.
    const QString noSeEscribio =
        QStringLiteral("No se pudo escribir el archivo %1.").arg(trabajo.archivo);
    switch (trabajo.destino) {
    case Trabajo::Destino::Vista: {
        QPrinter printer(QPrinter::HighResolution);
        preparar_impresora(documento, printer);
        // The preview's printer is prepared only for the paper; the job's printer, copies and
        // duplex are not applied, and this branch always returns true.
        VistaPrevia vista(documento, printer, ventanas::activa());
        fdm->dialogs().showModal(&vista);
        return true;
    }
    case Trabajo::Destino::Impresora: {
        // Checked first, so that a machine with no printers reports this reason instead of a
        // failed start.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            return fallo(QStringLiteral("No hay impresoras instaladas!"));
        QPrinter printer(QPrinter::HighResolution);
        configurar_impresora(trabajo, printer);
        preparar_impresora(documento, printer);
        if (!pintar(documento, printer))
            return fallo(QStringLiteral("No se pudo imprimir en %1.").arg(printer.printerName()));
        return true;
    }
    case Trabajo::Destino::Archivo:
        break;
    }
    switch (trabajo.formato) {
    case Trabajo::Formato::Pdf:
        // fallo stores the message and returns false, so each `||` yields true on success, or
        // false with the reason set.
        return escribir_pdf(documento, trabajo.archivo) || fallo(noSeEscribio);
    case Trabajo::Formato::Prn: {
        // What the printer's queue receives, kept in a file.
        QPrinter printer(QPrinter::HighResolution);
        configurar_impresora(trabajo, printer);
        preparar_impresora(documento, printer);
        printer.setOutputFileName(trabajo.archivo);
        return pintar(documento, printer) || fallo(noSeEscribio);
    }
    case Trabajo::Formato::Ndr:
        return escribir_archivo(trabajo.archivo, ndr(documento)) || fallo(noSeEscribio);
    case Trabajo::Formato::Rtf:
        return escribir_archivo(trabajo.archivo, rtf(documento)) || fallo(noSeEscribio);
    case Trabajo::Formato::Txt:
        return escribir_archivo(trabajo.archivo, texto_plano(documento).toUtf8()) ||
               fallo(noSeEscribio);
    case Trabajo::Formato::Html:
        return escribir_archivo(trabajo.archivo, html(documento).toUtf8()) || fallo(noSeEscribio);
    }
    // Reached only for a formato outside the enum's listed values.
    return false;
}

} // namespace impresion
