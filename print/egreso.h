#pragma once

#include "lecturadocumento.h"

namespace impresion {

// The data names of the disbursement: the receipt's document and posting names, the supplier's
// number of each paid document, the bank's columns on the payment lines and the header totals
// that add up a section's column (completed by totalice_egreso).
const Descriptor &descriptor_egreso();
// Where a saved disbursement's print rows come from.
const FuenteDocumento &fuente_egreso();
// Header columns summed from the sections: TOTALANTERDOC, TOTALSALDODOC (document lines),
// TOTALMONTOPAGO (payment lines) and the totals per payment form TOTALFORMA1 to TOTALFORMA4, which
// every payment row carries alike.
void totalice_egreso(DatosDocumento &datos);

// The format a disbursement prints on: F10 (alterna) the type's "0000"; a disbursement paid from
// the bank, when the company prints those on the cheque's format, the cheque type 72 with the
// bank series' prefix; otherwise its own type and prefix.
void elija_formato_egreso(Solicitud &solicitud, bool alterna, bool formato_cheque);

} // namespace impresion
