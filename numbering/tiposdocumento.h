#pragma once

#include <span>

namespace numeracion {

// Where the documents of one type live: the only identifiers the numbering services splice into
// statement text. Every value (prefix, number, id, type) is bound.
struct TipoDocumento {
    int codigo; // TIDO_COD
    const char *tabla;
    const char *columnaId;
    const char *columnaNumero;
    const char *columnaPrefijo;
    bool filtraTipo;  // the table holds several types: TIDO_COD = type is added
    bool existencia;  // checked by existe_numero (bank documents are not)
    bool numeroPorId; // read back by num_documento and numero_documento
};

// Every document type the program knows, in code order.
std::span<const TipoDocumento> tiposDocumento();
// The entry of a type; nullptr for a code outside the table (bank series 71 to 76 included).
const TipoDocumento *tipoDocumento(int codigo);

} // namespace numeracion
