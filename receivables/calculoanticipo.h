#pragma once

#include "db/currency.h"

#include <optional>

// The percentages an advance is typed with. ICA is a rate per thousand.
struct PorcentajesAnticipo {
    Currency iva, rtfte, rtiva, rtica, dto;
};

// The amounts an advance stores (two decimals) and the two totals it shows: "Total" is the
// amount plus VAT, "Neto:" that minus the three withholdings, both sums of the stored parts.
struct MontosAnticipo {
    Currency base, iva, rtfte, rtiva, rtica, dto;
    Currency total, neto;
};

// Every amount is computed once from the exact product and rounded once to what the column
// keeps: cents, half away from zero, as the server stores a DECIMAL(15,2). With `multiplo` n
// (supplier advances) the computed amounts go to a multiple of 10^n instead, halves to even
// (n = 0 units, n = 2 hundreds, n = -2 cents); an n finer than cents still stores cents. The
// VAT withholding is taken on the VAT amount as stored; the totals add the rounded parts, so
// they always agree with them. The amount itself is kept as typed, at cents.
MontosAnticipo calcule_anticipo(Currency base, const PorcentajesAnticipo &porcentajes,
                                std::optional<int> multiplo = std::nullopt);
