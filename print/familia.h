#pragma once

#include "lecturadocumento.h"

#include <vector>

namespace impresion {

// The members of the family of printed documents that this program reads and prints, by type.
const std::vector<const FuenteDocumento *> &familia();
// The member of a document type; nullptr when the type has none.
const FuenteDocumento *miembro(int tipo);

} // namespace impresion
