/*
 * Builds the provisional receipt's layout and source from the cash receipt's. Its data names are
 * the cash receipt's list without the posting section, "CAMBIO" and "DOCUMENTO TOTAL ABONO". Its
 * source sets no completion hook, so TOTABONO is never computed for it.
 */
#include "reciprov.h"

#include "recibo.h"

#include <algorithm>

namespace impresion {

const Descriptor &descriptor_reciprov() {
    static const Descriptor d = [] {
        Descriptor r;
        r.secciones = {{kSeccionDocumentos, 0}, {kSeccionPagos, 0}};
        // Filtering keeps the cash receipt's order, so shared names print in the same sequence in
        // both documents.
        for (const DefinicionDato &dato : descriptor_recibo().datos)
            if (dato.seccion != kSeccionContable && dato.nombre != QLatin1String("CAMBIO") &&
                dato.nombre != QLatin1String("DOCUMENTO TOTAL ABONO"))
                r.datos.push_back(dato);
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_reciprov() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = 65;
        r.descriptor = &descriptor_reciprov();
        r.ventana = "Tfimprreciprov";
        r.caption = QStringLiteral("Imprimir recibo provisional");
        r.ranura = "id_imprimir_provisional";
        r.esperar = &conf::esperar_copias;
        r.titulo = QStringLiteral("Recibo provisional No. ");
        r.columna_numero = "rcpr_numero";
        r.tabla = "recibo_provisional";
        r.columna_id = "rcpr_id";
        r.columna_anulado = "rcpr_anulado";
        r.procedimiento = "impr_reciprov";
        r.columna_item = "ITEMDOC";
        // Only payments get a procedure; there is no posting section to fill.
        r.secciones = {{kSeccionPagos, "impr_formapago"}};
        return r;
    }();
    return f;
}

} // namespace impresion
