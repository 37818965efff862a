#include "receivables/calculoanticipo.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

Currency c(const char *texto) {
    return *Currency::parse(QString::fromLatin1(texto));
}

struct Caso {
    const char *nombre;
    const char *base;
    const char *iva, *rtfte, *rtiva, *rtica, *dto; // percentages; ICA per thousand
    std::optional<int> multiplo;
    // Expected amounts: VAT, withholding, VAT withholding, ICA, discount, "Total", "Neto:".
    const char *eIva, *eRtfte, *eRtiva, *eRtica, *eDto, *eTotal, *eNeto;
};

void PrintTo(const Caso &caso, std::ostream *os) {
    *os << caso.nombre;
}

class CalculoAnticipoTest : public testing::TestWithParam<Caso> {};

TEST_P(CalculoAnticipoTest, AmountsAndTotalsAsStored) {
    const Caso &k = GetParam();
    const MontosAnticipo m = calcule_anticipo(
        c(k.base), {c(k.iva), c(k.rtfte), c(k.rtiva), c(k.rtica), c(k.dto)}, k.multiplo);
    EXPECT_EQ(m.iva, c(k.eIva));
    EXPECT_EQ(m.rtfte, c(k.eRtfte));
    EXPECT_EQ(m.rtiva, c(k.eRtiva));
    EXPECT_EQ(m.rtica, c(k.eRtica));
    EXPECT_EQ(m.dto, c(k.eDto));
    EXPECT_EQ(m.total, c(k.eTotal));
    EXPECT_EQ(m.neto, c(k.eNeto));
    // Whatever the rounding, the totals are the sums of the parts shown beside them.
    EXPECT_EQ(m.total, m.base + m.iva);
    EXPECT_EQ(m.neto, m.total - m.rtfte - m.rtiva - m.rtica);
    for (Currency parte : {m.iva, m.rtfte, m.rtiva, m.rtica, m.dto, m.total, m.neto})
        EXPECT_EQ(parte, parte.rounded(2)) << "kept at more than two decimals";
}

const Caso casos[] = {
    // The customer example: every amount at cents.
    {"cliente_1000", "1000.00", "19", "2.5", "15", "6.9", "0", std::nullopt, "190.00", "25.00",
     "28.50", "6.90", "0", "1190.00", "1129.60"},
    // Four decimals would show 1.9975 and a "Neto:" the stored figures do not add up to.
    {"cliente_a_centavos", "10.51", "19", "2.5", "11", "4.14", "1", std::nullopt, "2.00", "0.26",
     "0.22", "0.04", "0.11", "12.51", "11.99"},
    // The VAT withholding is taken on the VAT as stored: 50% of 1.99 is 0.995 -> 1.00, where
    // 50% of 1.9893 would give 0.99.
    {"cliente_reteiva_sobre_iva_guardado", "10.47", "19", "0", "50", "0", "0", std::nullopt, "1.99",
     "0", "1.00", "0", "0", "12.46", "11.46"},
    // Negative amounts round symmetrically.
    {"cliente_negativo", "-10.51", "19", "0", "0", "0", "0", std::nullopt, "-2.00", "0", "0", "0",
     "0", "-12.51", "-12.51"},
    // Supplier, n = 2: 234.46 goes to 200; the total is the amount plus that VAT.
    {"proveedor_centenas", "1234.00", "19", "0", "0", "0", "0", 2, "200.00", "0", "0", "0", "0",
     "1434.00", "1434.00"},
    // Supplier, n = 0: 1.05 to units; 2.50 is a half and goes to the even 2.
    {"proveedor_unidades", "10.50", "0", "10", "0", "0", "0", 0, "0", "1.00", "0", "0", "0",
     "10.50", "9.50"},
    {"proveedor_media_al_par", "12.50", "0", "20", "0", "0", "0", 0, "0", "2.00", "0", "0", "0",
     "12.50", "10.50"},
    {"proveedor_media_al_par_arriba", "17.50", "0", "20", "0", "0", "0", 0, "0", "4.00", "0", "0",
     "0", "17.50", "13.50"},
    // n = -2: cents, halves to even (0.125 -> 0.12, 0.135 -> 0.14).
    {"proveedor_centavos", "1.25", "10", "0", "0", "0", "0", -2, "0.12", "0", "0", "0", "0", "1.37",
     "1.37"},
    {"proveedor_centavos_arriba", "1.35", "10", "0", "0", "0", "0", -2, "0.14", "0", "0", "0", "0",
     "1.49", "1.49"},
    // The VAT withholding and the ICA (per thousand) round by the same rule.
    {"proveedor_decenas", "1000.00", "19", "2.5", "15", "6.9", "0", 1, "190.00", "20.00", "30.00",
     "10.00", "0", "1190.00", "1130.00"},
    // A missing setting reads as 0: units.
    {"proveedor_sin_parametro", "1000.00", "19", "2.5", "15", "6.9", "3", 0, "190.00", "25.00",
     "28.00", "7.00", "30.00", "1190.00", "1130.00"},
};

INSTANTIATE_TEST_SUITE_P(Casos, CalculoAnticipoTest, testing::ValuesIn(casos),
                         [](const auto &info) { return std::string(info.param.nombre); });

} // namespace
