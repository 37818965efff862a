/*
 * Checks two pure text helpers against fixed tables. The first writes a currency amount in Spanish
 * words, followed by a unit name and a closing tag. The others are two padders that left-fill a
 * document number with zeros to six or to three characters. Each table row is run through the
 * helper and compared, and the row's input is streamed into the failure message so a broken row
 * names itself. No database, dialog or window is involved.
 */
#include "dm.h"
#include "numbering/numeracion.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The parsed value is dereferenced directly, so every amount in the tables must be text the parser
// accepts.
Currency monto(const char *texto) {
    return *Currency::parse(q(texto));
}

// The expected texts fix the layout: words, unit, then either two spaces or " CON 1/" with the
// rounded cents, then the tag. An amount under one unit has no words at all, so "0.75" gives
// "PESOS CON 1/75 M/CTE".
TEST(NumeroALetras, WorkedExamplesAndEdges) {
    struct Case {
        const char *monto;
        const char *texto;
    } cases[] = {
        {"1", "UN PESOS  M/CTE"},
        {"16", "DIECISEIS PESOS  M/CTE"},
        {"20", "VEINTE PESOS  M/CTE"},
        {"21", "VEINTIUN PESOS  M/CTE"},
        {"31", "TREINTA Y UN PESOS  M/CTE"},
        {"100", "CIEN PESOS  M/CTE"},
        {"115", "CIENTO QUINCE PESOS  M/CTE"},
        {"1000", "UN MIL PESOS  M/CTE"},
        {"1250.50", "UN MIL DOSCIENTOS CINCUENTA PESOS CON 1/50 M/CTE"},
        {"1000000", "UN MILLON PESOS  M/CTE"},
        {"21000000", "VEINTIUN MILLONES PESOS  M/CTE"},
        {"0.75", "PESOS CON 1/75 M/CTE"},
        {"0", "PESOS  M/CTE"},
        {"0.05", "PESOS CON 1/5 M/CTE"},
        {"200000", "DOSCIENTOS MIL PESOS  M/CTE"},
        {"1100", "UN MIL CIEN PESOS  M/CTE"},
        {"101", "CIENTO UN PESOS  M/CTE"},
        {"1000001", "UN MILLON UN PESOS  M/CTE"},
        {"26", "VEINTISEIS PESOS  M/CTE"},
        {"17", "DIECISIETE PESOS  M/CTE"},
        {"12", "DOCE PESOS  M/CTE"},
        {"1500000000", "UN MIL QUINIENTOS MILLONES PESOS  M/CTE"},
        // A zero millions group still reads as millions.
        {"2000000000", "DOS MIL MILLONES PESOS  M/CTE"},
        {"1001000000", "UN MIL UN MILLONES PESOS  M/CTE"},
        {"999999999999.99",
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA "
         "Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS CON 1/99 M/CTE"},
        // Cents round half to even; a fraction that rounds to 100 cents is a whole unit.
        {"0.125", "PESOS CON 1/12 M/CTE"},
        {"0.135", "PESOS CON 1/14 M/CTE"},
        {"0.995", "UN PESOS  M/CTE"},
        {"999.9999", "UN MIL PESOS  M/CTE"},
        // Beyond the routine's old range: million millions and negative amounts.
        {"1000000000000", "UN BILLON PESOS  M/CTE"},
        {"2500000000000", "DOS BILLONES QUINIENTOS MIL MILLONES PESOS  M/CTE"},
        {"-1250.50", "MENOS UN MIL DOSCIENTOS CINCUENTA PESOS CON 1/50 M/CTE"},
        {"-0.001", "PESOS  M/CTE"},
    };
    // The amount is streamed after each comparison so a failing row is identified by its input.
    for (const Case &c : cases)
        EXPECT_EQ(numeracion::monto_en_letras(monto(c.monto), q("PESOS"), q("M/CTE")), q(c.texto))
            << c.monto;
    // The most negative amount a Currency holds.
    EXPECT_EQ(numeracion::monto_en_letras(Currency::fromRaw(std::numeric_limits<int64_t>::min()),
                                          q("PESOS"), q("M/CTE")),
              q("MENOS NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL DOSCIENTOS "
                "TRES MILLONES SEISCIENTOS OCHENTA Y CINCO MIL CUATROCIENTOS SETENTA Y SIETE PESOS "
                "CON 1/58 M/CTE"));
}

// A number already at least the target width comes back unchanged, so "1234567" stays seven
// characters under both padders. Letters are padded like digits, as in "A1".
TEST(CompleteNumero, PadsShortNumbersOnly) {
    struct Case {
        const char *numero, *seis, *tres;
    } cases[] = {
        {"", "000000", "000"},
        {"7", "000007", "007"},
        {"15", "000015", "015"},
        {"123", "000123", "123"},
        {"12345", "012345", "12345"},
        {"123456", "123456", "123456"},
        {"1234567", "1234567", "1234567"},
        {"A1", "0000A1", "0A1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Tfdm::complete_numero(q(c.numero)), q(c.seis)) << c.numero;
        EXPECT_EQ(Tfdm::complete_numero3(q(c.numero)), q(c.tres)) << c.numero;
    }
}

} // namespace
