#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The section of a transfer's lines (cash and payment documents moved).
inline const QString kSeccionTraslado = QStringLiteral("CAJA");

// The data names of the transfer between registers: both registers, its lines ("CAJA ..."),
// the total moved and the posting lines; no logo.
const Descriptor &descriptor_traslado();
// Where a saved transfer's print rows come from.
const FuenteDocumento &fuente_traslado();

} // namespace impresion
