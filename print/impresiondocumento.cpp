/*
 * Connects a saved document's print request to the print engine and the printer.
 * imprimir_documento draws the request through LectorDocumentos, refuses a missing format or rows
 * that do not fit a one-page format, and picks the destination from the preview setting or the
 * format's printer. It then sends the document and records the print with registre_impresiones.
 * contexto_impresion supplies amounts in words and the voided stamp.
 */
#include "impresiondocumento.h"

#include "formato.h"
#include "lecturadocumento.h"
#include "opciones.h"
#include "trabajo.h"

#include "dm.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QPainter>
#include <QPrinterInfo>

namespace impresion {

namespace {

// Drawn across voided documents when the installation has no stamp of its own: a red framed
// "ANULADO", 3 by 1 inches at 96 dpi.
QImage sello_propio() {
    // At 3780 dots per metre (96 dpi), 288 by 96 pixels is 3 by 1 inches.
    QImage sello(288, 96, QImage::Format_ARGB32);
    sello.setDotsPerMeterX(3780);
    sello.setDotsPerMeterY(3780);
    sello.fill(Qt::transparent);
    QPainter p(&sello);
    p.setRenderHint(QPainter::Antialiasing);
    // An alpha of 170 leaves the document readable under the stamp.
    const QColor rojo(200, 0, 0, 170);
    p.setPen(QPen(rojo, 6));
    // The 6-pixel pen is centred on the outline, so insetting by 3 keeps the whole frame inside
    // the 288 by 96 image (3 + 282 + 3).
    p.drawRect(QRectF(3, 3, 282, 90));
    QFont fuente(QStringLiteral("Arial"));
    fuente.setPixelSize(56);
    fuente.setBold(true);
    p.setFont(fuente);
    p.drawText(sello.rect(), Qt::AlignCenter, QStringLiteral("ANULADO"));
    return sello;
}

} // namespace

Contexto contexto_impresion(const QString &titulo) {
    Contexto ctx;
    ctx.letras = [](const Currency &monto) { return fdm->numero_a_letras(monto); };
    // A missing or unreadable file gives a null image, which selects the stamp drawn here.
    ctx.sello_anulado = QImage(fdm->directorio_instalacion + QStringLiteral("/anulado.bmp"));
    if (ctx.sello_anulado.isNull())
        ctx.sello_anulado = sello_propio();
    ctx.titulo = titulo;
    return ctx;
}

void registre_impresiones(const std::vector<const Solicitud *> &solicitudes) {
    // Nothing is written unless the control_impresiones setting is exactly "SI".
    if (solicitudes.empty() || fdm->configuracion(conf::control_impresiones) != QLatin1String("SI"))
        return;
    // All inserts share one transaction, committed after the loop. If an insert throws, the commit
    // never runs.
    db::Transaction tr(fdm->Talmera);
    db::Statement st(tr, QStringLiteral("insert into impresiones_documento (tido_cod, imdo_iddoc, "
                                        "imdo_usuario) values (:tipo, :id, :usuario)"));
    for (const Solicitud *s : solicitudes) {
        // Requests without a source member have no document type and are skipped.
        if (!s->fuente)
            continue;
        st.bind({{QStringLiteral("tipo"), s->fuente->tipo},
                 {QStringLiteral("id"), s->id},
                 {QStringLiteral("usuario"), fdm->usuario}});
        st.execute();
    }
    tr.commit();
}

QString mensaje_no_cabe(int omitidas) {
    return QStringLiteral("El documento no cabe en el formato de impresión: %1 líneas no caben en "
                          "una página y el formato no permite varias páginas. Marque \"Permitir "
                          "varias páginas\" o aumente el \"Número de repeticiones items\" del "
                          "formato.")
        .arg(omitidas);
}

Impresion imprimir_documento(const Solicitud &s) {
    Dibujo dibujo;
    // Errors while reading or drawing are shown through the error handler and end the print as
    // failed.
    try {
        dibujo = LectorDocumentos().dibujar(s);
    } catch (const std::exception &e) {
        fdm->ManejarError(nullptr, nullptr, e);
        return Impresion::Fallido;
    }
    if (!dibujo.formato) {
        fdm->dialogs().error(QStringLiteral("No se encontró el formato de impresión."));
        return Impresion::SinFormato;
    }
    // Any row left out counts as not fitting, so nothing is printed.
    if (dibujo.resultado.filas_omitidas > 0) {
        fdm->dialogs().error(mensaje_no_cabe(dibujo.resultado.filas_omitidas));
        return Impresion::Fallido;
    }
    const Formato &formato = *dibujo.formato;
    Trabajo trabajo;
    trabajo.destino = Trabajo::Destino::Impresora;
    // With preview enabled the options dialog sets the destination. Otherwise the format's printer
    // is used when it is installed.
    if (fdm->configuracion(conf::previsualizar_impresion) == QLatin1String("SI")) {
        if (!opciones_impresion(trabajo, Permitidos{}))
            return Impresion::Abandonado;
    } else if (!formato.impresora.isEmpty()) {
        // A printer that is not installed leaves the default one.
        const QString impresora = impresora_de_formato(formato.impresora);
        if (QPrinterInfo::availablePrinterNames().contains(impresora))
            trabajo.impresora = impresora;
    }
    QString error;
    if (!enviar(dibujo.resultado.documento, trabajo, &error)) {
        fdm->dialogs().error(error);
        return Impresion::Fallido;
    }
    // The document is already sent, so a failure to record it is shown but the result is still
    // Impreso.
    try {
        registre_impresiones({&s});
    } catch (const std::exception &e) {
        fdm->ManejarError(nullptr, nullptr, e);
    }
    return Impresion::Impreso;
}

} // namespace impresion
