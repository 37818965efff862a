#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The section of an exchange's received documents (its print calls them cash lines); the
// documents given up are its payment lines (kSeccionPagos).
inline const QString kSeccionCambio = QStringLiteral("CAJA");

// The data names of the document exchange: its register, the documents received ("CAJA ...")
// and given up ("PAGO ..."), the remarks; no logo.
const Descriptor &descriptor_cambdocu();
// Where a saved exchange's print rows come from.
const FuenteDocumento &fuente_cambdocu();

} // namespace impresion
