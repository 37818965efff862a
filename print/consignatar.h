#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The section of a card consignment's vouchers.
inline const QString kSeccionVouchers = QStringLiteral("TARJETAS");

// The data names of the card consignment: the register, the bank account credited, the totals,
// its vouchers with their rates and amounts, and the posting lines; no logo.
const Descriptor &descriptor_consignatar();
// Where a saved card consignment's print rows come from.
const FuenteDocumento &fuente_consignatar();

} // namespace impresion
