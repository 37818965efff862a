/*
 * Computes what a card consignment deducts from each voucher and sums the lines into the header's
 * amounts. Every deduction goes through parte_redondeada, which multiplies in 128-bit integers and
 * rounds once to whole currency units. The header totals add up the deductions already rounded per
 * line, so they always equal the sum of the lines.
 */
#include "montosconsignacion.h"

#include <limits>
#include <stdexcept>

namespace montos_consignacion {

// Example: base 1,234,567 at 2.5% gives raw values 12,345,670,000 × 25,000 over 10^10, which is
// 30,864 remainder 1,750,000,000. Twice the remainder is below the divisor, so the result is
// 30,864.
Currency parte_redondeada(Currency base, Currency tasa, int divisor) {
    // Both carry four decimals: the exact product is in 10^-8 units.
    const __int128 numerador = __int128(base.raw()) * tasa.raw();
    const __int128 denominador = __int128(Currency::Scale) * Currency::Scale * divisor;
    // Signs are set aside so the division and remainder work on magnitudes, and rounding is
    // symmetric: -1.5 goes to -2, as 1.5 goes to 2.
    const bool negativo = (numerador < 0) != (denominador < 0);
    const __int128 n = numerador < 0 ? -numerador : numerador;
    const __int128 d = denominador < 0 ? -denominador : denominador;
    __int128 unidades = n / d;
    const __int128 resto = n % d;
    // A tie goes up only from an odd quotient. Base 3 at 50% is 1.5 and becomes 2, while base 1 at
    // 50% is 0.5 and becomes 0.
    if (2 * resto > d || (2 * resto == d && unidades % 2 != 0))
        ++unidades;
    if (negativo)
        unidades = -unidades;
    // The whole units are scaled back by Scale, so they must stay within int64 max / Scale.
    const __int128 limite = std::numeric_limits<int64_t>::max() / Currency::Scale;
    if (unidades > limite || unidades < -limite)
        throw std::overflow_error(Currency::OverflowMessage);
    return Currency::fromRaw(int64_t(unidades) * Currency::Scale);
}

Currency base_gravable(Currency monto, Currency iva) {
    return monto - iva;
}

Currency comision(Currency monto, Currency iva, Currency tasa) {
    return parte_redondeada(base_gravable(monto, iva), tasa, 100);
}

Currency retefuente(Currency monto, Currency iva, Currency tasa) {
    return parte_redondeada(base_gravable(monto, iva), tasa, 100);
}

Currency reteiva(Currency iva, Currency tasa) {
    return parte_redondeada(iva, tasa, 100);
}

// Per thousand, so the divisor is 1000 rather than 100.
Currency reteica(Currency monto, Currency iva, Currency tasa_por_mil) {
    return parte_redondeada(base_gravable(monto, iva), tasa_por_mil, 1000);
}

Deducciones deducciones(Currency monto, Currency iva, const Tasas &tasas) {
    return {comision(monto, iva, tasas.comision), retefuente(monto, iva, tasas.retefuente),
            reteiva(iva, tasas.reteiva), reteica(monto, iva, tasas.reteica)};
}

Totales totalice(const std::vector<Linea> &lineas) {
    Totales t;
    Currency montos;
    for (const Linea &l : lineas) {
        montos += l.monto;
        t.iva += l.iva;
        t.comision += l.deducciones.comision;
        t.retefuente += l.deducciones.retefuente;
        t.reteiva += l.deducciones.reteiva;
        t.reteica += l.deducciones.reteica;
    }
    // The base is taken from the summed amounts, so the VAT is subtracted once and added back once
    // in abonado.
    t.base = montos - t.iva;
    t.abonado = t.base - t.comision - t.retefuente - t.reteiva - t.reteica + t.iva;
    return t;
}

} // namespace montos_consignacion
