#include "egreso.h"

#include "recibo.h"

namespace impresion {

namespace {

constexpr int kTipoCheque = 72;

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
        r.secciones = {{kSeccionDocumentos, 1, 0}, {kSeccionPagos, 1}, {kSeccionContable, 1}};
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
            sec(kSeccionDocumentos, "NUMERO PROVEEDOR", "NUMPRV"),
            sec(kSeccionPagos, "CODIGO CUENTA BANCO", "CTABCO"),
            sec(kSeccionPagos, "NUMERO CUENTA BANCO", "CTANRO"),
            sec(kSeccionPagos, "TITULAR CUENTA BANCO", "CTATIT"),
            sec(kSeccionPagos, "SUCURSAL CUENTA BANCO", "CTASUC"),
            sec(kSeccionPagos, "CONTABILIDAD CUENTA BANCO", "CTACONTA"),
            sec(kSeccionPagos, "MONTO BANCO LETRAS", "MONTOBCO", Clase::Letras),
        };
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
