/*
 * Tests for a cash register's position against the company database. The `Caja` helper registers
 * documents, enters payment lines into a register, takes them out, and voids them. The `fdmcja`
 * lookups then answer whether a document is still held, what amount it has, and how much cash is
 * available. Most checks compare the kept balances (`total`, `efectivo`) with totals recomputed
 * from every movement row (`total_recorrido`, `efectivo_recorrido`), before and after voids, month
 * crossings, concurrent saves and a repair procedure. The `PosicionTest` fixture runs everything
 * on `fdm->Talmera`, except one test that opens a second connection.
 */
#include "cash/dmcja.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "posicion.h"
#include "support/modulos.h"

#include <gtest/gtest.h>

namespace {

// Shared receipt date; several tests read balances at the day after it, because `caja.efectivo`
// and `caja.total` at a date leave that date's own movements out.
const QDate dia(2030, 3, 10);

class PosicionTest : public ModulosConectadosTest {
protected:
    // Raw SQL on the main connection, used to damage or seed tables directly.
    void sql(const char *texto) { fdm->Talmera.execute(q(texto)); }
    // A receipt of register 1: cash, a cheque and two card vouchers.
    void recibo(int id) {
        // Every receipt uses type 61 in register 1 on `dia`, so tests calling this more than once
        // pass distinct ids.
        caja.registre(61, id, 1, dia);
        // Only this form 1 line is cash, so `efectivo` rises by 100000 while `total` rises by
        // 100000 + 250000 + 80000 + 45500.50 = 475500.50.
        caja.entre(61, id, 1, 1, "", "100000");
        caja.entre(61, id, 1, 2, "CH-881", "250000");
        caja.entre(61, id, 1, 3, "V-1001", "80000", dia, "MC", "4511");
        caja.entre(61, id, 1, 4, "V-2002", "45500.50", dia, "VI", "4999");
    }
    // The error text the database gave for a statement, empty when it worked.
    QString falla(const std::function<void()> &accion) {
        // Only `db::DbError` is turned into text; any other exception still fails the test.
        try {
            accion();
        } catch (const db::DbError &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    Caja caja;
};

TEST_F(PosicionTest, ReceiptBringsCashAndDocumentsAndItsVoidTakesThemAway) {
    // Baselines are taken before the receipt so the checks hold whatever rows the connected
    // modules already hold.
    const Currency efectivo = caja.efectivo(1, dia.addDays(1));
    const Currency total = caja.total(1, dia.addDays(1));
    recibo(900);

    EXPECT_EQ(caja.efectivo(1, dia.addDays(1)), efectivo + money("100000"));
    EXPECT_EQ(caja.efectivo(1, dia), efectivo); // counted from the day after
    EXPECT_EQ(caja.total(1, dia.addDays(1)), total + money("475500.50"));
    // Three documents are held (the cheque and two vouchers); the cash line is not one of them.
    EXPECT_EQ(caja.en_caja(1), 3);
    EXPECT_EQ(caja.en_caja(2), 0);
    for (const DocumentoPago &d : {DocumentoPago{1, 2, q("07"), q("1234"), q("CH-881")},
                                   DocumentoPago{1, 3, q("MC"), q("4511"), q("V-1001")},
                                   DocumentoPago{1, 4, q("VI"), q("4999"), q("V-2002")}}) {
        SCOPED_TRACE(d.numero.toStdString());
        EXPECT_TRUE(fdmcja->valide_doc_en_caja(d));
        // The same document asked for in register 2 is not found, so the lookup is bound to the
        // register.
        EXPECT_FALSE(fdmcja->valide_doc_en_caja({2, d.forma, d.banco, d.cuenta, d.numero}));
    }
    EXPECT_EQ(fdmcja->monto_doc_en_caja({1, 4, q("VI"), q("4999"), q("V-2002")}),
              money("45500.50"));

    caja.anule(61, 900);
    EXPECT_EQ(caja.efectivo(1, dia.addDays(1)), efectivo);
    EXPECT_EQ(caja.total(1, dia.addDays(1)), total);
    EXPECT_EQ(caja.en_caja(1), 0);
    // No rows remain for type 61, so a void removes the movement rows instead of adding reversing
    // ones.
    EXPECT_EQ(fdm->Talmera.queryValue(q("select count(*) from movimiento_caja where tido_cod = 61"))
                  .toInt(),
              0);
}

// A cheque taken out by a disbursement is found by neither lookup; its receipt cannot be voided
// until the disbursement is, which puts the cheque back.
TEST_F(PosicionTest, DocumentLeavesWithALaterDocumentAndComesBackWhenThatOneIsVoided) {
    recibo(901);
    const DocumentoPago cheque{1, 2, q("07"), q("1234"), q("CH-881")};
    const QDate pago = dia.addDays(35);
    // A disbursement 35 days later falls on April 14, in a different month from the receipt, so
    // month balance rows are involved.
    caja.registre(62, 40, 1, pago);
    caja.saque(62, 40, 1, 2, "CH-881");
    caja.saque_efectivo(62, 40, 1, "30000");

    EXPECT_FALSE(fdmcja->valide_doc_en_caja(cheque));
    EXPECT_EQ(fdmcja->monto_doc_en_caja(cheque), Currency());
    EXPECT_EQ(caja.en_caja(1), 2);
    // The cash difference across the disbursement day is just the 30000 taken out.
    EXPECT_EQ(caja.efectivo(1, pago.addDays(1)) - caja.efectivo(1, pago), money("-30000"));
    // Total falls by the cheque plus the cash: 250000 + 30000 = 280000.
    EXPECT_EQ(caja.total(1, pago.addDays(1)) - caja.total(1, pago), money("-280000"));
    // Taking it out twice is refused by name.
    caja.registre(62, 41, 1, pago);
    // A second disbursement asking for the same cheque is refused; the message names the number,
    // the account and the register.
    EXPECT_TRUE(falla([&] {
                    caja.saque(62, 41, 1, 2, "CH-881");
                }).contains(q("El documento CH-881 de la cuenta 1234 no está en la caja 1.")));

    // The receipt cannot be voided while one of its documents has left the register.
    EXPECT_TRUE(falla([&] { caja.anule(61, 901); }).contains(q("ya salió de la caja")));
    EXPECT_EQ(caja.en_caja(1), 2); // the refused void changed nothing

    // Voiding the disbursement is what makes the receipt voidable again.
    caja.anule(62, 40);
    EXPECT_TRUE(fdmcja->valide_doc_en_caja(cheque));
    EXPECT_EQ(caja.en_caja(1), 3);
    caja.anule(61, 901);
    EXPECT_EQ(caja.en_caja(1), 0);
    // After both voids the kept total still matches the sum of the rows.
    EXPECT_EQ(caja.total(1, pago.addDays(1)), caja.total_recorrido(1, pago.addDays(1)));
}

// Balances at month edges, mid-month and far ahead agree with the sum of every movement row.
TEST_F(PosicionTest, KeptBalancesEqualTheWholeMovementAtAnyDate) {
    int id = 1000;
    // Five months times three days give 15 dates. Each date nets 1000.25 - 400.10 = 600.15 cash,
    // so the 15 dates together net 9002.25.
    for (int mes = 1; mes <= 5; ++mes)
        for (int d : {1, 15, 28}) {
            const QDate fecha(2030, mes, d);
            caja.registre(61, ++id, 2, fecha);
            caja.entre(61, id, 2, 1, "", "1000.25");
            // The cheque number is the id, so each cheque is a distinct document.
            caja.entre(61, id, 2, 2, qPrintable(QString::number(id)), "300", fecha);
            caja.registre(62, id, 2, fecha);
            caja.saque_efectivo(62, id, 2, "400.10");
        }
    // Dates fall before any movement, on movement days, on month edges, mid-month and long after,
    // which exercises both day and month balance rows.
    for (const QDate &fecha : {QDate(2029, 12, 31), QDate(2030, 1, 1), QDate(2030, 1, 2),
                               QDate(2030, 2, 1), QDate(2030, 2, 28), QDate(2030, 3, 15),
                               QDate(2030, 3, 16), QDate(2030, 6, 1), QDate(2031, 1, 1)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(caja.total(2, fecha), caja.total_recorrido(2, fecha));
        EXPECT_EQ(caja.efectivo(2, fecha), caja.efectivo_recorrido(2, fecha));
    }
    // The balance at 2030-01-01 leaves out that day, so the difference holds all 15 dates: 15 ×
    // 600.15 = 9002.25.
    EXPECT_EQ(caja.efectivo(2, QDate(2031, 1, 1)) - caja.efectivo(2, QDate(2030, 1, 1)),
              money("9002.25"));
}

// Each row's balance is the one before plus its debits minus its credits, from the opening
// balance at the first date, for a month and for a day.
TEST_F(PosicionTest, MovementRunsFromTheOpeningBalanceLineByLine) {
    int id = 2000;
    // Days 1, 4, … 28 give 10 receipts; the odd days 1, 7, 13, 19 and 25 add 5 disbursements, 15
    // rows in all.
    for (int d = 1; d <= 30; d += 3) {
        const QDate fecha(2030, 4, d);
        caja.registre(61, ++id, 3, fecha, "000123", "ALMACEN LA 14");
        // For example, d = 4 enters "4000.50".
        caja.entre(61, id, 3, 1, "", qPrintable(QString::number(d * 1000 + 0.5, 'f', 2)));
        if (d % 2) {
            caja.registre(62, id, 3, fecha, "000777");
            caja.saque_efectivo(62, id, 3, "700");
        }
    }
    struct Caso {
        QDate desde, hasta;
        int filas;
    } casos[] = {
        {QDate(2030, 4, 1), QDate(2030, 4, 30), 15},
        {QDate(2030, 4, 10), QDate(2030, 4, 10), 1},
        {QDate(2030, 4, 13), QDate(2030, 4, 13), 2},
        {QDate(2030, 4, 14), QDate(2030, 4, 15), 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.desde.toString(Qt::ISODate).toStdString());
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select * from movimiento_caja_mes(:caja, :desde, :hasta)"));
        st.bind({{q("caja"), 3}, {q("desde"), c.desde}, {q("hasta"), c.hasta}}).execute();
        // The opening balance is the total at `desde`, which leaves that day out, so adding each
        // row's debit minus credit must reproduce its `SALDO`.
        Currency saldo = caja.total(3, c.desde);
        int filas = 0;
        QDate antes = c.desde;
        while (st.next()) {
            ++filas;
            saldo += st.value(q("DEBITO")).toCurrency() - st.value(q("CREDITO")).toCurrency();
            EXPECT_EQ(st.value(q("SALDO")).toCurrency(), saldo);
            // Rows come in non-decreasing date order and stay within the range.
            EXPECT_GE(st.value(q("FECHA")).toDate(), antes);
            antes = st.value(q("FECHA")).toDate();
            EXPECT_LE(antes, c.hasta);
            const int tipo = st.value(q("TIPOID")).toInt();
            EXPECT_EQ(st.value(q("TIPO")).toString(), tipo == 61 ? q("RECCAJA") : q("EGRESO"));
            EXPECT_EQ(st.value(q("NUMERO")).toString(), tipo == 61 ? q("000123") : q("000777"));
            EXPECT_GT(st.value(q("ID")).toInt(), 2000);
        }
        EXPECT_EQ(filas, c.filas);
        // The running balance ends at the kept total of the day after `hasta`.
        EXPECT_EQ(saldo, caja.total(3, c.hasta.addDays(1)));
    }
}

// Two saves on one register and day: the second does not fail on the balance row the first
// holds, and both count.
TEST_F(PosicionTest, ConcurrentSavesOnADayBothCount) {
    recibo(906);
    const Currency antes = caja.efectivo(1, dia.addDays(1));
    // A second connection acts as another cashier.
    db::Connection otro;
    attachCompany(otro);
    // This transaction stays open with 10 entered for register 1 on `dia`, holding whatever rows
    // that save wrote.
    db::Transaction primero(otro);
    primero.execute(q("execute procedure caja_registre_documento(61, 907, 1, :fecha, '0000', "
                      "'000907', 'OTRO CAJERO', 'ABONO')"),
                    {{q("fecha"), dia}});
    primero.execute(q("execute procedure caja_entre_efectivo(61, 907, 1, 10)"));
    // A short lock wait makes the following save fail instead of waiting for `primero`.
    fdm->Talmera.setLockTimeout(1);
    caja.registre(61, 908, 1, dia);
    caja.entre(61, 908, 1, 1, "", "5");
    primero.commit();
    // Both saves count: 10 + 5 = 15.
    EXPECT_EQ(caja.efectivo(1, dia.addDays(1)), antes + money("15"));
    // More than one day row for the register and date shows that the second save wrote its own row
    // instead of the one `primero` held.
    EXPECT_GT(fdm->Talmera
                  .queryValue(q("select count(*) from saldos_caja_dia where caja_id = 1 and "
                                "sacd_fecha = :fecha"),
                              {{q("fecha"), dia}})
                  .toInt(),
              1);
}

TEST_F(PosicionTest, RecalculationRepairsDamagedBalancesAndSaysWhatItFixed) {
    recibo(902);
    // Forty days after March 10 is April 19, so register 2 has a balance row for April 2030.
    caja.registre(61, 903, 2, dia.addDays(40));
    caja.entre(61, 903, 2, 1, "", "5000");
    const QDate despues(2031, 1, 1);
    const Currency total1 = caja.total(1, despues), total2 = caja.total(2, despues);
    const Currency efectivo1 = caja.efectivo(1, despues);

    // One day changed, one day invented, one month lost.
    sql("update saldos_caja_dia set sacd_neto = sacd_neto + 1 where caja_id = 1 and sacd_fecha = "
        "'2030-03-10'");
    // An invented day row for register 2 in January, a month with no movement.
    sql("insert into saldos_caja_dia (caja_id, sacd_fecha, sacd_neto, sacd_efectivo) "
        "values (2, '2030-01-05', 10, 10)");
    // Register 2's April month row is lost.
    sql("delete from saldos_caja_mes where caja_id = 2 and sacm_mes = '2030-04-01'");
    ASSERT_NE(caja.total(1, QDate(2030, 3, 20)), caja.total_recorrido(1, QDate(2030, 3, 20)));
    ASSERT_NE(caja.total(2, despues), total2);

    // Runs the repair in its own committed transaction and returns days fixed, months fixed and
    // registers checked.
    auto chequeo = [&] {
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("execute procedure chequeo_saldos_cajas"));
        st.execute();
        std::vector<int> r{st.value(q("DIAS_CORREGIDOS")).toInt(),
                           st.value(q("MESES_CORREGIDOS")).toInt(), st.value(q("CAJAS")).toInt()};
        tr.commit();
        return r;
    };
    const int cajas =
        fdm->Talmera.queryValue(q("select count(distinct caja_id) from movimiento_caja")).toInt();
    // Two day rows (the changed one and the invented one) and one month row are expected to be
    // fixed, checking every register that has movements.
    EXPECT_EQ(chequeo(), (std::vector<int>{2, 1, cajas}));
    EXPECT_EQ(caja.total(1, despues), total1);
    EXPECT_EQ(caja.total(1, QDate(2030, 3, 20)), caja.total_recorrido(1, QDate(2030, 3, 20)));
    EXPECT_EQ(caja.total(2, despues), total2);
    EXPECT_EQ(caja.efectivo(1, despues), efectivo1);
    EXPECT_EQ(caja.total(2, QDate(2030, 4, 20)), caja.total_recorrido(2, QDate(2030, 4, 20)));
    // A second run finds nothing left to fix.
    EXPECT_EQ(chequeo(), (std::vector<int>{0, 0, cajas}));
}

// The cash of a date counts that whole day; no movement at all is no cash, and with the check
// on, an amount above the cash is refused with the message.
TEST_F(PosicionTest, CashBalanceCountsTheDayAndRefusesWhatIsNotThere) {
    // A register with no movement rows at all.
    sql("insert into cajas (caja_id, caja_nombre) values (9, 'CAJA SIN MOVIMIENTO')");
    recibo(904);
    // Cash before `dia`, since `caja.efectivo` leaves that day out; `efectivo_caja` at `dia`
    // counts the whole day, hence `antes + 100000`.
    const Currency antes = caja.efectivo(1, dia);
    struct Caso {
        const char *validar;
        int caja;
        QDate fecha;
        const char *monto;
        Currency saldo;
        bool alcanza;
    } casos[] = {
        {"SI", 1, dia, "0", antes + money("100000"), true},
        {"SI", 1, dia.addDays(-1), "0", antes, true},
        {"SI", 1, dia, "0.01", antes + money("100000"), true},
        {"SI", 9, dia, "1", Currency(), false},
        {"SI", 9, dia, "0", Currency(), true},
        {"NO", 9, dia, "1", Currency(), true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.validar) + " " + std::to_string(c.caja) + " " + c.monto);
        // The flag is set per case because the cases switch between SI and NO.
        fdm->Talmera.execute(q("update configuracion set conf_valor = :v where conf_modulo = "
                               "'CAJA' and conf_categoria = 'EGRESOS' and conf_propiedad = "
                               "'VALIDAR EFECTIVO EN CAJA'"),
                             {{q("v"), q(c.validar)}});
        dialogos->calls.clear();
        EXPECT_EQ(fdmcja->efectivo_caja(c.caja, c.fecha, money(c.monto)), c.saldo);
        EXPECT_EQ(fdmcja->efectivo_suficiente(c.caja, c.fecha, money(c.monto)), c.alcanza);
        const QStringList aviso{q("El saldo de efectivo es insuficiente.")};
        // A refused amount expects the warning text twice after the two calls above; an accepted
        // one expects none.
        EXPECT_EQ(dialogos->texts(), c.alcanza ? QStringList{} : aviso + aviso);
    }
    // Above the balance by a cent.
    dialogos->calls.clear();
    // The last case left the flag at NO.
    sql("update configuracion set conf_valor = 'SI' where conf_propiedad = 'VALIDAR EFECTIVO EN "
        "CAJA'");
    // One cent above `antes + 100000` is refused.
    EXPECT_FALSE(fdmcja->efectivo_suficiente(1, dia, antes + money("100000.01")));
}

// Cash never counts as a held document; values with quotes are data; the date of a held
// document reaches the field given.
TEST_F(PosicionTest, HeldDocumentLookupsBindEveryValue) {
    caja.registre(61, 905, 1, dia);
    // Quotes in the bank, account and number must reach the database as values.
    caja.entre(61, 905, 1, 2, "O'NEIL-7", "1200", QDate(2030, 2, 27), "B'", "C'1");
    // A form 1 (cash) row inserted directly: `valide_doc_en_caja` rejects it, while
    // `monto_doc_en_caja` still returns its 5.
    sql("insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, "
        "dpca_numero, dpca_fecha, dpca_monto) values (-1, 1, 1, '01', '1', '1', '2030-01-01', 5)");
    // A document on file without an amount is still in the register.
    sql("insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, "
        "dpca_numero, dpca_fecha) values (-2, 3, 1, 'MC', '1', 'SIN-MONTO', '2030-01-01')");
    EXPECT_TRUE(fdmcja->valide_doc_en_caja({1, 3, q("MC"), q("1"), q("SIN-MONTO")}));
    const DocumentoPago cheque{1, 2, q("B'"), q("C'1"), q("O'NEIL-7")};
    EXPECT_TRUE(fdmcja->valide_doc_en_caja(cheque));
    EXPECT_FALSE(fdmcja->valide_doc_en_caja({1, 1, q("01"), q("1"), q("1")}));
    EXPECT_EQ(fdmcja->monto_doc_en_caja({1, 1, q("01"), q("1"), q("1")}), money("5"));
    // An empty account does not match the cheque entered with account C'1.
    EXPECT_FALSE(fdmcja->valide_doc_en_caja({1, 2, q("B'"), q(""), q("O'NEIL-7")}));

    db::ClientDataSet linea;
    linea.addField(q("FECHA"), db::Value::Type::Date);
    linea.createDataSet();
    linea.append();
    // The held cheque's date, 2030-02-27, is written into the field passed in.
    EXPECT_EQ(fdmcja->monto_doc_en_caja(cheque, &linea.field(q("FECHA"))), money("1200"));
    EXPECT_EQ(linea.field(q("FECHA")).asDate(), QDate(2030, 2, 27));
    linea.field(q("FECHA")).clear();
    EXPECT_EQ(
        fdmcja->monto_doc_en_caja({1, 2, q("B'"), q("C'1"), q("X")}, &linea.field(q("FECHA"))),
        Currency());
    // For an unknown document the amount comes back empty and the field is left null.
    EXPECT_TRUE(linea.field(q("FECHA")).value().isNull());
}

TEST_F(PosicionTest, IdProceduresHandOutIncreasingIds) {
    for (DocumentoCaja d :
         {DocumentoCaja::Recicaja, DocumentoCaja::Egreso, DocumentoCaja::Cambdocu,
          DocumentoCaja::Reciprov, DocumentoCaja::Traslacaja, DocumentoCaja::Consignatar,
          DocumentoCaja::Anticlie, DocumentoCaja::Antiprov, DocumentoCaja::Intercaja}) {
        SCOPED_TRACE(Tfdmcja::consulta(d).procedimiento);
        // Each document type must hand out consecutive positive ids.
        const int primero = fdmcja->nuevo_id(d);
        EXPECT_GT(primero, 0);
        EXPECT_EQ(fdmcja->nuevo_id(d), primero + 1);
        // A document's header statement reads it by its id (the interfaces are read whole).
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q(Tfdmcja::consulta(d).encabezado));
        // Every type except `Intercaja` reads its header by the `ID` parameter.
        const bool porId = d != DocumentoCaja::Intercaja;
        EXPECT_EQ(st.hasParameter(q("ID")), porId);
        if (porId)
            st.bind(q("ID"), primero);
        st.execute();
        if (porId) {
            // A freshly issued id has no header row yet.
            EXPECT_FALSE(st.next());
        }
        // The header result always includes the type's key column.
        EXPECT_GE(st.indexOf(q(Tfdmcja::consulta(d).llave)), 0);
    }
}

} // namespace
