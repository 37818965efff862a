/*
 * Describes the print of a bank consignment: the shared data names, the account and the totals per
 * payment form, the deposited payment documents, then the posting. After reading, fuente_consigna
 * sums DET_MONTO over the payment documents into the header's TOTALMONTO, the column the "TOTAL"
 * datum prints. Both objects are built once on the first call and returned by reference.
 */
#include "consigna.h"

#include "recibo.h"

namespace impresion {

const Descriptor &descriptor_consigna() {
    static const Descriptor d = [] {
        Descriptor r;
        // The first line starts one spacing down on the first page only.
        r.secciones = {{kSeccionDocumentosPago, 1, 0}, seccion_contable()};
        r.logo = false;
        r.datos = datos_comunes(Clase::Fecha);
        const QString &lin = kSeccionDocumentosPago;
        // The consignment's own names follow the shared ones, with the document lines tied to
        // kSeccionDocumentosPago.
        for (const DefinicionDato &d : {
                 enc("TITULAR", "TITULAR"),
                 enc("NUMERO CTA", "NROCUENTA"),
                 enc("CODIGO BANCO", "CODBANCO"),
                 enc("BANCO", "NOMBANCO"),
                 enc("CODIGO CTA", "CODCUENTA"),
                 enc("TOTAL", "TOTALMONTO", Clase::Monto),
                 enc("TOTAL FORMA PAGO 1", "TOTALFORMA1", Clase::Monto),
                 enc("TOTAL FORMA PAGO 2", "TOTALFORMA2", Clase::Monto),
                 enc("TOTAL FORMA PAGO 3", "TOTALFORMA3", Clase::Monto),
                 enc("TOTAL FORMA PAGO 4", "TOTALFORMA4", Clase::Monto),
                 sec(lin, "CODIGO BANCO CHEQUE", "DET_CODBCO"),
                 sec(lin, "CUENTA CHEQUE", "DET_CUENTA"),
                 sec(lin, "NUMERO CHEQUE", "DET_NUMERO"),
                 sec(lin, "FECHA PAGO", "DET_FECHA", Clase::Fecha),
                 sec(lin, "FORMA PAGO", "FORPAGO"),
                 sec(lin, "MONTO PAGO", "DET_MONTO", Clase::Monto),
             })
            r.datos.push_back(d);
        // The posting names go last, in the same order as the sections.
        const std::vector<DefinicionDato> contables = datos_contables();
        r.datos.insert(r.datos.end(), contables.begin(), contables.end());
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_consigna() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 71;
        r.descriptor = &descriptor_consigna();
        r.ventana = "Tfimprimeconsignacion";
        r.caption = QStringLiteral("Imprimir consignaciones");
        r.ranura = "id_encontrado";
        r.titulo = QStringLiteral("Consignación  No. ");
        r.tabla = "consigna";
        r.columna_id = "cons_id";
        r.columna_anulado = "cons_anulado";
        // Unlike the card consignment, this table has a prefix column of its own.
        r.columna_prefijo = "prba_pref";
        r.columna_numero = "cons_numero";
        r.procedimiento = "impr_consigna";
        r.columna_item = "ITEM";
        // Only the posting has a procedure of its own; the payment documents have no entry here.
        r.secciones = {{kSeccionContable, "impr_contabilizacion"}};
        // Two payment documents of 100,000 and 50,000 give TOTALMONTO 150,000, whatever the
        // procedure returned for the documents' total.
        r.totalizar = [](DatosDocumento &d) {
            Currency total;
            for (const Fila &f : d.secciones.value(kSeccionDocumentosPago))
                total += f.value(QStringLiteral("DET_MONTO")).toCurrency();
            // Inserting under an existing key replaces that value, so the computed total is the
            // one printed.
            d.encabezado.insert(QStringLiteral("TOTALMONTO"), total);
        };
        return r;
    }();
    return f;
}

} // namespace impresion
