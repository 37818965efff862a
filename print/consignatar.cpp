/*
 * Describes the print of a card-voucher consignment: its register, the bank account, the totals of
 * amount, withholdings and commission, then one line per voucher. Each line carries its card,
 * base, VAT, commission and withholdings, and the posting section follows. The rows come from
 * impr_consignatar and the posting from impr_contabilizacion. Both objects are built once, on the
 * first call, and returned by reference.
 */
#include "consignatar.h"

#include "recibo.h"

namespace impresion {

const Descriptor &descriptor_consignatar() {
    static const Descriptor d = [] {
        const QString &v = kSeccionVouchers;
        Descriptor r;
        // The posting section is listed directly here rather than through seccion_contable().
        r.secciones = {{v, 0}, {kSeccionContable, 1}};
        r.logo = false;
        // The header names are written out in full here instead of taken from datos_comunes, so
        // changes to the shared names do not reach this print. "FECHA" and "FECHA LETRAS" read the
        // same column. ITEM has class Monto, as "CAJA ITEM" has in the exchange print.
        r.datos = {
            enc("PREFIJO", "PREF"),
            enc("NUMERO", "NUMERO"),
            enc("FECHA", "FECHA", Clase::Fecha),
            enc("FECHA LETRAS", "FECHA", Clase::Fecha),
            enc("CONCEPTO", "CONCEPTO"),
            enc("CAJA", "NOMCAJA"),
            enc("OBSERVACIONES", "OBSERVAC"),
            enc("CUENTA BANCO", "CODCUENTA"),
            enc("NUMERO CUENTA BANCO", "NROCUENTA"),
            enc("TITULAR BANCO", "TITULAR"),
            enc("SUCURSAL BANCO", "SUCURSAL"),
            enc("CUENTA CONTABLE BANCO", "CTACONTA"),
            enc("CODIGO BANCO", "CODBANCO"),
            enc("NOMBRE BANCO", "NOMBANCO"),
            enc("TOTAL CONSIGNACION", "TOTMONTO", Clase::Monto),
            enc("TOTAL RETEFUENTE", "TOTRTFTE", Clase::Monto),
            enc("TOTAL RETEIVA", "TOTRTIVA", Clase::Monto),
            enc("TOTAL COMISION", "TOTCOMIS", Clase::Monto),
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
            sec(v, "ITEM", "ITEM", Clase::Monto),
            sec(v, "FORMA PAGO", "FORPAGO"),
            sec(v, "COD TARJETA", "DET_CODTAR"),
            sec(v, "COMPROBANTE TARJETA", "DET_COMTAR"),
            sec(v, "NUMERO TARJETA", "DET_NROTAR"),
            sec(v, "BASE TARJETA", "DET_BASE", Clase::Monto),
            sec(v, "IVA TARJETA", "DET_IVA", Clase::Monto),
            sec(v, "COMISION TARJETA PORCENTAJE", "DET_COMIPOR", Clase::Monto),
            sec(v, "COMISION TARJETA MONTO", "DET_COMIMON", Clase::Monto),
            sec(v, "RETEFUENTE TARJETA PORCENTAJE", "DET_RTFTEPOR", Clase::Monto),
            sec(v, "RETEFUENTE TARJETA MONTO", "DET_RTFTEMON", Clase::Monto),
            sec(v, "RETEIVA TARJETA PORCENTAJE", "DET_RTIVAPOR", Clase::Monto),
            sec(v, "RETEIVA TARJETA MONTO", "DET_RTIVAMON", Clase::Monto),
        };
        // The posting names go last, after the voucher lines.
        const std::vector<DefinicionDato> contables = datos_contables();
        r.datos.insert(r.datos.end(), contables.begin(), contables.end());
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_consignatar() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 64;
        r.descriptor = &descriptor_consignatar();
        r.ventana = "Tfimprconsigna";
        r.caption = QStringLiteral("Imprimir consignación tarjetas");
        r.ranura = "id_imprimir_consigna";
        // Waits per esperar_copias, not the documents' setting used by the exchange print.
        r.esperar = &conf::esperar_copias;
        // Numbering goes by cotj_numero alone: no prefix column is set, while the printed
        // "PREFIJO" comes from the procedure's PREF column.
        r.columna_numero = "cotj_numero";
        r.titulo = QStringLiteral("Consignación tarjeta No. ");
        r.tabla = "consigna_tarjetas";
        r.columna_id = "cotj_id";
        r.columna_anulado = "cotj_anulado";
        r.procedimiento = "impr_consignatar";
        r.columna_item = "ITEM";
        r.secciones = {{kSeccionContable, "impr_contabilizacion"}};
        return r;
    }();
    return f;
}

} // namespace impresion
