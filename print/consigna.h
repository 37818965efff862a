#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The payment documents a bank consignment deposits, in printing order before its posting.
inline const QString kSeccionDocumentosPago = QStringLiteral("DOCUMENTOS PAGO");

// The data names of the bank consignment: the account, the payment documents deposited, their
// total and the totals per payment form.
const Descriptor &descriptor_consigna();
// Where a saved bank consignment's print rows come from.
const FuenteDocumento &fuente_consigna();

} // namespace impresion
