// The amounts of a card consignment against figures worked out by hand
// (docs/consignacion_tarjetas.md).
#include "cash/montosconsignacion.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace montos_consignacion;

namespace {

// Every literal passed here is a valid amount, so the parsed result is dereferenced without a
// check.
Currency c(const char *texto) {
    return *Currency::parse(QString::fromLatin1(texto));
}

// One row of the rounding table. The divisor is 100 for a percent rate and 1000 for a per-thousand
// rate, and caso is streamed on failure to name the row.
struct Parte {
    const char *caso, *base, *tasa;
    int divisor;
    const char *esperado;
};

} // namespace

// Worked: 1,020 x 2.5 / 100 = 25.5 rounds up to the even 26, while 1,060 x 2.5 / 100 = 26.5 rounds
// down to the even 26. Only an exact half goes to the even unit; anything above or below goes to
// the nearest.
TEST(MontosConsignacion, EachPartGoesToTheNearestUnitHalvesToTheEvenOne) {
    const Parte casos[] = {
        {"3 % of 100,000", "100000", "3", 100, "3000"},
        {"2.5 % of 1,020: 25.5 up to the even 26", "1020", "2.5", 100, "26"},
        {"2.5 % of 1,000", "1000", "2.5", 100, "25"},
        {"2.5 % of 1,060: 26.5 down to the even 26", "1060", "2.5", 100, "26"},
        {"9.66 per thousand of 100,000", "100000", "9.66", 1000, "966"},
        {"4.14 per thousand of 1,020: 4.2228", "1020", "4.14", 1000, "4"},
        {"just above a half is not a half: 25.5005", "1020.02", "2.5", 100, "26"},
        {"just below a half: 25.4995", "1019.98", "2.5", 100, "25"},
        {"a fraction of a cent past the half: 0.50004", "20.0016", "2.5", 100, "1"},
        {"a rate with four decimals: 100,000 x 1.2345 % = 1,234.5", "100000", "1.2345", 100,
         "1234"},
        {"no rate", "55000", "0", 100, "0"},
        {"a negative half goes to the even unit too: -25.5", "-1020", "2.5", 100, "-26"},
        {"-26.5 to -26", "-1060", "2.5", 100, "-26"},
    };
    for (const Parte &p : casos)
        EXPECT_EQ(parte_redondeada(c(p.base), c(p.tasa), p.divisor), c(p.esperado)) << p.caso;
}

// The expected figures show the Tasas order: commission, at source, VAT withholding, local tax.
// The VAT withholding rate works on the VAT alone, so 15 % of 19,000 = 2,850, and with no VAT it
// gives 0.
TEST(MontosConsignacion, ThePartsOfAVoucherTakeItsVatOutOfTheBaseOnce) {
    struct Caso {
        const char *caso, *monto, *iva;
        Tasas tasas;
        Deducciones esperadas;
    } casos[] = {
        {"no VAT: the whole voucher is the base",
         "100000",
         "0",
         {c("3"), c("1.5"), c("15"), c("9.66")},
         {c("3000"), c("1500"), c("0"), c("966")}},
        {"119,000 with 19,000 of VAT: rates on 100,000, VAT withholding on 19,000",
         "119000",
         "19000",
         {c("3"), c("1.5"), c("15"), c("9.66")},
         {c("3000"), c("1500"), c("2850"), c("966")}},
        {"1,020 at 2.5 %",
         "1020",
         "0",
         {c("2.5"), c("1.5"), c("15"), c("4.14")},
         {c("26"), c("15"), c("0"), c("4")}},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(deducciones(c(k.monto), c(k.iva), k.tasas), k.esperadas) << k.caso;
}

// Totals run base, VAT, commission, at source, VAT withholding, local tax, credited. The credited
// figure is 170,020 - 4,276 - 2,265 - 2,850 - 1,177 = 159,452.
TEST(MontosConsignacion, TheHeaderCreditsTheVouchersLessTheDeductions) {
    const Tasas visa{c("3"), c("1.5"), c("15"), c("9.66")};
    const Tasas master{c("2.5"), c("1.5"), c("15"), c("4.14")};
    std::vector<Linea> lineas;
    // Each line carries its amount, its VAT and the deductions worked out from those two, as a
    // saved line would.
    for (auto [monto, iva, tasas] :
         {std::tuple{"119000", "19000", visa}, std::tuple{"50000", "0", master},
          std::tuple{"1020", "0", master}})
        lineas.push_back({c(monto), c(iva), deducciones(c(monto), c(iva), tasas)});
    // By hand: vouchers 170,020 of which 19,000 VAT; commissions 3,000 + 1,250 + 26; at source
    // 1,500 + 750 + 15; VAT withholding 2,850; local tax 966 + 207 + 4.
    const Totales esperados{c("151020"), c("19000"), c("4276"),  c("2265"),
                            c("2850"),   c("1177"),  c("159452")};
    EXPECT_EQ(totalice(lineas), esperados);
    // No lines give the value-initialised Totales.
    EXPECT_EQ(totalice({}), Totales{});
}

TEST(MontosConsignacion, AResultBeyondTheMoneyRangeIsRefused) {
    // The raw maximum times a rate of 100 with divisor 1 cannot fit the 64-bit range, so an
    // overflow_error is expected rather than a wrapped amount.
    EXPECT_THROW(parte_redondeada(Currency::fromRaw(INT64_MAX), c("100"), 1), std::overflow_error);
}
