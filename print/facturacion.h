#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The item lines of a sales or purchase document. Articles, quantities and prices belong to the
// invoicing and purchasing modules: until they fill them, a document prints no item line.
inline const QString kSeccionArticulos = QStringLiteral("ARTICULOS");

// The sales invoice (31), sales return (33), purchase invoice (21) and purchase return (24) as
// the ledgers know them: the party, the document, its dates, amounts and withholdings, and its
// posting lines.
const FuenteDocumento &fuente_factura_venta();
const FuenteDocumento &fuente_devolucion_venta();
const FuenteDocumento &fuente_factura_compra();
const FuenteDocumento &fuente_devolucion_compra();

} // namespace impresion
