/*
 * Defines the cash receipt's print layout: the data names each section prints and the column each
 * one reads, and where a saved receipt's rows come from. enc and sec build single entries;
 * datos_comunes and the three section lists are joined by descriptor_recibo, which fuente_recibo
 * points to. The descriptor and the source are each built once, on first call, into function-local
 * statics and returned by reference, so every caller shares one copy. After the rows are read,
 * totalice_abonos fills in each document line's total, and datos_compania supplies the company
 * columns that the header names read.
 */
#include "recibo.h"

#include "db/statement.h"
#include "db/transaction.h"

namespace impresion {

DefinicionDato enc(const char *nombre, const char *columna, Clase clase) {
    // An empty section marks the entry as a header datum; the printed name is decoded as UTF-8,
    // the column as Latin-1.
    return {QString::fromUtf8(nombre), QString(), QString::fromLatin1(columna), clase};
}

DefinicionDato sec(const QString &seccion, const char *nombre, const char *columna, Clase clase) {
    return {QString::fromUtf8(nombre), seccion, QString::fromLatin1(columna), clase};
}

// "FECHA" and "FECHA LETRAS" read the same FECHA column; only the second takes the caller's class,
// so a document can print its date both as a date and in the form `fecha` selects.
std::vector<DefinicionDato> datos_comunes(Clase fecha) {
    return {
        enc("PREFIJO", "PREFIJO"),
        enc("NUMERO", "NUMERO"),
        enc("FECHA", "FECHA", Clase::Fecha),
        enc("FECHA LETRAS", "FECHA", fecha),
        enc("CONCEPTO", "CONCEPTO"),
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
        enc("COPIA", "COPIA"),
        enc("NUMERO IMPRESION", "NUMERO_IMPRESION"),
    };
}

DefinicionSeccion seccion_contable() {
    // Unlike the documents and payments sections, which descriptor_recibo builds with 0, the
    // posting section carries 1 here.
    return {kSeccionContable, 1};
}

std::vector<DefinicionDato> datos_documentos() {
    const QString &doc = kSeccionDocumentos;
    return {
        sec(doc, "DOCUMENTO ITEM", "ITEMDOC"),
        sec(doc, "DOCUMENTO TIPO", "TIPODOC"),
        sec(doc, "DOCUMENTO PREFIJO", "PREFDOC"),
        sec(doc, "DOCUMENTO NUMERO", "NUMDOC"),
        sec(doc, "DOCUMENTO ABONO", "ABONODOC", Clase::Monto),
        sec(doc, "DOCUMENTO RETEFUENTE", "RTFTEDOC", Clase::Monto),
        sec(doc, "DOCUMENTO RETEIVA", "RTIVADOC", Clase::Monto),
        sec(doc, "DOCUMENTO RETEICA", "RTICADOC", Clase::Monto),
        sec(doc, "DOCUMENTO DESCUENTO", "DSCTODOC", Clase::Monto),
        sec(doc, "DOCUMENTO SALDO", "SALDODOC", Clase::Monto),
        sec(doc, "DOCUMENTO ANTERIOR", "ANTERDOC", Clase::Monto),
        sec(doc, "DOCUMENTO TOTAL ABONO", "TOTABONO", Clase::Monto),
    };
}

std::vector<DefinicionDato> datos_pagos() {
    const QString &pag = kSeccionPagos;
    return {
        sec(pag, "PAGO ITEM", "ITEMPAGO"),
        sec(pag, "PAGO FORMA", "FORPAGO"),
        sec(pag, "PAGO BANCO", "BCOPAGO"),
        sec(pag, "PAGO CUENTA", "CTAPAGO"),
        sec(pag, "PAGO NUMERO", "NUMPAGO"),
        sec(pag, "PAGO FECHA", "FECPAGO", Clase::Fecha),
        sec(pag, "PAGO MONTO", "MONTOPAGO", Clase::Monto),
    };
}

std::vector<DefinicionDato> datos_contables() {
    const QString &con = kSeccionContable;
    return {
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
}

const Descriptor &descriptor_recibo() {
    // Built once on first call. r.datos holds the common names first, then the receipt's header
    // names, then the documents, payments and posting lines; descriptor_reciprov filters this same
    // list.
    static const Descriptor d = [] {
        Descriptor r;
        r.secciones = {{kSeccionDocumentos, 0}, {kSeccionPagos, 0}, seccion_contable()};
        r.datos = datos_comunes();
        // The receipt's own header names follow the common ones; "TOTAL LETRAS" reads MONTO, the
        // column "TOTAL RECIBIDO" reads, but prints it with the Letras class.
        for (const DefinicionDato &d : {
                 enc("CAJA", "NOMCAJA"),
                 enc("COBRADOR CODIGO", "CODCOBR"),
                 enc("COBRADOR NOMBRE", "NOMCOBR"),
                 enc("NIT", "NIT"),
                 enc("TERCERO NOMBRE", "NOMBRE"),
                 enc("TERCERO DIRECCION", "DIR"),
                 enc("TERCERO CIUDAD", "CIU"),
                 enc("TERCERO TELEFONO", "TEL"),
                 enc("OBSERVACIONES", "OBS"),
                 enc("TOTAL RECIBIDO", "MONTO", Clase::MontoMoneda),
                 enc("TOTAL DESCUENTO", "DSCTO", Clase::MontoMoneda),
                 enc("TOTAL RETEFUENTE", "RTFTE", Clase::MontoMoneda),
                 enc("TOTAL RETENCION IVA", "RTIVA", Clase::MontoMoneda),
                 enc("TOTAL RETENCION ICA", "RTICA", Clase::MontoMoneda),
                 enc("TOTAL LETRAS", "MONTO", Clase::Letras),
                 enc("CAMBIO", "CAMBIO", Clase::MontoMoneda),
             })
            r.datos.push_back(d);
        // Each temporary list is copied whole, so all section entries come after every header
        // entry, in the order documents, payments, postings.
        for (const auto &grupo : {datos_documentos(), datos_pagos(), datos_contables()})
            r.datos.insert(r.datos.end(), grupo.begin(), grupo.end());
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_recibo() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 61;
        // Points at the function-local static, which lives until the program ends, so the pointer
        // stays valid.
        r.descriptor = &descriptor_recibo();
        r.ventana = "Tfimprrecicaja";
        r.caption = QStringLiteral("Imprimir recibo de caja");
        r.ranura = "id_imprimir_recibo";
        r.alterna = true;
        r.esperar = &conf::esperar_copias_documentos;
        r.titulo = QStringLiteral("Recibo de caja No. ");
        r.columna_numero = "reca_numero";
        r.tabla = "recibos_caja";
        r.columna_id = "reca_id";
        r.columna_anulado = "reca_anulado";
        r.procedimiento = "impr_recicaja";
        r.columna_item = "ITEMDOC";
        // Only payments and postings get a procedure of their own here; the documents section has
        // no entry, and its rows are keyed by ITEMDOC, the column named in columna_item.
        r.secciones = {{kSeccionPagos, "impr_formapago"},
                       {kSeccionContable, "impr_contabilizacion"}};
        // TOTABONO comes from no query: this hook computes it, which is why datos_documentos can
        // name "DOCUMENTO TOTAL ABONO".
        r.completar = totalice_abonos;
        return r;
    }();
    return f;
}

// For each document row, adds the payment, the three withholdings and the discount into TOTABONO,
// replacing any earlier value. For example, ABONODOC 100, RTFTEDOC 5, RTIVADOC 0, RTICADOC 2 and
// DSCTODOC 3 give 110. An empty vector is left unchanged.
void totalice_abonos(std::vector<Fila> &documentos) {
    static const char *const partes[] = {"ABONODOC", "RTFTEDOC", "RTIVADOC", "RTICADOC",
                                         "DSCTODOC"};
    for (Fila &f : documentos) {
        Currency total;
        for (const char *p : partes)
            total += f.value(QString::fromLatin1(p)).toCurrency();
        f.insert(QStringLiteral("TOTABONO"), total);
    }
}

// Reads the company row from `general` by code, keying each column by its upper-cased alias so the
// keys match the columns the header names read (COM_NOMBRE, COMP_DIR, …). When no company matches,
// the row stays empty.
Fila datos_compania(db::Connection &general, const QString &compania, db::Connection &empresa,
                    int sucursal) {
    Fila f;
    {
        db::Transaction tr(general, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select com_nombre, comp_dir, comp_tels, comp_nit, "
                                            "comp_encabezado, comp_logo from compania "
                                            "where comp_cod = :compania"));
        st.bind(QStringLiteral("compania"), compania);
        st.execute();
        if (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                f.insert(st.column(i).alias.toUpper(), st.value(i));
        tr.commit();
    }
    // Branch 0 means no branch, so the company's own name, address and telephones stay.
    if (sucursal == 0)
        return f;
    db::Transaction tr(empresa, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select sucu_nombre, sucu_direccion, sucu_telefonos "
                                        "from sucursales where sucu_id = :sucursal"));
    st.bind(QStringLiteral("sucursal"), sucursal);
    st.execute();
    // A found branch overwrites only the name, address and telephones; the tax id, header text and
    // logo stay the company's. When no branch matches, every company value is kept.
    if (st.next()) {
        f.insert(QStringLiteral("COM_NOMBRE"), st.value(0));
        f.insert(QStringLiteral("COMP_DIR"), st.value(1));
        f.insert(QStringLiteral("COMP_TELS"), st.value(2));
    }
    tr.commit();
    return f;
}

} // namespace impresion
