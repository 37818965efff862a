#pragma once

#include "db/currency.h"

#include <vector>

// The amounts of a card consignment. A voucher's amount (CTJD_BASE) is what the card holder paid,
// VAT included; its VAT (CTJD_IVA) is part of it. The commission and the withholdings at source
// and of local tax are taken on the amount less its VAT, the VAT withholding on the VAT, each to
// the nearest whole currency unit with halves going to the even unit. The bank credits the
// vouchers less the commission and the three withholdings: the VAT is taken out of the base
// once, for the rates, and is still part of what is credited. docs/consignacion_tarjetas.md has
// the formula with a worked example.
namespace montos_consignacion {

// base x tasa / divisor to the nearest whole unit, halves to the even one, computed exactly
// (no rounding before that one). Throws std::overflow_error when the result does not fit.
Currency parte_redondeada(Currency base, Currency tasa, int divisor);

// A card's rates: commission, withholding at source and VAT withholding in percent, local-tax
// withholding per thousand.
struct Tasas {
    Currency comision, retefuente, reteiva, reteica;
};

struct Deducciones {
    Currency comision, retefuente, reteiva, reteica;
    Currency total() const { return comision + retefuente + reteiva + reteica; }
    bool operator==(const Deducciones &) const = default;
};

// What one voucher of `monto` (VAT `iva` included) loses at the card's rates.
Currency base_gravable(Currency monto, Currency iva);
Currency comision(Currency monto, Currency iva, Currency tasa);
Currency retefuente(Currency monto, Currency iva, Currency tasa);
Currency reteiva(Currency iva, Currency tasa);
Currency reteica(Currency monto, Currency iva, Currency tasa_por_mil);
Deducciones deducciones(Currency monto, Currency iva, const Tasas &tasas);

struct Linea {
    Currency monto, iva;
    Deducciones deducciones;
};

// The header: "Base:" (the vouchers less their VAT), "(+) I.V.A.:", the four sums and "Total
// abonado:" = base - deductions + VAT, which is the vouchers less the deductions.
struct Totales {
    Currency base, iva, comision, retefuente, reteiva, reteica, abonado;
    bool operator==(const Totales &) const = default;
};
Totales totalice(const std::vector<Linea> &lineas);

} // namespace montos_consignacion
