/*
 * Checks the monthly balances kept by the database as vouchers are inserted, edited, redated,
 * deleted, saved from two connections at once or rebuilt by recalcule_saldos_cuenta, and the rows
 * impr_comprobante prints. movimiento builds two vouchers through comprobante and linea in one
 * transaction. cuenta, tercero and centro read the balance procedures through saldo, and recorrido
 * sums the lines directly as an independent reference. Where the company data may already carry
 * movement on an account, the expected values are deltas over a balance captured before movimiento
 * runs.
 */
#include "db/currency.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

// The monthly balances the ledger keeps per account, third party and cost centre, as
// saldo_cuenta_mes, saldo_tercero_mes and saldo_centro_mes give them, and the printable rows of
// a voucher (impr_comprobante).
namespace {

// The third party on the customer-account lines of both vouchers; tercero balances are checked for
// it and, as a contrast, for a NIT with no lines.
const char *const kCliente = "890200756";

class SaldosCuentaTest : public ModulosConectadosTest {
protected:
    // Runs a statement on the company connection; the edits in the second test go through here,
    // and the balance reads after each call must already see its effect.
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // A voucher of type NC dated `fecha` ("yyyymmdd"); its lines follow with linea().
    static void comprobante(db::Transaction &tr, int consec, const char *fecha) {
        // The voucher number is the consecutive padded to six digits, so 9002 becomes "009002", as
        // the printed header later shows.
        tr.execute(q("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                     "enco_numero, enco_fecha) values (:c, 'NC', '0000', :n, :f)"),
                   {{q("c"), consec},
                    {q("n"), QString::number(consec).rightJustified(6, QLatin1Char('0'))},
                    {q("f"), q(fecha)}});
    }
    static void linea(db::Transaction &tr, int consec, int item, const char *cuenta,
                      const char *tercero, const char *proyecto, const char *centro,
                      const char *debito, const char *credito) {
        // A null third party, project or centre becomes an empty db::Value, so the line carries no
        // value in that column rather than an empty string.
        tr.execute(q("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                     "terc_nit, proy_cod, cent_cod, code_debito, code_credito) values (:c, :i, "
                     ":cuenta, :t, :p, :s, :d, :k)"),
                   {{q("c"), consec},
                    {q("i"), item},
                    {q("cuenta"), q(cuenta)},
                    {q("t"), tercero ? db::Value(q(tercero)) : db::Value()},
                    {q("p"), proyecto ? db::Value(q(proyecto)) : db::Value()},
                    {q("s"), centro ? db::Value(q(centro)) : db::Value()},
                    {q("d"), money(debito)},
                    {q("k"), money(credito)}});
    }
    // Two months of movement: January and February 2030.
    void movimiento() {
        // Both vouchers commit together and each one balances: 9001 has 1000 on each side, and
        // 9002 has debits of 300 + 200 + 250.50 and credits of 500 + 250.50, both 750.50.
        db::Transaction tr(fdm->Talmera);
        comprobante(tr, 9001, "20300115");
        linea(tr, 9001, 1, "110505", nullptr, nullptr, nullptr, "1000", "0");
        linea(tr, 9001, 2, "130505", kCliente, nullptr, nullptr, "0", "1000");
        comprobante(tr, 9002, "20300220");
        // Project 01 splits one expense account over centres 01 and 02 (300 and 200), which the
        // centre balances must keep apart while the account sums them to 500.
        linea(tr, 9002, 1, "513530", nullptr, "01", "01", "300", "0");
        linea(tr, 9002, 2, "513530", nullptr, "01", "02", "200", "0");
        linea(tr, 9002, 3, "110505", nullptr, nullptr, nullptr, "0", "500");
        // The customer pays 250.50 into cash in February, so the customer account moves by +250.50
        // and cash by -250.50 in the same voucher.
        linea(tr, 9002, 4, "130505", kCliente, nullptr, nullptr, "250.50", "0");
        linea(tr, 9002, 5, "110505", nullptr, nullptr, nullptr, "0", "250.50");
        tr.commit();
    }
    // The first column of a balance procedure, as the voucher editor reads it.
    Currency saldo(const QString &procedimiento, const db::Params &params) {
        // The procedure call is appended to "select saldo from", so any procedure passed here must
        // be selectable and return a saldo column; only the first row's value is read.
        return fdm->Talmera.queryValue(q("select saldo from ") + procedimiento, params)
            .toCurrency();
    }
    // With soloMes "N" the result is the balance accumulated through the month; with "S" it is
    // that month's movement alone, as the February cases below show.
    Currency cuenta(const char *c, int ano, int mes, const char *soloMes = "N") {
        return saldo(q("saldo_cuenta_mes(:c, :a, :m, :s)"),
                     {{q("c"), q(c)}, {q("a"), ano}, {q("m"), mes}, {q("s"), q(soloMes)}});
    }
    Currency tercero(const char *c, const char *t, int ano, int mes, const char *soloMes = "N") {
        return saldo(
            q("saldo_tercero_mes(:c, :t, :a, :m, :s)"),
            {{q("c"), q(c)}, {q("t"), q(t)}, {q("a"), ano}, {q("m"), mes}, {q("s"), q(soloMes)}});
    }
    Currency centro(const char *c, const char *p, const char *s, int ano, int mes,
                    const char *soloMes = "N") {
        return saldo(q("saldo_centro_mes(:c, :p, :x, :a, :m, :s)"), {{q("c"), q(c)},
                                                                     {q("p"), q(p)},
                                                                     {q("x"), q(s)},
                                                                     {q("a"), ano},
                                                                     {q("m"), mes},
                                                                     {q("s"), q(soloMes)}});
    }
    // The same balance summed from the lines, to compare with the kept one.
    Currency recorrido(const char *c, int ano, int mes) {
        // The period filter compares the first six characters of the "yyyymmdd" date with the text
        // of ano * 100 + mes, e.g. 2030 and 2 give "203002"; both are six digits, so the text
        // order matches the date order and every earlier month is included.
        return fdm->Talmera
            .queryValue(q("select coalesce(sum(d.code_debito - d.code_credito), 0) from "
                          "comprobante_detalle d join comprobante_encabezado e on e.enco_consec "
                          "= d.enco_consec where d.cuen_cod = :c and left(e.enco_fecha, 6) <= "
                          ":p"),
                        {{q("c"), q(c)}, {q("p"), QString::number(ano * 100 + mes)}})
            .toCurrency();
    }
};

TEST_F(SaldosCuentaTest, BalancesByAccountThirdPartyAndCentrePerMonth) {
    // Cash and customer balances are read before the vouchers exist, so the cases can state the
    // effect of movimiento alone on top of whatever the company already holds.
    const Currency caja = cuenta("110505", 2030, 2), clientes = cuenta("130505", 2030, 2);
    movimiento();
    struct Caso {
        const char *nombre;
        Currency obtenido, esperado;
    };
    // The array is built after movimiento, so each obtained value is read with both vouchers
    // already committed.
    const Caso casos[] = {
        {"cash up to January", cuenta("110505", 2030, 1), caja + money("1000")},
        {"cash up to February", cuenta("110505", 2030, 2), caja + money("249.50")},
        {"cash in February only", cuenta("110505", 2030, 2, "S"), money("-750.50")},
        {"cash up to December 2029", cuenta("110505", 2029, 12), caja},
        {"customers up to February", cuenta("130505", 2030, 2), clientes - money("749.50")},
        {"the customer up to January", tercero("130505", kCliente, 2030, 1), money("-1000")},
        {"the customer in February", tercero("130505", kCliente, 2030, 2, "S"), money("250.50")},
        {"another customer", tercero("130505", "800100200", 2030, 2), Currency()},
        {"centre 01/01", centro("513530", "01", "01", 2030, 2), money("300")},
        {"centre 01/02", centro("513530", "01", "02", 2030, 2), money("200")},
        {"centre 01/02 in January", centro("513530", "01", "02", 2030, 1), Currency()},
        {"the expense account", cuenta("513530", 2030, 3), money("500")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(c.obtenido, c.esperado);
    }
    // The kept balance must equal the sum of the lines themselves through the same month.
    EXPECT_EQ(cuenta("110505", 2030, 2), recorrido("110505", 2030, 2));
}

// Changing a line, the date of a voucher or deleting it (its lines go by cascade) moves the
// balances with it.
TEST_F(SaldosCuentaTest, EditsDatesAndDeletesMoveTheBalances) {
    movimiento();
    // Moving the 300 line to centre 02 must take it out of centre 01 entirely, leaving 300 + 200 =
    // 500 in centre 02.
    sql(q("update comprobante_detalle set cent_cod = '02' where enco_consec = 9002 and "
          "code_item = 1"));
    EXPECT_EQ(centro("513530", "01", "01", 2030, 2), Currency());
    EXPECT_EQ(centro("513530", "01", "02", 2030, 2), money("500"));
    // Raising that line to 350 makes the account 350 + 200 = 550 for February.
    sql(q("update comprobante_detalle set code_debito = 350 where enco_consec = 9002 and "
          "code_item = 1"));
    EXPECT_EQ(cuenta("513530", 2030, 2), money("550"));

    // Redating voucher 9002 to March must move all its lines: February falls to nothing for the
    // expense account, and March alone shows 550 and the customer's 250.50.
    sql(q("update comprobante_encabezado set enco_fecha = '20300305' where enco_consec = 9002"));
    EXPECT_EQ(cuenta("513530", 2030, 2), Currency());
    EXPECT_EQ(cuenta("513530", 2030, 3, "S"), money("550"));
    EXPECT_EQ(tercero("130505", kCliente, 2030, 3, "S"), money("250.50"));

    const Currency caja = cuenta("110505", 2030, 3);
    // Deleting the header removes its lines too, and cash recovers the 500 + 250.50 = 750.50 that
    // 9002 had credited.
    sql(q("delete from comprobante_encabezado where enco_consec = 9002"));
    EXPECT_EQ(cuenta("513530", 2030, 3), Currency());
    EXPECT_EQ(centro("513530", "01", "02", 2030, 3), Currency());
    EXPECT_EQ(cuenta("110505", 2030, 3), caja + money("750.50"));
    EXPECT_EQ(cuenta("110505", 2030, 3), recorrido("110505", 2030, 3));
    // Lines deleted first, then their voucher: the same.
    sql(q("delete from comprobante_detalle where enco_consec = 9001"));
    sql(q("delete from comprobante_encabezado where enco_consec = 9001"));
    EXPECT_EQ(tercero("130505", kCliente, 2030, 12), Currency());
    EXPECT_EQ(cuenta("110505", 2030, 12), recorrido("110505", 2030, 12));
}

// Two vouchers on one account and month saved at once: the second does not fail on the balance
// row the first holds, and both count.
TEST_F(SaldosCuentaTest, ConcurrentVouchersOnOneAccountBothCount) {
    movimiento();
    const Currency antes = cuenta("110505", 2030, 1);
    // A second connection to the same company holds voucher 9003 uncommitted while the main
    // connection saves 9004 on the same account and month.
    db::Connection otro;
    attachCompany(otro);
    db::Transaction primero(otro);
    comprobante(primero, 9003, "20300110");
    linea(primero, 9003, 1, "110505", nullptr, nullptr, nullptr, "10", "0");
    // With a short lock timeout, the second save fails quickly if it has to wait on a balance row
    // held by the first, instead of hanging.
    fdm->Talmera.setLockTimeout(1);
    {
        db::Transaction segundo(fdm->Talmera);
        comprobante(segundo, 9004, "20300111");
        linea(segundo, 9004, 1, "110505", nullptr, nullptr, nullptr, "5", "0");
        segundo.commit();
    }
    // The first transaction commits only after the second, so both writes to January's cash
    // balance overlap in time.
    primero.commit();
    // Each transaction writes its own class C row for the period instead of updating a shared one,
    // so more than one row must exist.
    EXPECT_GT(valor(q("select count(*) from saldos_cuenta_mes where cuen_cod = '110505' and "
                      "sacu_clase = 'C' and sacu_periodo = 203001"))
                  .toInt(),
              1);
    // Both vouchers count: 10 + 5 = 15 over the balance taken before either.
    EXPECT_EQ(cuenta("110505", 2030, 1), antes + money("15"));
    EXPECT_EQ(cuenta("110505", 2030, 1), recorrido("110505", 2030, 1));
}

TEST_F(SaldosCuentaTest, RecalculationRebuildsDamagedBalances) {
    movimiento();
    const Currency caja = cuenta("110505", 2030, 2);
    // Every cash row is given 7 more debit and all class P rows are removed, so the kept balances
    // no longer match the lines.
    sql(q("update saldos_cuenta_mes set sacu_debito = sacu_debito + 7 where cuen_cod = '110505'"));
    sql(q("delete from saldos_cuenta_mes where sacu_clase = 'P'"));
    ASSERT_NE(cuenta("110505", 2030, 2), caja);
    // Recalculation must restore the cash balance and the centre balance from the lines alone.
    sql(q("execute procedure recalcule_saldos_cuenta"));
    EXPECT_EQ(cuenta("110505", 2030, 2), caja);
    EXPECT_EQ(centro("513530", "01", "01", 2030, 2), money("300"));
    // After the rebuild, February on 513530 has exactly one row for the account and one for each
    // of its two centres.
    EXPECT_EQ(valor(q("select count(*) from saldos_cuenta_mes where cuen_cod = '513530' and "
                      "sacu_periodo = 203002")),
              q("3")); // the account and its two centres
}

TEST_F(SaldosCuentaTest, PrintableRowsNameWhatTheLinesName) {
    movimiento();
    sql(q("update comprobante_encabezado set enco_concepto = 'Gastos', enco_refer = 'R-7' where "
          "enco_consec = 9002"));
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    // impr_comprobante is read in a read-only transaction, and its 29 column names are checked in
    // order before any value.
    db::Statement st(tr, q("select * from impr_comprobante(9002)"));
    st.execute();
    const QStringList columnas{
        q("TIPO"),      q("PREF"),       q("NUMERO"),   q("FECHA"),    q("CONCEPTO"),
        q("REFER"),     q("NOMTIPO"),    q("ITEM"),     q("CUENTA"),   q("NOMCUENTA"),
        q("NIT"),       q("NOMTERCERO"), q("PROYECTO"), q("CENTRO"),   q("NOMPROY"),
        q("NOMCENT"),   q("ITCONCEPTO"), q("ITREFER"),  q("ARTICULO"), q("NOMARTIC"),
        q("DEBITO"),    q("CREDITO"),    q("BASE"),     q("PORC"),     q("NUMDOC"),
        q("NUMAPLICA"), q("VENCE"),      q("TIPODOC"),  q("TIPODOCAP")};
    ASSERT_EQ(st.columnCount(), columnas.size());
    for (int i = 0; i < columnas.size(); ++i)
        EXPECT_EQ(st.column(i).alias, columnas[i]);
    QStringList filas;
    // Each row becomes item, account, account name, project/centre names, third-party name, debit
    // and credit joined by "|".
    while (st.next())
        filas << QStringList{st.value(q("ITEM")).toString(),
                             st.value(q("CUENTA")).toString(),
                             st.value(q("NOMCUENTA")).toString(),
                             st.value(q("NOMPROY")).toString() + q("/") +
                                 st.value(q("NOMCENT")).toString(),
                             st.value(q("NOMTERCERO")).toString(),
                             st.value(q("DEBITO")).toCurrency().format(),
                             st.value(q("CREDITO")).toCurrency().format()}
                     .join(q("|"));
    EXPECT_EQ(filas.size(), 5);
    // The first line has no third party, so its name is empty, and a zero credit is formatted as
    // ".00".
    EXPECT_EQ(filas.value(0), q("1|513530|ENERGIA ELECTRICA|ADMINISTRACION/GERENCIA||300.00|.00"));
    // The fourth row is item 4 on the customer account and must carry the customer's name.
    EXPECT_EQ(filas.value(3).section(q("|"), 0, 1), q("4|130505"));
    EXPECT_FALSE(filas.value(3).section(q("|"), 4, 4).isEmpty()); // the customer's name
    // The statement is closed and its transaction committed before valor runs a query of its own.
    st.close();
    tr.commit();
    // The header fields repeat on every row; the number shows the padding from comprobante and the
    // date is formatted "yyyy/mm/dd".
    EXPECT_EQ(valor(q("select first 1 tipo || ' ' || pref || ' ' || numero || ' ' || fecha || ' ' "
                      "|| concepto || ' ' || refer || ' ' || nomtipo from impr_comprobante(9002)")),
              q("NC 0000 009002 2030/02/20 Gastos R-7 NOTAS DE CONTABILIDAD"));
}

} // namespace
