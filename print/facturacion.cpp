/*
 * Builds the print sources of the sales invoice, sales return, purchase invoice and purchase
 * return from one shared set of data names and one shared helper. Each accessor builds its source
 * once in a function-local static and returns the same reference on every call. The sales
 * documents then add the alternative format or the wait for copies.
 */
#include "facturacion.h"

#include "recibo.h"

namespace impresion {

namespace {

// One set of data names for the four documents: a format of one prints the others.
const Descriptor &descriptor_facturacion() {
    // Built once, on the first call: the common names first, then this group's header names and
    // the item name, and the posting names last.
    static const Descriptor d = [] {
        Descriptor r;
        // Two sections: the item lines, and the posting section that seccion_contable describes.
        r.secciones = {{kSeccionArticulos, 0}, seccion_contable()};
        r.datos = datos_comunes();
        for (const DefinicionDato &d : {
                 // Each entry pairs a data name with a source name, and several names share one
                 // source: TOTAL and MONTO both use MONTO, and TOTAL LETRAS prints it as words.
                 // NUMERO PAGINA has no source.
                 enc("NIT", "NIT"),
                 enc("TERC NOMBRE", "NOMBRE"),
                 enc("TERC DIRECCION", "DIR"),
                 enc("TERC CIUDAD", "CIU"),
                 enc("TERC TELEFONO", "TEL"),
                 enc("CELULAR", "CEL"),
                 enc("EMAIL", "EMAIL"),
                 enc("SUCURSAL", "SUCURSAL"),
                 enc("NUMERO PROVEEDOR", "REFERENCIA"),
                 enc("FECHA VENCE", "VENCE", Clase::Fecha),
                 enc("MONTO", "MONTO", Clase::MontoMoneda),
                 enc("RETEFUENTE MONTO", "RTFTEMONTO", Clase::MontoMoneda),
                 enc("RETEIVA MONTO", "RTIVAMONTO", Clase::MontoMoneda),
                 enc("RETEICA MONTO", "RTICAMONTO", Clase::MontoMoneda),
                 enc("DTO FECHA", "DTOFECHA", Clase::Fecha),
                 enc("DTO MONTO", "DTOMONTO", Clase::MontoMoneda),
                 enc("TOTAL", "MONTO", Clase::MontoMoneda),
                 enc("NETO", "NETO", Clase::MontoMoneda),
                 enc("SALDO", "SALDO", Clase::MontoMoneda),
                 enc("TOTAL LETRAS", "MONTO", Clase::Letras),
                 enc("NETO LETRAS", "NETO", Clase::Letras),
                 enc("NUMERO PAGINA", "", Clase::Pagina),
                 sec(kSeccionArticulos, "ITEM", "ITEM", Clase::Monto),
             })
            r.datos.push_back(d);
        const std::vector<DefinicionDato> contables = datos_contables();
        r.datos.insert(r.datos.end(), contables.begin(), contables.end());
        return r;
    }();
    return d;
}

// Fills the fields every member shares: the number, id and void columns of the view, the ITEM
// column and the posting section read through impr_contabilizacion. Caption and title are taken as
// UTF-8.
FuenteDocumento fuente(int tipo, const char *ventana, const char *caption, const char *ranura,
                       const char *titulo, const char *vista, const char *procedimiento) {
    FuenteDocumento r;
    r.tipo = tipo;
    r.descriptor = &descriptor_facturacion();
    r.ventana = ventana;
    r.caption = QString::fromUtf8(caption);
    r.ranura = ranura;
    r.titulo = QString::fromUtf8(titulo);
    r.columna_numero = "docu_numero";
    r.tabla = vista;
    r.columna_id = "docu_id";
    r.columna_anulado = "docu_anulado";
    r.procedimiento = procedimiento;
    r.columna_item = "ITEM";
    r.secciones = {{kSeccionContable, "impr_contabilizacion"}};
    return r;
}

} // namespace

// The sales documents wait for more copies by the invoicing setting and the invoice has its
// alternative format; the purchase documents close after every print.
const FuenteDocumento &fuente_factura_venta() {
    // The helper's result is copied inside a one-time lambda so the alternative-format flag and
    // the wait setting can be set before the static is fixed.
    static const FuenteDocumento f = [] {
        FuenteDocumento r =
            fuente(31, "Tfimprfactura", "Imprimir factura", "id_imprimir_factura",
                   "Factura de venta No. ", "facturas_venta_impresas", "impr_factura");
        r.alterna = true;
        r.esperar = &conf::esperar_copias_facturacion;
        return r;
    }();
    return f;
}

const FuenteDocumento &fuente_devolucion_venta() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r =
            fuente(33, "Tfimprdevolucion", "Imprimir devolución", "id_imprimir_devolucion",
                   "Devolución en venta No. ", "devoluciones_venta_impresas", "impr_devolucion");
        r.esperar = &conf::esperar_copias_facturacion;
        return r;
    }();
    return f;
}

// The purchase documents take the helper's result unchanged, so neither alterna nor esperar is set
// here.
const FuenteDocumento &fuente_factura_compra() {
    static const FuenteDocumento f =
        fuente(21, "Tfimprfacturac", "Impresión de facturas", "id_imprimir_factura_compra",
               "Factura de compra No. ", "facturas_compra_impresas", "impr_factcomp");
    return f;
}

const FuenteDocumento &fuente_devolucion_compra() {
    static const FuenteDocumento f =
        fuente(24, "Tfimprdevolucionc", "Imprimir devolución", "id_imprimir_devolucion_compra",
               "Devolucion proveedor No. ", "devoluciones_compra_impresas", "impr_devolprov");
    return f;
}

} // namespace impresion
