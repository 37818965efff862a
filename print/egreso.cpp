/*
 * Defines how a disbursement prints, plus the totals derived after it is read. The descriptor
 * joins the common data names, the disbursement's header and section-bound names, and the
 * document, payment and posting groups. The source ties this to type 62, the table egresos and the
 * procedure impr_egreso. It reads payments and postings through their own procedures, then runs
 * totalice_abonos and totalice_egreso over the data. elija_formato_egreso can move a request to
 * the cheque format, type 72, under the bank payment's prefix.
 */
#include "egreso.h"

#include "recibo.h"

namespace impresion {

namespace {

constexpr int kTipoCheque = 72;

// Adds the column's Currency value from every row.
Currency suma(const std::vector<Fila> &filas, const QString &columna) {
    Currency total;
    for (const Fila &f : filas)
        total += f.value(columna).toCurrency();
    return total;
}

} // namespace

const Descriptor &descriptor_egreso() {
    static const Descriptor d = [] {
        Descriptor r;
        // Document lines start one spacing down on the first page only.
        r.secciones = {{kSeccionDocumentos, 1, 0}, {kSeccionPagos, 1}, seccion_contable()};
        r.datos = datos_comunes();
        // Several names share one column. TOTAL LETRAS prints MONTO in words, and each "TOTAL
        // FORMA n" and "TOTAL FORMA PAGO n" pair reads the same TOTALFORMAn. The sec entries
        // belong to the named section, not the header.
        for (const DefinicionDato &d : {
                 enc("NIT", "NIT"),
                 enc("TERCERO NOMBRE", "NOMBRE"),
                 enc("TERCERO DIRECCION", "DIR"),
                 enc("TERCERO CIUDAD", "CIU"),
                 enc("TERCERO TELEFONO", "TEL"),
                 enc("OBSERVACIONES", "OBS"),
                 enc("SALDO PROVEEDOR", "SALDOPROV", Clase::MontoMoneda),
                 enc("TOTAL EGRESO", "MONTO", Clase::MontoMoneda),
                 enc("TOTAL DESCUENTO", "DSCTO", Clase::MontoMoneda),
                 enc("TOTAL RETEFUENTE", "RTFTE", Clase::MontoMoneda),
                 enc("TOTAL RETENCION IVA", "RTIVA", Clase::MontoMoneda),
                 enc("TOTAL RETENCION ICA", "RTICA", Clase::MontoMoneda),
                 enc("TOTAL SALDO ANTERIOR", "TOTALANTERDOC", Clase::MontoMoneda),
                 enc("TOTAL NUEVO SALDO", "TOTALSALDODOC", Clase::MontoMoneda),
                 enc("TOTAL LETRAS", "MONTO", Clase::Letras),
                 enc("TOTAL FORMA 1", "TOTALFORMA1", Clase::Monto),
                 enc("TOTAL FORMA 2", "TOTALFORMA2", Clase::Monto),
                 enc("TOTAL FORMA 3", "TOTALFORMA3", Clase::Monto),
                 enc("TOTAL FORMA 4", "TOTALFORMA4", Clase::Monto),
                 enc("TOTAL MONTO CAJA", "TOTALMONTOPAGO", Clase::Monto),
                 enc("TOTAL FORMA PAGO 1", "TOTALFORMA1", Clase::Monto),
                 enc("TOTAL FORMA PAGO 2", "TOTALFORMA2", Clase::Monto),
                 enc("TOTAL FORMA PAGO 3", "TOTALFORMA3", Clase::Monto),
                 enc("TOTAL FORMA PAGO 4", "TOTALFORMA4", Clase::Monto),
                 enc("NUMERO PAGINA", "", Clase::Pagina),
                 sec(kSeccionDocumentos, "NUMERO PROVEEDOR", "NUMPRV"),
                 sec(kSeccionPagos, "CODIGO CUENTA BANCO", "CTABCO"),
                 sec(kSeccionPagos, "NUMERO CUENTA BANCO", "CTANRO"),
                 sec(kSeccionPagos, "TITULAR CUENTA BANCO", "CTATIT"),
                 sec(kSeccionPagos, "SUCURSAL CUENTA BANCO", "CTASUC"),
                 sec(kSeccionPagos, "CONTABILIDAD CUENTA BANCO", "CTACONTA"),
                 sec(kSeccionPagos, "MONTO BANCO LETRAS", "MONTOBCO", Clase::Letras),
             })
            r.datos.push_back(d);
        // The group names go after the disbursement's own: documents, then payments, then
        // postings.
        for (const auto &grupo : {datos_documentos(), datos_pagos(), datos_contables()})
            r.datos.insert(r.datos.end(), grupo.begin(), grupo.end());
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_egreso() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 62;
        r.descriptor = &descriptor_egreso();
        r.ventana = "Tfimpregreso";
        r.caption = QStringLiteral("Imprimir egreso");
        r.ranura = "id_imprimir_egreso";
        r.alterna = true;
        r.esperar = &conf::esperar_copias_documentos;
        r.titulo = QStringLiteral("Comprobante de egreso No. ");
        r.columna_numero = "egre_numero";
        r.tabla = "egresos";
        r.columna_id = "egre_id";
        r.columna_anulado = "egre_anulado";
        r.procedimiento = "impr_egreso";
        r.columna_item = "ITEMDOC";
        r.secciones = {{kSeccionPagos, "impr_formapago"},
                       {kSeccionContable, "impr_contabilizacion"}};
        r.completar = totalice_abonos;
        r.totalizar = totalice_egreso;
        return r;
    }();
    return f;
}

void totalice_egreso(DatosDocumento &datos) {
    Fila &e = datos.encabezado;
    // value() hands back a copy, which is empty when the section was not read.
    const std::vector<Fila> documentos = datos.secciones.value(kSeccionDocumentos);
    const std::vector<Fila> pagos = datos.secciones.value(kSeccionPagos);
    e.insert(QStringLiteral("TOTALANTERDOC"), suma(documentos, QStringLiteral("ANTERDOC")));
    e.insert(QStringLiteral("TOTALSALDODOC"), suma(documentos, QStringLiteral("SALDODOC")));
    // The register's lines only: the bank's payment is a line too, but no money of the register.
    Currency caja;
    for (const Fila &f : pagos)
        if (f.value(QStringLiteral("ESBANCO")).toString() != QLatin1String("S"))
            caja += f.value(QStringLiteral("MONTOPAGO")).toCurrency();
    e.insert(QStringLiteral("TOTALMONTOPAGO"), caja);
    // TOTALFORMA1 to TOTALFORMA4 are copied from the first payment row; with no payments each
    // becomes a null value.
    for (int i = 1; i <= 4; ++i) {
        const QString columna = QStringLiteral("TOTALFORMA%1").arg(i);
        e.insert(columna, pagos.empty() ? db::Value() : pagos.front().value(columna));
    }
}

void elija_formato_egreso(Solicitud &s, bool alterna, bool formato_cheque) {
    // Changes nothing for the alternate print or when the cheque format was not asked for.
    if (alterna || !formato_cheque)
        return;
    // The first payment with a nonzero bank amount decides the format. With none, the request
    // keeps its type and prefix.
    for (const Fila &pago : s.datos.secciones.value(kSeccionPagos)) {
        if (pago.value(QStringLiteral("MONTOBCO")).toCurrency().isZero())
            continue;
        s.tipo = kTipoCheque;
        s.prefijo = pago.value(QStringLiteral("PREFBCO")).toString().trimmed();
        return;
    }
}

} // namespace impresion
