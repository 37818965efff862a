/*
 * Checks fdmcnt's account and centre validation, account names, moves of the working year and
 * period, date composition and hand-typed voucher numbers against the demo company. The fixture
 * replaces fdmcnt->pitido with a counter, so each case can assert how many times a call beeped.
 * Validation results are read together with the texts recorded by `dialogos`: a refused code is
 * expected to show exactly one message and an accepted one none. Period moves are checked both in
 * fdmcnt's fields and in the user's stored row.
 */
#include "accounting/dmcnt.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

namespace {

class DmcntTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Counts beeps rather than sounding them; pitidos is reset at the start of each case
        // below.
        fdmcnt->pitido = [this] { ++pitidos; };
    }
    void sql(const char *texto, const db::Params &params = {}) {
        fdm->Talmera.execute(q(texto), params);
    }
    QString valor(const char *texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(q(texto), params).toString();
    }
    // Inserts a bare voucher header with bound parameters; the voucher-number checks look numbers
    // up in these headers.
    void comprobante(int consec, const char *tipo, const char *prefijo, const char *numero) {
        sql("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero) "
            "values (:c, :t, :p, :n)",
            {{q("c"), consec}, {q("t"), q(tipo)}, {q("p"), q(prefijo)}, {q("n"), q(numero)}});
    }

    int pitidos = 0;
};

// The demo chart answers every code of the server check with its message.
TEST_F(DmcntTest, ValideCuentaMapsEveryErrorOfTheServerCheck) {
    // Worked cases: "110" has a wrong length, "11" is below the lowest level that takes movements,
    // "111005" has auxiliaries, and its auxiliary "11100502" is valid. mensaje nullptr means
    // nothing may be shown.
    struct Caso {
        const char *cuenta;
        bool valida;
        const char *mensaje; // nullptr: none
    } casos[] = {
        {"110505", true, nullptr},
        {"999999", false, "La cuenta especificada no existe."},
        {"110", false, "El código de cuenta está incompleto o demasiado largo."},
        {"11", false, "La cuenta es de nivel inferior al mínimo afectable."},
        {"111005", false, "La cuenta indicada tiene auxiliares definidos."},
        {"11100502", true, nullptr},
        // Longer than the chart's codes: the check's own answer, not a failed call.
        {"110505000000000000001", false, "El código de cuenta está incompleto o demasiado largo."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cuenta);
        dialogos->calls.clear();
        EXPECT_EQ(fdmcnt->valide_cuenta(q(c.cuenta)), c.valida);
        EXPECT_EQ(dialogos->texts(), c.mensaje ? QStringList{q(c.mensaje)} : QStringList{});
    }
}

TEST_F(DmcntTest, ValideCuentaOnAnUnknownErrorIsFalseWithoutMessage) {
    db::Connection admin; // the procedure's owner
    attachCompany(admin);
    // Replaces the server check with one that always answers code 9, which has no message, so the
    // result is false and nothing is shown.
    admin.execute(q("create or alter procedure valide_cuenta_c (cuenta varchar(20)) "
                    "returns (error integer) as begin error = 9; suspend; end"));
    EXPECT_FALSE(fdmcnt->valide_cuenta(q("110505")));
    EXPECT_TRUE(dialogos->calls.empty());
}

TEST_F(DmcntTest, CentresAndAccountNames) {
    // Project 01 with centre 02 exists in the demo; centre 09 does not.
    EXPECT_TRUE(fdmcnt->valide_centro(q("01"), q("02")));
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_FALSE(fdmcnt->valide_centro(q("01"), q("09")));
    EXPECT_EQ(dialogos->texts(), QStringList{q("Proyecto-Centro no encontrado.")});
    // Codes longer than the routine's inputs are unknown codes.
    dialogos->calls.clear();
    EXPECT_FALSE(fdmcnt->valide_centro(q("01"), q("00002")));
    EXPECT_EQ(dialogos->texts(), QStringList{q("Proyecto-Centro no encontrado.")});
    // The server answers the same for any length, written into the statement or bound.
    db::Connection cn;
    attachCompany(cn);
    // 300 zeros, far longer than the procedure's parameters.
    const QString largo(300, QLatin1Char('0'));
    // Each pair is tried once written into the statement and once bound; the answer must be "N"
    // both ways, not an error.
    for (const auto &[proyecto, centro] :
         {std::pair{q("01"), q("00002")}, std::pair{largo, q("02")}, std::pair{q("01"), largo}}) {
        SCOPED_TRACE(proyecto.size() + centro.size());
        EXPECT_EQ(cn.queryValue(q("select ok from existe_centro('%1', '%2')").arg(proyecto, centro))
                      .toString(),
                  q("N"));
        EXPECT_EQ(cn.queryValue(q("select ok from existe_centro(:p, :c)"),
                                {{q("p"), proyecto}, {q("c"), centro}})
                      .toString(),
                  q("N"));
    }
    EXPECT_EQ(fdmcnt->nom_cuenta(q("110505")), q("CAJA GENERAL"));
    // "11050" is no account, so its name is empty, as it is for the over-long code.
    EXPECT_EQ(fdmcnt->nom_cuenta(q("11050")), q(""));
    EXPECT_EQ(fdmcnt->nom_cuenta(q("110505000000000000001")), q(""));
}

// Books that start in March 2020: the periods move forward freely and back down to the first
// month; every move is stored in the user's row.
TEST_F(DmcntTest, PeriodsMoveAroundDecemberAdjustmentsAndTheFirstYear) {
    // Books start in year 2020, month 3.
    sql("update configuracion set conf_valor = '2020' where conf_modulo = 'CONTABILIDAD' "
        "and conf_propiedad = :p",
        {{q("p"), q("AÑO DE INICIO")}});
    sql("update configuracion set conf_valor = '3' where conf_modulo = 'CONTABILIDAD' "
        "and conf_propiedad = 'MES DE INICIO'");
    // Periods are zero-based months: 0 is January, 11 December, 12 "Ajustes" and 13 "Cierre". mas
    // picks mes_mas over mes_menos.
    struct Caso {
        bool mas;
        const char *ano;
        int periodo;
        const char *anoFinal;
        int periodoFinal;
        int pitidos;
    } casos[] = {
        {true, "2024", 10, "2024", 11, 0},
        {true, "2024", 11, "2024", 12, 0}, // December to "Ajustes" of the same year
        {true, "2024", 12, "2025", 0, 0},
        {true, "2024", 13, "2025", 0, 0},
        {false, "2025", 0, "2024", 12, 0}, // January back to "Ajustes" of the year before
        {false, "2024", 12, "2024", 11, 0},
        {false, "2024", 13, "2024", 12, 0},
        {false, "2020", 3, "2020", 2, 0},
        {false, "2020", 2, "2020", 2, 1}, // the first month of the books
        {false, "2020", 0, "2020", 0, 1},
        {false, "2019", 5, "2019", 4, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3")
                         .arg(q(c.mas ? "mas" : "menos"), q(c.ano))
                         .arg(c.periodo)
                         .toStdString());
        pitidos = 0;
        fdmcnt->anocnt = q(c.ano);
        fdmcnt->percnt = c.periodo;
        // Worked example: with March 2020 as the start, period 2 of 2020 is the first month, so
        // moving back from it or from January 2020 stays put with one beep; period 5 of 2019 still
        // moves back to 4 without a beep.
        c.mas ? fdmcnt->mes_mas() : fdmcnt->mes_menos();
        EXPECT_EQ(fdmcnt->anocnt, q(c.anoFinal));
        EXPECT_EQ(fdmcnt->percnt, c.periodoFinal);
        EXPECT_EQ(pitidos, c.pitidos);
        // Each move is also written as user_anocnt and user_percnt of ADMIN.
        EXPECT_EQ(valor("select user_anocnt || '/' || user_percnt from usuario "
                        "where user_cod = 'ADMIN'"),
                  QStringLiteral("%1/%2").arg(q(c.anoFinal)).arg(c.periodoFinal));
    }
    EXPECT_EQ(Tfdmcnt::nombre_periodo[11], q("Diciembre"));
    EXPECT_EQ(Tfdmcnt::nombre_periodo[12], q("Ajustes"));
    EXPECT_EQ(Tfdmcnt::nombre_periodo[13], q("Cierre"));
}

TEST_F(DmcntTest, ComponeFechaKeepsTheDayWithinThePeriod) {
    // fecha is YYYYMMDD with month = period + 1.
    struct Caso {
        const char *ano;
        int periodo;
        int dia;
        const char *fecha;
        int pitidos;
    } casos[] = {
        {"2024", 1, 31, "20240229", 1}, // February of a leap year
        {"2023", 1, 29, "20230228", 1},
        {"2024", 1, 29, "20240229", 0},
        {"2024", 9, 5, "20241005", 0},
        {"2024", 3, 31, "20240430", 1},
        {"2024", 11, 31, "20241231", 0},
        {"2024", 12, 31, "20241331", 0}, // "Ajustes" is month 13 with 31 days
        {"2024", 12, 32, "20241331", 1},
    };
    // Worked example: period 1 is February, so day 31 in 2024 becomes 29 with one beep and day 29
    // in 2023 becomes 28. Period 12 is month 13, which allows up to 31 days.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha);
        pitidos = 0;
        fdmcnt->anocnt = q(c.ano);
        fdmcnt->percnt = c.periodo;
        EXPECT_EQ(fdmcnt->compone_fecha(c.dia), q(c.fecha));
        EXPECT_EQ(pitidos, c.pitidos);
    }
}

TEST_F(DmcntTest, VoucherNumbersTypedByHand) {
    comprobante(40, "NC", "0000", "000005");
    comprobante(41, "NC", "0000", "000006");
    // An empty number finds nothing.
    EXPECT_FALSE(fdmcnt->existe_ComContable(q("NC"), q("0000"), q("")));
    // "5" finds the voucher stored as "000005" and leaves its consecutive, 40, in comprobante_sel.
    EXPECT_TRUE(fdmcnt->existe_ComContable(q("NC"), q("0000"), q("5")));
    EXPECT_EQ(fdmcnt->comprobante_sel, q("40"));
    // The same number under another prefix gives false and clears the selection.
    EXPECT_FALSE(fdmcnt->existe_ComContable(q("NC"), q("CE01"), q("5")));
    EXPECT_EQ(fdmcnt->comprobante_sel, q(""));

    // An in-memory dataset with one six-character text field gives valide_NumComConta a field to
    // rewrite.
    db::ClientDataSet campos(nullptr, q("CCampos"));
    campos.addField(q("NUMERO"), db::Value::Type::Text, 6);
    campos.createDataSet();
    campos.append();
    db::Field &numero = campos.field(q("NUMERO"));

    // The proposal was taken meanwhile: the next free number, stored as the series' next.
    numero.setValue(q("000005"));
    // Worked example: 000005 and 000006 are both taken, so the field becomes 000007 and the
    // series' next number is stored as 000007.
    EXPECT_TRUE(fdmcnt->valide_NumComConta(q("NC"), q("0000"), numero, q("000005")));
    EXPECT_EQ(numero.asString(), q("000007"));
    EXPECT_EQ(valor("select pref_numero from prefijos_conta where tico_cod = 'NC' "
                    "and prco_pref = '0000'"),
              q("000007"));
    EXPECT_TRUE(dialogos->calls.empty());

    // Another number taken: the user is asked whether to consult it.
    dialogos->confirmAnswers = {false, true};
    numero.setValue(q("000006"));
    EXPECT_FALSE(fdmcnt->valide_NumComConta(q("NC"), q("0000"), numero, q("000007")));
    EXPECT_EQ(fdmcnt->comprobante_sel, q(""));
    // Yes to consulting returns true and selects voucher 41, the one numbered 000006.
    EXPECT_TRUE(fdmcnt->valide_NumComConta(q("NC"), q("0000"), numero, q("000007")));
    EXPECT_EQ(fdmcnt->comprobante_sel, q("41"));
    const QString pregunta = q("Comprobante 000006 previamente registrado. Consultar?");
    EXPECT_EQ(dialogos->texts(), QStringList({pregunta, pregunta}));
}

} // namespace
