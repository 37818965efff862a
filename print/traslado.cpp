/*
 * Describes how a transfer between cash registers prints and where its rows come from.
 * descriptor_traslado lists the header fields, the fields of each transfer line under the CAJA
 * section, and then the shared posting fields. fuente_traslado points at that descriptor and names
 * the table, columns and procedures that fill it. Both are built once on first call and returned
 * by reference, so the descriptor pointer kept in the source stays valid. After the rows are read,
 * totalizar adds the line amounts into the header.
 */
#include "traslado.h"

#include "recibo.h"

namespace impresion {

const Descriptor &descriptor_traslado() {
    static const Descriptor d = [] {
        const QString &caja = kSeccionTraslado;
        Descriptor r;
        r.secciones = {{caja, 0}, {kSeccionContable, 1}};
        r.logo = false;
        // FECHA LETRAS reads the same FECHA column as FECHA, and NUMERO PAGINA names no column at
        // all.
        r.datos = {
            enc("PREFIJO", "PREFIJO"),
            enc("NUMERO", "NUMERO"),
            enc("FECHA", "FECHA", Clase::Fecha),
            enc("FECHA LETRAS", "FECHA", Clase::Fecha),
            enc("CONCEPTO", "CONCEPTO"),
            enc("CAJA ORIGEN", "NOMCAJAORI"),
            enc("CAJA DESTINO", "NOMCAJADES"),
            enc("TOTAL DOCUMENTO", "TOTALMONTOPAGO", Clase::Monto),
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
            sec(caja, "CAJA ITEM", "ITEM", Clase::Monto),
            sec(caja, "CAJA FORMA", "FORPAGO"),
            sec(caja, "CAJA BANCO", "BCOPAGO"),
            sec(caja, "CAJA CUENTA", "CTAPAGO"),
            sec(caja, "CAJA NUMERO", "NUMPAGO"),
            sec(caja, "CAJA FECHA", "FECPAGO", Clase::Fecha),
            sec(caja, "CAJA MONTO", "MONTOPAGO", Clase::Monto),
        };
        const std::vector<DefinicionDato> contables = datos_contables();
        r.datos.insert(r.datos.end(), contables.begin(), contables.end());
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_traslado() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 66;
        r.descriptor = &descriptor_traslado();
        r.ventana = "Tfimprtraslado";
        r.caption = QStringLiteral("Imprimir traslados");
        r.ranura = "id_imprimir_traslado";
        r.esperar = &conf::esperar_copias_documentos;
        r.columna_numero = "trcj_numero";
        r.titulo = QStringLiteral("Traslado entre cajas No. ");
        r.tabla = "traslados_caja";
        r.columna_id = "trcj_id";
        r.columna_anulado = "trcj_anulado";
        r.procedimiento = "impr_traslacaja";
        r.columna_item = "ITEM";
        r.secciones = {{kSeccionContable, "impr_contabilizacion"}};
        // Fills TOTALMONTOPAGO, which TOTAL DOCUMENTO reads, with the sum of MONTOPAGO over the
        // CAJA rows: lines of 100000 and 50000 give 150000. With no CAJA section, value() yields
        // an empty list and the total stays a default-constructed Currency.
        r.totalizar = [](DatosDocumento &datos) {
            Currency total;
            for (const Fila &f : datos.secciones.value(kSeccionTraslado))
                total += f.value(QStringLiteral("MONTOPAGO")).toCurrency();
            datos.encabezado.insert(QStringLiteral("TOTALMONTOPAGO"), total);
        };
        return r;
    }();
    return f;
}

} // namespace impresion
