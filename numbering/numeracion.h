#pragma once

#include "db/currency.h"

#include <QString>

// Helpers of the numbering services of fdm (declared in dm.h, defined in numeracion.cpp).
namespace numeracion {

// The found-document slot of a type on its data module; nullptr for a type without one.
QString *ranura_encontrado(int tipo);
// The id the last existence check of the type found; empty when none.
QString id_encontrado(int tipo);
// Empties the found-document slots of every data module.
void limpiar_encontrados();

// Prefix and number of a document of any known type, as users know it; empty when it is not
// found.
QString numero_a_la_vista(int tipo, int id);

// An amount in Spanish capital words followed by the currency name, the cents as a fraction and
// the closing words: 1250.50 with "PESOS" and "M/CTE" gives
// "UN MIL DOSCIENTOS CINCUENTA PESOS CON 1/50 M/CTE".
QString monto_en_letras(const Currency &monto, const QString &moneda, const QString &final);

} // namespace numeracion
