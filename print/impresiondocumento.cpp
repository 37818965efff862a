#include "impresiondocumento.h"

#include "formato.h"
#include "opciones.h"
#include "trabajo.h"

#include "dm.h"

#include <QPrinterInfo>

namespace impresion {

Impresion imprimir_documento(const Solicitud &s) {
    std::optional<Formato> formato;
    Resultado dibujo;
    const bool preparado = [&] {
        try {
            formato = cargar_formato(fdm->Talmera, s.tipo,
                                     s.alterna ? QStringLiteral("0000") : s.prefijo);
            if (!formato)
                return true;
            Contexto ctx;
            ctx.letras = [](const Currency &monto) { return fdm->numero_a_letras(monto); };
            ctx.sello_anulado =
                QImage(fdm->directorio_instalacion + QStringLiteral("/anulado.bmp"));
            ctx.titulo = s.titulo;
            dibujo = imprimir(*formato, *s.descriptor, s.datos, ctx);
            return true;
        } catch (const std::exception &e) {
            fdm->ManejarError(nullptr, nullptr, e);
            return false;
        }
    }();
    if (!preparado)
        return Impresion::Fallido;
    if (!formato) {
        fdm->dialogs().error(QStringLiteral("No se encontró el formato de impresión."));
        return Impresion::SinFormato;
    }
    if (dibujo.filas_omitidas > 0) {
        fdm->dialogs().error(
            QStringLiteral("El documento no cabe en el formato de impresión: %1 líneas no caben en "
                           "una página y el formato no permite varias páginas. Marque \"Permitir "
                           "varias páginas\" o aumente el \"Número de repeticiones items\" del "
                           "formato.")
                .arg(dibujo.filas_omitidas));
        return Impresion::Fallido;
    }
    Trabajo trabajo;
    trabajo.destino = Trabajo::Destino::Impresora;
    if (fdm->configuracion(conf::previsualizar_impresion) == QLatin1String("SI")) {
        if (!opciones_impresion(trabajo, Permitidos{}))
            return Impresion::Abandonado;
    } else if (!formato->impresora.isEmpty()) {
        // A printer that is not installed leaves the default one.
        const QString impresora = impresora_de_formato(formato->impresora);
        if (QPrinterInfo::availablePrinterNames().contains(impresora))
            trabajo.impresora = impresora;
    }
    QString error;
    if (!enviar(dibujo.documento, trabajo, &error)) {
        fdm->dialogs().error(error);
        return Impresion::Fallido;
    }
    return Impresion::Impreso;
}

} // namespace impresion
