/*
 * Describes the print of a document exchange: the data names of its register, its received
 * documents and its payment lines, and where a saved exchange's rows are read. Each object is
 * built once, in a function-local static on the first call, and returned by reference. That keeps
 * the source's pointer to the descriptor valid for the whole program.
 */
#include "cambdocu.h"

#include "recibo.h"

#include "catalogo.h"

namespace impresion {

const Descriptor &descriptor_cambdocu() {
    static const Descriptor d = [] {
        const QString &caja = kSeccionCambio;
        Descriptor r;
        r.secciones = {{caja, 0}, {kSeccionPagos, 0}};
        r.logo = false;
        // "FECHA" and "FECHA LETRAS" both read the FECHA column. "NUMERO PAGINA" names no column;
        // its class Pagina gives its value.
        r.datos = {
            enc("PREFIJO", "PREFIJO"),
            enc("NUMERO", "NUMERO"),
            enc("FECHA", "FECHA", Clase::Fecha),
            enc("FECHA LETRAS", "FECHA", Clase::Fecha),
            enc("CONCEPTO", "CONCEPTO"),
            enc("CAJA", "NOMCAJA"),
            enc("OBSERVACIONES", "OBS"),
            enc("NUMERO PAGINA", "", Clase::Pagina),
            enc("NOMBRE USUARIO", "NOMBRE_USUARIO"),
            enc("CODIGO USUARIO", "USUARIO"),
            enc("HORA REGISTRO", "HORA_REGISTRO"),
            enc("USUARIO REGISTRO", "USUARIO_REGISTRO"),
            enc("NOMBRE COMPANIA", "COM_NOMBRE"),
            enc("DIR COMPANIA", "COMP_DIR"),
            enc("TELS COMPANIA", "COMP_TELS"),
            enc("NIT COMPANIA", "COMP_NIT"),
            enc("ENCABEZA COMPANIA", "COMP_ENCABEZADO"),
            sec(caja, "CAJA ITEM", "ITEMENT", Clase::Monto),
            sec(caja, "CAJA FORMA", "FORENT"),
            sec(caja, "CAJA BANCO", "BCOENT"),
            sec(caja, "CAJA CUENTA", "CTAENT"),
            sec(caja, "CAJA NUMERO", "NUMENT"),
            sec(caja, "CAJA FECHA", "FECENT", Clase::Fecha),
            sec(caja, "CAJA MONTO", "MONTOENT", Clase::Monto),
        };
        // The shared payment-line names come after the exchange's own, so the kSeccionPagos lines
        // are described by datos_pagos rather than here.
        const std::vector<DefinicionDato> pagos = datos_pagos();
        r.datos.insert(r.datos.end(), pagos.begin(), pagos.end());
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_cambdocu() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 63;
        // Points at the static descriptor above, which outlives every source that uses it.
        r.descriptor = &descriptor_cambdocu();
        r.ventana = "Tfimprcambdocu";
        r.caption = QStringLiteral("Imprimir cambio de documentos");
        r.ranura = "id_imprimir_cambdocu";
        r.esperar = &conf::esperar_copias_documentos;
        r.titulo = QStringLiteral("Cambio de documentos No. ");
        r.columna_numero = "cado_numero";
        r.tabla = "cambio_documentos";
        r.columna_id = "cado_id";
        r.columna_anulado = "cado_anulado";
        r.procedimiento = "impr_cambdocu";
        // ITEMENT is the same column the "CAJA ITEM" datum prints.
        r.columna_item = "ITEMENT";
        // Only the payment lines have a procedure of their own, impr_formapago; the received
        // documents have no entry here.
        r.secciones = {{kSeccionPagos, "impr_formapago"}};
        return r;
    }();
    return f;
}

} // namespace impresion
