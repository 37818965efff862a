#include "calculoanticipo.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

// base × porcentaje ÷ divisor, rounded once to a multiple of `paso` ten-thousandths.
Currency parte(Currency base, Currency porcentaje, int64_t divisor, int64_t paso, bool par) {
    // Both operands are ten-thousandths: their product has eight decimals; the result wants four.
    const __int128 numerador = __int128(base.raw()) * porcentaje.raw();
    const __int128 denominador = __int128(Currency::Scale) * divisor * paso;
    const bool negativo = numerador < 0;
    const __int128 magnitud = negativo ? -numerador : numerador;
    __int128 cociente = magnitud / denominador;
    const __int128 resto = magnitud % denominador;
    if (resto * 2 > denominador || (resto * 2 == denominador && (!par || cociente % 2 == 1)))
        ++cociente;
    const __int128 ticks = cociente * paso;
    if (ticks > INT64_MAX)
        throw std::overflow_error(Currency::OverflowMessage);
    const Currency r = Currency::fromRaw(int64_t(ticks));
    return negativo ? -r : r;
}

} // namespace

MontosAnticipo calcule_anticipo(Currency base, const PorcentajesAnticipo &p,
                                std::optional<int> multiplo) {
    // Cents are what the columns keep; a multiple of ten to a larger power when asked.
    int64_t paso = 100;
    if (multiplo)
        for (int i = -2; i < std::min(*multiplo, 14); ++i)
            paso *= 10;
    const bool par = multiplo.has_value();
    MontosAnticipo m;
    m.base = base.rounded(2);
    m.iva = parte(m.base, p.iva, 100, paso, par);
    m.rtfte = parte(m.base, p.rtfte, 100, paso, par);
    m.rtiva = parte(m.iva, p.rtiva, 100, paso, par);
    m.rtica = parte(m.base, p.rtica, 1000, paso, par);
    m.dto = parte(m.base, p.dto, 100, paso, par);
    m.total = m.base + m.iva;
    m.neto = m.total - m.rtfte - m.rtiva - m.rtica;
    return m;
}
