#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The data names of the provisional receipt: the cash receipt's, without the change given back,
// the line totals and the posting lines (a provisional receipt is not posted).
const Descriptor &descriptor_reciprov();
// Where a saved provisional receipt's print rows come from.
const FuenteDocumento &fuente_reciprov();

} // namespace impresion
