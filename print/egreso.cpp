#include "egreso.h"

#include "recibo.h"

namespace impresion {

namespace {

constexpr int kTipoCheque = 72;

DefinicionDato enc(const char *nombre, const char *columna, Clase clase = Clase::Texto) {
    return {QString::fromUtf8(nombre), QString(), QString::fromLatin1(columna), clase};
}

DefinicionDato sec(const QString &seccion, const char *nombre, const char *columna,
                   Clase clase = Clase::Texto) {
    return {QString::fromUtf8(nombre), seccion, QString::fromLatin1(columna), clase};
}

Currency suma(const std::vector<Fila> &filas, const QString &columna) {
    Currency total;
    for (const Fila &f : filas)
        total += f.value(columna).toCurrency();
    return total;
}

} // namespace

const Descriptor &descriptor_egreso() {
    static const Descriptor d = [] {
        const QString &doc = kSeccionDocumentos;
        const QString &pag = kSeccionPagos;
        const QString &con = kSeccionContable;
        Descriptor r;
        r.secciones = {{doc, 1, 0}, {pag, 1}, {con, 1}};
        r.datos = {
            enc("PREFIJO", "PREFIJO"),
            enc("NUMERO", "NUMERO"),
            enc("FECHA", "FECHA", Clase::Fecha),
            enc("FECHA LETRAS", "FECHA", Clase::FechaLetras),
            enc("NIT", "NIT"),
            enc("TERCERO NOMBRE", "NOMBRE"),
            enc("TERCERO DIRECCION", "DIR"),
            enc("TERCERO CIUDAD", "CIU"),
            enc("TERCERO TELEFONO", "TEL"),
            enc("OBSERVACIONES", "OBS"),
            enc("CONCEPTO", "CONCEPTO"),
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
            enc("NOMBRE USUARIO", "NOMBRE_USUARIO"),
            enc("CODIGO USUARIO", "USUARIO"),
            enc("FECHA REGISTRO", "FECHA_REGISTRO", Clase::Fecha),
            enc("HORA REGISTRO", "HORA_REGISTRO"),
            enc("USUARIO REGISTRO", "USUARIO_REGISTRO"),
            enc("NOMBRE COMPANIA", "COM_NOMBRE"),
            enc("DIR COMPANIA", "COMP_DIR"),
            enc("TELS COMPANIA", "COMP_TELS"),
            enc("NIT COMPANIA", "COMP_NIT"),
            enc("ENCABEZA COMPANIA", "COMP_ENCABEZADO"),
            enc("LOGO COMPANIA", "COMP_LOGO", Clase::Imagen),
            sec(doc, "DOCUMENTO ITEM", "ITEMDOC"),
            sec(doc, "DOCUMENTO TIPO", "TIPODOC"),
            sec(doc, "DOCUMENTO PREFIJO", "PREFDOC"),
            sec(doc, "DOCUMENTO NUMERO", "NUMDOC"),
            sec(doc, "NUMERO PROVEEDOR", "NUMPRV"),
            sec(doc, "DOCUMENTO ABONO", "ABONODOC", Clase::Monto),
            sec(doc, "DOCUMENTO RETEFUENTE", "RTFTEDOC", Clase::Monto),
            sec(doc, "DOCUMENTO RETEIVA", "RTIVADOC", Clase::Monto),
            sec(doc, "DOCUMENTO RETEICA", "RTICADOC", Clase::Monto),
            sec(doc, "DOCUMENTO DESCUENTO", "DSCTODOC", Clase::Monto),
            sec(doc, "DOCUMENTO SALDO", "SALDODOC", Clase::Monto),
            sec(doc, "DOCUMENTO ANTERIOR", "ANTERDOC", Clase::Monto),
            sec(doc, "DOCUMENTO TOTAL ABONO", "TOTABONO", Clase::Monto),
            sec(pag, "PAGO ITEM", "ITEMPAGO"),
            sec(pag, "PAGO FORMA", "FORPAGO"),
            sec(pag, "PAGO BANCO", "BCOPAGO"),
            sec(pag, "PAGO CUENTA", "CTAPAGO"),
            sec(pag, "PAGO NUMERO", "NUMPAGO"),
            sec(pag, "PAGO FECHA", "FECPAGO", Clase::Fecha),
            sec(pag, "PAGO MONTO", "MONTOPAGO", Clase::Monto),
            sec(pag, "CODIGO CUENTA BANCO", "CTABCO"),
            sec(pag, "NUMERO CUENTA BANCO", "CTANRO"),
            sec(pag, "TITULAR CUENTA BANCO", "CTATIT"),
            sec(pag, "SUCURSAL CUENTA BANCO", "CTASUC"),
            sec(pag, "CONTABILIDAD CUENTA BANCO", "CTACONTA"),
            sec(pag, "MONTO BANCO LETRAS", "MONTOBCO", Clase::Letras),
            sec(con, "CUENTA CONTABLE", "CUENTA"),
            sec(con, "NOMBRE CUENTA CONTABLE", "NOMCUENTA"),
            sec(con, "TERCERO CONTABLE", "NIT"),
            sec(con, "NOMBRE TERCERO CONTABLE", "NOMTERC"),
            sec(con, "CONCEPTO CONTABLE", "CONCEPTO"),
            sec(con, "CENTRO CONTABLE", "PROY"),
            sec(con, "SUBCENTRO CONTABLE", "CENTRO"),
            sec(con, "REFERENCIA CONTABLE", "REF"),
            sec(con, "BASE CONTABLE", "BASE", Clase::Monto),
            sec(con, "PORCENTAJE CONTABLE", "PORC", Clase::Monto),
            sec(con, "DEBITO CONTABLE", "DEBITO", Clase::Monto),
            sec(con, "CREDITO CONTABLE", "CREDITO", Clase::Monto),
        };
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_egreso() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 62;
        r.descriptor = &descriptor_egreso();
        r.titulo = QStringLiteral("Comprobante de egreso No. ");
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
    const std::vector<Fila> documentos = datos.secciones.value(kSeccionDocumentos);
    const std::vector<Fila> pagos = datos.secciones.value(kSeccionPagos);
    e.insert(QStringLiteral("TOTALANTERDOC"), suma(documentos, QStringLiteral("ANTERDOC")));
    e.insert(QStringLiteral("TOTALSALDODOC"), suma(documentos, QStringLiteral("SALDODOC")));
    e.insert(QStringLiteral("TOTALMONTOPAGO"), suma(pagos, QStringLiteral("MONTOPAGO")));
    for (int i = 1; i <= 4; ++i) {
        const QString columna = QStringLiteral("TOTALFORMA%1").arg(i);
        e.insert(columna, pagos.empty() ? db::Value() : pagos.front().value(columna));
    }
}

void elija_formato_egreso(Solicitud &s, bool alterna, bool formato_cheque) {
    if (alterna || !formato_cheque)
        return;
    for (const Fila &pago : s.datos.secciones.value(kSeccionPagos)) {
        if (pago.value(QStringLiteral("MONTOBCO")).toCurrency().isZero())
            continue;
        s.tipo = kTipoCheque;
        s.prefijo = pago.value(QStringLiteral("PREFBCO")).toString().trimmed();
        return;
    }
}

} // namespace impresion
