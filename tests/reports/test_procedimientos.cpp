// The procedures of the cash reports and the document registers on a small fixture whose
// figures are worked out by hand below.
#include "cash/posicion.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/modulos.h"

#include <gtest/gtest.h>

namespace {

// Every fixture date falls in 2030, so the cases give only the month and day, and the expected
// rows print these dates as 2030/MM/DD.
const QDate d(int mes, int dia) {
    return QDate(2030, mes, dia);
}

class ProcedimientosTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A failed assertion inside the base SetUp only returns from that function, so this check
        // stops the fixture from writing through a connection that was never set up.
        if (HasFatalFailure())
            return;
        // Register 1 (branch 1) opens with 1,000.00; register 3 (branch 3) with nothing.
        sql(q("execute procedure caja_saldo_inicial(1, '2030-02-28', 1000)"));
        // Register 3 gets an opening of zero, dated the day before March like register 1's, so it
        // has a balance row from which its 0.00 opening comes.
        sql(q("execute procedure caja_saldo_inicial(3, '2030-02-28', 0)"));
        // 03/10 register 1: in 300.00 cash and cheque CH-1 of 500.00.
        caja.registre(61, 901, 1, d(3, 10), "000101");
        // The first argument, 61, is the kind the movement report shows as RECCAJA, and 62 shows
        // as EGRESO. The fourth argument, 1 or 2, is the payment form the reports name EFECTIVO or
        // CHEQUE. Amounts are passed as text.
        caja.entre(61, 901, 1, 1, "", "300");
        caja.entre(61, 901, 1, 2, "CH-1", "500");
        // 03/11 register 1: out 200.00 cash and the cheque CH-1.
        caja.registre(62, 902, 1, d(3, 11), "000102");
        caja.saque_efectivo(62, 902, 1, "200");
        // Only the cheque number is given, yet the report credits 500.00, the amount CH-1 came in
        // with. After this, register 1 holds no documents, only cash.
        caja.saque(62, 902, 1, 2, "CH-1");
        // 03/12 register 1: 50.00 in, voided.
        caja.registre(61, 903, 1, d(3, 12), "000103");
        caja.entre(61, 903, 1, 1, "", "50");
        // Voiding 903 keeps its 50.00 out of every expected balance, so March debits of register 1
        // stay at 800.00.
        caja.anule(61, 903);
        // 03/10 register 3: 70.00 cash and cheque CH-9 of 300.00, kept.
        caja.registre(61, 904, 3, d(3, 10), "000104");
        caja.entre(61, 904, 3, 1, "", "70");
        caja.entre(61, 904, 3, 2, "CH-9", "300");
        // 04/01 register 1, after the period: 5.00 in.
        caja.registre(61, 905, 1, d(4, 1), "000105");
        // April 1st lies outside every March period, so this 5.00 shows only in saldo_ultimo
        // (1,105.00) and in the April rows.
        caja.entre(61, 905, 1, 1, "", "5");
    }
    // Runs a statement straight on the connection. SetUp writes and the updates made inside tests
    // go through here.
    void sql(const QString &texto, const db::Params &p = {}) { fdm->Talmera.execute(texto, p); }
    // The rows of a statement, each value as text, joined by "|".
    QStringList filas(const QString &texto, const db::Params &p = {}) {
        // Each query gets its own read-only transaction, so every call sees what has been
        // committed so far, including updates a test makes between queries.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement s(tr, texto);
        s.bind(p);
        s.execute();
        QStringList r;
        while (s.next()) {
            QStringList f;
            // Values are trimmed so padded text compares as its bare content. An empty value
            // leaves two bars side by side, as in "1||||1105.00".
            for (int i = 0; i < s.columnCount(); ++i)
                f << s.value(i).toString().trimmed();
            r << f.join(QLatin1Char('|'));
        }
        // The result has one string per row, in the order the procedure returns them. Tests
        // compare the whole list, so order and count both matter.
        return r;
    }
    // Helper through which SetUp registers, enters, takes out and voids the cash documents.
    Caja caja;
};

// Each row holds the register, opening, debits, credits, the final balance of the period and the
// latest balance regardless of period.
TEST_F(ProcedimientosTest, BalancesByRegisterAndBranch) {
    // The rows are limited to registers 1 and 3 because the procedure reports every register in
    // the database.
    const QString sel = q("select caja_id, saldo_inicial, debitos, creditos, saldo_final, "
                          "saldo_ultimo from resumen_saldos_caja(:f1, :f2, :suc) where "
                          "caja_id in (1, 3)");
    // In "a day's balance" the opening is 1,000 + 800 = 1,800.00 at the end of the 10th, with no
    // debits and 700.00 of credits on the 11th. "Before anything" (Feb 1–27) ends before the
    // opening of the 28th, so every figure but saldo_ultimo is zero.
    struct Caso {
        const char *que;
        QDate f1, f2;
        // 0 selects every branch, as the first case's label says.
        int sucursal;
        QStringList esperado;
    } casos[] = {
        {"the month, every branch",
         d(3, 1),
         d(3, 31),
         0,
         {q("1|1000.00|800.00|700.00|1100.00|1105.00"), q("3|0.00|370.00|0.00|370.00|370.00")}},
        {"branch 3 only", d(3, 1), d(3, 31), 3, {q("3|0.00|370.00|0.00|370.00|370.00")}},
        // "Saldo cajas" of 03/10 passes 03/11 twice: the opening is the balance at the 10th's end.
        {"a day's balance", d(3, 11), d(3, 11), 1, {q("1|1800.00|0.00|700.00|1100.00|1105.00")}},
        {"before anything",
         d(2, 1),
         d(2, 27),
         0,
         {q("1|0.00|0.00|0.00|0.00|1105.00"), q("3|0.00|0.00|0.00|0.00|370.00")}},
    };
    // All cases query the same fixture, and the label names the case that failed.
    for (const Caso &c : casos)
        EXPECT_EQ(filas(sel, {{q("f1"), c.f1}, {q("f2"), c.f2}, {q("suc"), c.sucursal}}),
                  c.esperado)
            << c.que;
}

// saldo is a running balance from saldoinicial: 1,000 + 800 = 1,800.00 on the 10th, then −700 =
// 1,100.00 on the 11th. The voided 903 of the 12th gives no row, and the April 5.00 lies outside
// March.
TEST_F(ProcedimientosTest, MovementSplitsCashAndChequesAndLeavesTheVoidedOut) {
    // codigo carries the register id.
    const QString sel = q("select fecha, tipo, numero, dbefectivo, dbcheques, crefectivo, "
                          "crcheques, saldo, saldoinicial, codigo from mov_detalle_cajas(:f1, "
                          ":f2, :c1, :c2, :det, :suc)");
    // detalle 'S' gives one row per document with its kind and number, and 'N' gives one row per
    // day with both empty. c1..c2 is a register range, and sucursal is a branch, with 0 for all.
    struct Caso {
        const char *que, *detalle;
        int c1, c2, sucursal;
        QStringList esperado;
    } casos[] = {
        {"detailed",
         "S",
         1,
         1,
         0,
         {q("2030/03/10|RECCAJA|000101|300.00|500.00|0.00|0.00|1800.00|1000.00|1"),
          q("2030/03/11|EGRESO|000102|0.00|0.00|200.00|500.00|1100.00|1000.00|1")}},
        {"consolidated by day",
         "N",
         1,
         1,
         0,
         {q("2030/03/10|||300.00|500.00|0.00|0.00|1800.00|1000.00|1"),
          q("2030/03/11|||0.00|0.00|200.00|500.00|1100.00|1000.00|1")}},
        {"registers 1 to 3 of branch 3",
         "S",
         1,
         3,
         3,
         {q("2030/03/10|RECCAJA|000104|70.00|300.00|0.00|0.00|370.00|0.00|3")}},
    };
    // The period is March in every case; only the registers, the detail flag and the branch
    // change.
    for (const Caso &c : casos)
        EXPECT_EQ(filas(sel, {{q("f1"), d(3, 1)},
                              {q("f2"), d(3, 31)},
                              {q("c1"), c.c1},
                              {q("c2"), c.c2},
                              {q("det"), q(c.detalle)},
                              {q("suc"), c.sucursal}}),
                  c.esperado)
            << c.que;
    // A register that did not move shows what it holds.
    EXPECT_EQ(filas(q("select concepto, saldo, saldoinicial from mov_detalle_cajas('2030-04-02', "
                      "'2030-04-30', 1, 1, 'S', 0)")),
              QStringList{q("SIN MOVIMIENTO|1105.00|1105.00")});
}

// c1 and c2 are bound as text, so the second call shows how the procedure compares them.
TEST_F(ProcedimientosTest, MovementByPaymentFormComparesRegistersAsNumbers) {
    // Rows are sorted by register, payment form, date, prefix and number. In the expected lists
    // the CHEQUE rows of a register come before its EFECTIVO rows. Each document is a debit when
    // it entered and a credit when it left.
    const QString sel = q("select codigo, numero, forpago, numdoc, debito, credito from "
                          "rep_movcaja_documentos('2030-03-01', '2030-03-31', :c1, :c2, 0) "
                          "order by caja, forpago, fecha, prefijo, numero");
    // For register 1, CH-1 goes in with 000101 and out with 000102, then cash goes 300.00 in and
    // 200.00 out. The voided 000103 and April's 000105 are absent.
    EXPECT_EQ(
        filas(sel, {{q("c1"), q("1")}, {q("c2"), q("1")}}),
        (QStringList{q("1|000101|CHEQUE|CH-1|500.00|0.00"), q("1|000102|CHEQUE|CH-1|0.00|500.00"),
                     q("1|000101|EFECTIVO||300.00|0.00"), q("1|000102|EFECTIVO||0.00|200.00")}));
    // '2' to '10' takes register 3: as texts '3' would be above '10'.
    EXPECT_EQ(
        filas(sel, {{q("c1"), q("2")}, {q("c2"), q("10")}}),
        (QStringList{q("3|000104|CHEQUE|CH-9|300.00|0.00"), q("3|000104|EFECTIVO||70.00|0.00")}));
}

// The procedure takes no dates, so register 1 holds its full 1,105.00, April included, as cash
// only, because CH-1 left. Register 3 holds 70.00 cash and the cheque CH-9 of its receipt, whose
// number the report pads to ten digits (0000000104).
TEST_F(ProcedimientosTest, DocumentsHeldByRegisterAndBranch) {
    const QString sel = q("select cajaid, tipodoc, numdoc, numero, monto, forpago from "
                          "rep_documentos_encaja(:c1, :c2, :suc) where cajaid in (1, 3)");
    // Cash rows carry no document kind, document number or cheque number, hence the empty columns.
    const QStringList todas{q("1||||1105.00|EFECTIVO"), q("3||||70.00|EFECTIVO"),
                            q("3|RECCAJA|0000000104|CH-9|300.00|CHEQUE")};
    // 0 to 999999 spans all registers. Branch 0 keeps every branch, while branch 1 leaves only
    // register 1.
    EXPECT_EQ(filas(sel, {{q("c1"), 0}, {q("c2"), 999999}, {q("suc"), 0}}), todas);
    EXPECT_EQ(filas(sel, {{q("c1"), 0}, {q("c2"), 999999}, {q("suc"), 1}}), QStringList{todas[0]});
    // Register 150 and above are reported too.
    sql(q("insert into cajas (caja_id, caja_nombre, sucu_id) values (150, 'CAJA 150', 3)"));
    // Register 150 belongs to branch 3 and has an opening of 10.00 and no movements. The range
    // 100..999999 of branch 3 returns it alone, since registers 1 and 3 fall below 100.
    sql(q("execute procedure caja_saldo_inicial(150, '2030-02-28', 10)"));
    EXPECT_EQ(filas(q("select cajaid, monto from rep_documentos_encaja(100, 999999, 3)")),
              QStringList{q("150|10.00")});
}

} // namespace

namespace {

// Saved documents as their windows write them, for the registers.
class RegistrosTest : public ProcedimientosTest {
protected:
    // Adds receipts and a disbursement on top of the cash documents, stored as their windows store
    // them. 951 and 953 are receipts of register 1 in March, and 952 is register 3's receipt,
    // voided. 954 falls in April, and 961 is the disbursement of March 11th.
    void SetUp() override {
        ProcedimientosTest::SetUp();
        if (HasFatalFailure())
            return;
        recibo(951, "000009", d(3, 10), 1, {{1, "200"}});
        recibo(952, "000010", d(3, 11), 3, {{1, "100"}});
        // The voided flag is set after the receipt is stored. The voided receipt then reports 0.00
        // amounts and 'S' in anulado.
        sql(q("update recibos_caja set reca_anulado = 'S' where reca_id = 952"));
        // A collector's provisional receipt, crossed by the receipt that settles it.
        sql(q("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, terc_nit, "
              "rcpr_monto) values (971, '0000', '000001', '890200756', 100)"));
        // Receipt 953 names the provisional receipt inserted above in the ten-digit form the
        // reports return, 0000000001. The provisional receipt in turn shows 0000000011 for this
        // receipt in rep_consecutivos_caja.
        recibo(953, "000011", d(3, 12), 1, {{1, "40"}, {5, "60"}}, "0000000001");
        // Dated April 2nd, so the March reports leave it out, while the by-number report, which
        // takes no dates, lists 000012.
        recibo(954, "000012", d(4, 2), 1, {{1, "999"}});
        egreso(961, "000007", d(3, 11));
    }
    // One payment line of a receipt: the payment form id and its amount as text.
    struct Pago {
        int forma;
        const char *monto;
    };
    // Writes the header and every payment line in one transaction, committed only after the last
    // line.
    void recibo(int id, const char *numero, const QDate &fecha, int caja,
                std::initializer_list<Pago> pagos, const char *provisional = nullptr) {
        db::Transaction tr(fdm->Talmera);
        // reca_monto is the sum of the lines, e.g. 40 + 60 = 100.00 for receipt 953.
        Currency total;
        for (const Pago &p : pagos)
            total += money(p.monto);
        // Every receipt gets discount 5 (reca_dtof), which the reports show as descuento 5.00. A
        // null provisional number is bound as an empty db::Value.
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_nomterc, reca_conc, reca_monto, reca_dtof, "
                     "reca_provisional, reca_usuario) values (:id, :caja, '0000', :numero, "
                     ":fecha, '890200756', 'CLIENTE', 'INGRESO', :monto, 5, :provisional, "
                     "'OTRA')"),
                   {{q("id"), id},
                    {q("caja"), caja},
                    {q("numero"), q(numero)},
                    {q("fecha"), fecha},
                    {q("monto"), total},
                    {q("provisional"), provisional ? db::Value(q(provisional)) : db::Value()}});
        // Items count from 1 in the order given. Non-cash lines also take the number T-<item>, so
        // 953's form 5 line is T-2.
        int item = 0;
        // Cash lines (form 1) get an empty bank, account and number. Any other form gets bank 07
        // and account 4455, which the payment-account filter later matches.
        for (const Pago &p : pagos)
            tr.execute(
                q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, "
                  "rcpa_banco, rcpa_cuenta, rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, "
                  ":item, :forma, :banco, :cuenta, :numero, :fecha, :monto)"),
                {{q("id"), id},
                 {q("item"), ++item},
                 {q("forma"), p.forma},
                 {q("banco"), p.forma == 1 ? q("") : q("07")},
                 {q("cuenta"), p.forma == 1 ? q("") : q("4455")},
                 {q("fecha"), fecha},
                 {q("numero"), p.forma == 1 ? q("") : q("T-%1").arg(item)},
                 {q("monto"), money(p.monto)}});
        tr.commit();
    }
    // 1,300.00 of class 1: 650.00 cash of register 1 and a cheque of 650.00.
    void egreso(int id, const char *numero, const QDate &fecha) {
        // The 1,300.00 header is split into 650.00 taken from register 1 as cash and a bank part
        // of 650.00 whose number is "00" followed by the id, e.g. 00961.
        db::Transaction tr(fdm->Talmera);
        const db::Params p{{q("id"), id}, {q("numero"), q(numero)}, {q("fecha"), fecha}};
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, terc_nit, "
                     "egre_nomterc, egre_conc, egre_monto, egre_tipo, cleg_id, egre_usuario) "
                     "values (:id, '0000', :numero, :fecha, '860002964', 'PROVEEDOR', 'GASTO', "
                     "1300, '1', 1, 'OTRA')"),
                   p);
        tr.execute(q("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_fecha, "
                     "egca_monto) values (:id, 1, 1, 1, :fecha, 650)"),
                   {{q("id"), id}, {q("fecha"), fecha}});
        tr.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, "
                     "egbc_fecha, prba_pref, egbc_benef, egbc_monto, egbc_concepto, egbc_gmf) "
                     "values (:id, 72, 1, :cheque, :fecha, 'CH01', 'PROVEEDOR', 650, 'GASTO', "
                     "'N')"),
                   {{q("id"), id}, {q("fecha"), fecha}, {q("cheque"), q("00%1").arg(id)}});
        tr.commit();
    }
};

// In the mask, bit 1 selects receipts and bit 2 disbursements, and 0 selects nothing. The register
// argument also takes a payment account ('4455'), with '0' or '' meaning all registers. With det
// 'S' a document yields one row per payment line, and monto and descuento appear only on its first
// line.
TEST_F(RegistrosTest, ChronologicalByKindMaskFilterVoidedAndBranch) {
    const QString sel = q("select nomtipo, caja, numero, monto, descuento, formapago, "
                          "montocaja, montocheq, anulado, numrel from rep_comprobantes_caja("
                          ":mascara, '2030-03-01', '2030-03-31', '', '', :caja, :det, :anul, "
                          ":suc)");
    // The columns are kind name, register, number, amount, discount, payment form (empty unless
    // detailed), cash part, cheque part, voided flag and crossed document.
    const QString r9 = q("Recibo de caja|1|000009|200.00|5.00||200.00|0.00|N|");
    // A voided document still appears when anulados is 'S', but with all amounts at 0.00.
    const QString r10 = q("Recibo de caja|3|000010|0.00|0.00||0.00|0.00|S|");
    // 100.00 = 40.00 in cash plus the 60.00 transfer, which is counted with the cheques.
    const QString r11 = q("Recibo de caja|1|000011|100.00|5.00||40.00|60.00|N|0000000001");
    // 1,300.00 = 650.00 cash of register 1 plus 650.00 cheque.
    const QString e7 = q("Comprobante de egreso|1|000007|1300.00|0.00||650.00|650.00|N|");
    struct Caso {
        const char *que;
        int mascara;
        const char *caja, *detalle, *anulados;
        int sucursal;
        QStringList esperado;
    } casos[] = {
        {"receipts", 1, "0", "N", "N", 0, {r9, r11}},
        {"receipts with the voided", 1, "0", "N", "S", 0, {r9, r10, r11}},
        {"receipts and disbursements, receipts first", 3, "0", "N", "N", 0, {r9, r11, e7}},
        {"no kind", 0, "0", "N", "S", 0, {}},
        {"register 3", 3, "3", "N", "S", 0, {r10}},
        {"payment account 4455",
         1,
         "4455",
         "S",
         "N",
         0,
         {q("Recibo de caja|1|000011|0.00|0.00|TRANSFERENCIA|0.00|60.00|N|0000000001")}},
        {"branch 3", 3, "", "N", "S", 3, {r10}},
        {"disbursement with its payments",
         2,
         "0",
         "S",
         "N",
         0,
         {q("Comprobante de egreso|1|000007|1300.00|0.00|EFECTIVO|650.00|0.00|N|"),
          q("Comprobante de egreso|1|000007|0.00|0.00|CHEQUE|0.00|650.00|N|")}},
    };
    // The same fixture answers every case; only the mask and filters change.
    for (const Caso &c : casos)
        EXPECT_EQ(filas(sel, {{q("mascara"), c.mascara},
                              {q("caja"), q(c.caja)},
                              {q("det"), q(c.detalle)},
                              {q("anul"), q(c.anulados)},
                              {q("suc"), c.sucursal}}),
                  c.esperado)
            << c.que;
    // Documents without a crossing carry '' in NUMREL, so the filter keeps them.
    EXPECT_EQ(filas(sel + q(" where numrel = ''"), {{q("mascara"), 3},
                                                    {q("caja"), q("0")},
                                                    {q("det"), q("N")},
                                                    {q("anul"), q("N")},
                                                    {q("suc"), 0}}),
              (QStringList{r9, e7}));
}

// The arguments are mask, prefix range, number range, register, detail, voided and branch, and
// there are no dates, so April's 000012 appears. The voided 000010 appears because the voided flag
// is 'S'. When both number bounds are all digits they compare as numbers: "9".."10" keeps 000009
// and 000010. Prefixes "A".."zz" lie above '0000', so nothing is returned.
TEST_F(RegistrosTest, ConsecutiveComparesDigitsAsNumbers) {
    const QString sel = q("select numero from rep_consecutivos_caja(1, :p1, :p2, :n1, :n2, '0', "
                          "'N', 'S', 0)");
    struct Caso {
        const char *p1, *p2, *n1, *n2;
        QStringList esperado;
    } casos[] = {
        {"0", "zz", "0", "zz", {q("000009"), q("000010"), q("000011"), q("000012")}},
        {"0", "zz", "9", "10", {q("000009"), q("000010")}},
        {"0", "zz", "000010", "000011", {q("000010"), q("000011")}},
        {"0000", "0000", "000011", "zz", {q("000011"), q("000012")}},
        // Mixed bounds are texts: "11" is above "000012".
        {"0000", "0000", "11", "zz", {}},
        {"A", "zz", "0", "zz", {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(
            filas(sel,
                  {{q("p1"), q(c.p1)}, {q("p2"), q(c.p2)}, {q("n1"), q(c.n1)}, {q("n2"), q(c.n2)}}),
            c.esperado)
            << c.n1 << ".." << c.n2;
}

// Disbursement 962 of March 20th is added and voided, so the voided filter has a row to drop.
TEST_F(RegistrosTest, DisbursementsByClass) {
    egreso(962, "000008", d(3, 20));
    sql(q("update egresos set egre_anulado = 'S' where egre_id = 962"));
    const QString sel = q("select numero, clase, monto, montocaja, montocheq from rep_egresos("
                          "'2030-03-01', '2030-03-31', '', '', :det, 0, :anul)");
    // The class name is read from the table so the expected rows match whatever name class 1 has.
    // The query must return a row for [0].
    const QString clase = filas(q("select cleg_nombre from clase_egreso where cleg_id = 1"))[0];
    // Detailed and without voided documents, only 000007 remains: 1,300.00 = 650.00 cash + 650.00
    // cheque.
    EXPECT_EQ(filas(sel, {{q("det"), q("S")}, {q("anul"), q("N")}}),
              QStringList{q("000007|%1|1300.00|650.00|650.00").arg(clase)});
    // With voided documents, 000008 joins with zero amounts.
    EXPECT_EQ(filas(sel, {{q("det"), q("S")}, {q("anul"), q("S")}}),
              (QStringList{q("000007|%1|1300.00|650.00|650.00").arg(clase),
                           q("000008|%1|0.00|0.00|0.00").arg(clase)}));
    // 'N' gives one row per class with no number. The voided 000008 adds nothing, so the total
    // stays 1,300.00.
    EXPECT_EQ(filas(sel, {{q("det"), q("N")}, {q("anul"), q("S")}}),
              QStringList{q("|%1|1300.00|650.00|650.00").arg(clase)});
    // The six arguments of the older call still work: voided ones are left out.
    EXPECT_EQ(filas(q("select count(*) from rep_egresos('2030-03-01', '2030-03-31', '', '', 'S', "
                      "0)")),
              QStringList{q("1")});
}

// One document of each kind that joined the registers later: an exchange, a card consignment
// and two provisional receipts (one voided), all of register 1 in March.
class RegistrosOtrosTest : public RegistrosTest {
protected:
    struct Linea {
        int forma;
        const char *numero; // of the cheque, bank 07 and the given account; null for cash
        const char *monto;
    };
    // Gives up 150.00 cash and receives 50.00 cash and cheque CH-21 of 100.00 (account 1234).
    void cambio(int id, const char *numero, const QDate &fecha) {
        // Writes the exchange header for register 1 and its incoming and outgoing lines in one
        // transaction.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into cambio_documentos (cado_id, pref_pre, cado_numero, cado_fecha, "
                     "cado_conc, caja_id, cado_usuario) values (:id, '0000', :numero, :fecha, "
                     "'CAMBIO', 1, 'OTRA')"),
                   {{q("id"), id}, {q("numero"), q(numero)}, {q("fecha"), fecha}});
        lineas(tr, "cambiodoc_entradas", "cden", "cado_id", id, fecha, "1234",
               {{1, nullptr, "150"}});
        // Only the cheque line carries account 1234, so the account filter later finds that single
        // line.
        lineas(tr, "cambiodoc_salidas", "cdsa", "cado_id", id, fecha, "1234",
               {{1, nullptr, "50"}, {2, "CH-21", "100"}});
        tr.commit();
    }
    // 400.00 from customer SURTIDORA: 250.00 cash and a cheque of 150.00 (account 4455).
    void provisional(int id, const char *numero, const QDate &fecha) {
        // The header's 400.00 matches its lines, 250.00 cash and cheque P-1 of 150.00.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, "
                     "terc_nit, rcpr_nomterc, caja_id, rcpr_conc, rcpr_monto, rcpr_usuario) "
                     "values (:id, '0000', :numero, :fecha, '890200756', 'SURTIDORA', 1, "
                     "'ABONO', 400, 'OTRA')"),
                   {{q("id"), id}, {q("numero"), q(numero)}, {q("fecha"), fecha}});
        lineas(tr, "recibo_provisional_pago", "rppa", "rcpr_id", id, fecha, "4455",
               {{1, nullptr, "250"}, {2, "P-1", "150"}});
        tr.commit();
    }
    // Vouchers of 1,000.00 (commission 30.00, withholding 10.00) and 500.00 (commission
    // 15.00) to bank account 2, derived from receipt 951 as a receipt's consignment is.
    void consignacion(int id, const char *numero, const QDate &fecha) {
        db::Transaction tr(fdm->Talmera);
        // The header's commission is 45 = 30 + 15, its withholding 10 and its amount 1,445 = 1,500
        // − 45 − 10. The report instead shows monto as the sum of the bases, 1,500.00, with 45.00
        // and 10.00 beside it.
        tr.execute(q("insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, cotj_fecha, "
                     "caja_id, cuba_cod, cotj_concepto, cotj_comision, cotj_rtfte, cotj_monto, "
                     "cotj_usuario) values (:id, '0000', :numero, :fecha, 1, 2, 'VOUCHERS', 45, "
                     "10, 1445, 'OTRA')"),
                   {{q("id"), id}, {q("numero"), q(numero)}, {q("fecha"), fecha}});
        struct Voucher {
            const char *comprobante, *base, *comision, *rtfte;
        };
        int item = 0;
        // Each voucher uses form 4 and card 'VIS', and points back to receipt 951 (kind 61) with
        // its origin item equal to its own item.
        for (const Voucher &v :
             {Voucher{"V-1", "1000", "30", "10"}, Voucher{"V-2", "500", "15", "0"}})
            tr.execute(q("insert into consigna_tarjetas_det (cotj_id, ctjd_item, fopa_id, "
                         "tarj_cod, ctjd_nrotj, ctjd_comprob, ctjd_base, ctjd_comimonto, "
                         "ctjd_rtftemonto, ctjd_tipoori, ctjd_idori, ctjd_itemori) values (:id, "
                         ":item, 4, 'VIS', '4111', :comprob, :base, :comision, :rtfte, 61, 951, "
                         ":item)"),
                       {{q("id"), id},
                        {q("item"), ++item},
                        {q("comprob"), q(v.comprobante)},
                        {q("base"), money(v.base)},
                        {q("comision"), money(v.comision)},
                        {q("rtfte"), money(v.rtfte)}});
        tr.commit();
    }

private:
    // Builds the insert from the table, the column prefix and the key column. For example,
    // "cambiodoc_salidas", "cdsa", "cado_id" gives cado_id, cdsa_item, cdsa_banco and so on. Cash
    // lines, with a null number, store null bank, account and number, where receipts store empty
    // strings.
    static void lineas(db::Transaction &tr, const char *tabla, const char *pre, const char *clave,
                       int id, const QDate &fecha, const char *cuenta,
                       std::initializer_list<Linea> ls) {
        int item = 0;
        for (const Linea &l : ls)
            tr.execute(q("insert into %1 (%3, %2_item, fopa_id, %2_banco, %2_cuenta, %2_numero, "
                         "%2_fecha, %2_monto) values (:id, :item, :forma, :banco, :cuenta, "
                         ":numero, :fecha, :monto)")
                           .arg(q(tabla), q(pre), q(clave)),
                       {{q("id"), id},
                        {q("item"), ++item},
                        {q("forma"), l.forma},
                        {q("banco"), l.numero ? db::Value(q("07")) : db::Value()},
                        {q("cuenta"), l.numero ? db::Value(q(cuenta)) : db::Value()},
                        {q("numero"), l.numero ? db::Value(q(l.numero)) : db::Value()},
                        {q("fecha"), fecha},
                        {q("monto"), money(l.monto)}});
    }
};

// Documents are created out of date order and 986 is then voided, so the expected order below
// cannot come from dates alone.
TEST_F(RegistrosOtrosTest, ExchangesCardConsignmentsAndProvisionalReceiptsInBitOrder) {
    provisional(985, "000041", d(3, 13));
    consignacion(983, "000031", d(3, 14));
    cambio(981, "000021", d(3, 15));
    provisional(986, "000042", d(3, 16));
    sql(q("update recibo_provisional set rcpr_anulado = 'S' where rcpr_id = :id"),
        {{q("id"), 986}});

    const QString sel = q("select nomtipo, caja, numero, beneficiario, monto, descuento, rtfte, "
                          "formapago, montocaja, montocheq, anulado, numrel from "
                          "rep_comprobantes_caja(:mascara, '2030-03-01', '2030-03-31', '', '', "
                          ":filtro, :det, :anul, 0)");
    // These prefixes hold kind, register, number and beneficiary, shared by the summary and detail
    // rows. The exchange has no beneficiary.
    const QString x = q("Cambio de documentos en caja|1|000021||");
    const QString t = q("Consignación de tarjetas|1|000031|002 456-123456-78|");
    const QString p = q("Recibo provisional|1|000041|SURTIDORA|");
    // The exchange reports 150.00, split as 50.00 cash and 100.00 cheque.
    const QString x1 = x + q("150.00|0.00|0.00||50.00|100.00|N|");
    const QString t1 = t + q("1500.00|45.00|10.00||0.00|1500.00|N|");
    const QString p1 = p + q("400.00|0.00|0.00||250.00|150.00|N|");
    // The voided provisional receipt keeps its customer but reports zero amounts.
    const QString p2 = q("Recibo provisional|1|000042|SURTIDORA|0.00|0.00|0.00||0.00|0.00|S|");
    const QString e7 = q("Comprobante de egreso|1|000007|PROVEEDOR|1300.00|0.00|0.00||650.00|"
                         "650.00|N|");
    // 28 = 4 + 8 + 16, and 6 = 2 + 4 yields the disbursement and then the exchange, so bit 4 is
    // exchanges, 16 is provisional receipts and 8 is card consignments. Rows follow bit order, not
    // dates: the exchange of the 15th precedes the provisional receipt of the 13th.
    struct Caso {
        const char *que;
        int mascara;
        const char *filtro, *detalle, *anulados;
        QStringList esperado;
    } casos[] = {
        {"the three kinds, each after the one of the lower bit",
         28,
         "0",
         "N",
         "S",
         {x1, t1, p1, p2}},
        {"without the voided", 28, "0", "N", "N", {x1, t1, p1}},
        {"exchanges after disbursements", 6, "0", "N", "N", {e7, x1}},
        {"provisional receipts only", 16, "0", "N", "S", {p1, p2}},
        {"with their lines",
         28,
         "0",
         "S",
         "N",
         {x + q("150.00|0.00|0.00|EFECTIVO|50.00|0.00|N|"),
          x + q("0.00|0.00|0.00|CHEQUE|0.00|100.00|N|"),
          t + q("1500.00|45.00|10.00|TARJETA CREDITO|0.00|1000.00|N|"),
          t + q("0.00|0.00|0.00|TARJETA CREDITO|0.00|500.00|N|"),
          p + q("400.00|0.00|0.00|EFECTIVO|250.00|0.00|N|"),
          p + q("0.00|0.00|0.00|CHEQUE|0.00|150.00|N|")}},
        {"payment account 1234",
         28,
         "1234",
         "S",
         "N",
         {x + q("0.00|0.00|0.00|CHEQUE|0.00|100.00|N|")}},
        {"register 3", 28, "3", "N", "S", {}},
    };
    // The fixture's provisional receipt 971 is inserted without date or register and shows in none
    // of these lists.
    for (const Caso &c : casos)
        EXPECT_EQ(filas(sel, {{q("mascara"), c.mascara},
                              {q("filtro"), q(c.filtro)},
                              {q("det"), q(c.detalle)},
                              {q("anul"), q(c.anulados)}}),
                  c.esperado)
            << c.que;

    // By number, each kind in its own number order; the provisional receipt of the fixture
    // names the receipt that crossed it.
    const QString con = q("select nomtipo, numero, numrel from rep_consecutivos_caja(28, '0000', "
                          "'0000', :n1, :n2, '0', 'N', 'S', 0)");
    // Rows of the by-number report are kind, number and crossed number. Only 000001 (receipt 971)
    // carries a crossed number, that of receipt 953.
    const QString xn = q("Cambio de documentos en caja|000021|");
    const QString tn = q("Consignación de tarjetas|000031|");
    const QString pn = q("Recibo provisional|%1|%2");
    // "1".."50" compares numerically and covers 000001 to 000042. "000031".."000041" drops 000021
    // and 000042. "43".."99" lies above every number of these kinds.
    struct Rango {
        const char *n1, *n2;
        QStringList esperado;
    } rangos[] = {
        {"1",
         "50",
         {xn, tn, pn.arg(q("000001"), q("0000000011")), pn.arg(q("000041"), QString()),
          pn.arg(q("000042"), QString())}},
        {"000031", "000041", {tn, pn.arg(q("000041"), QString())}},
        {"43", "99", {}},
    };
    // The failure message shows the number range of the failing case.
    for (const Rango &r : rangos)
        EXPECT_EQ(filas(con, {{q("n1"), q(r.n1)}, {q("n2"), q(r.n2)}}), r.esperado)
            << r.n1 << ".." << r.n2;
}
} // namespace
