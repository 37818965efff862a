// The procedures of the cash reports and the document registers on a small fixture whose
// figures are worked out by hand below.
#include "cash/posicion.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/modulos.h"

#include <gtest/gtest.h>

namespace {

const QDate d(int mes, int dia) {
    return QDate(2030, mes, dia);
}

class ProcedimientosTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Register 1 (branch 1) opens with 1,000.00; register 3 (branch 3) with nothing.
        sql(q("execute procedure caja_saldo_inicial(1, '2030-02-28', 1000)"));
        sql(q("execute procedure caja_saldo_inicial(3, '2030-02-28', 0)"));
        // 03/10 register 1: in 300.00 cash and cheque CH-1 of 500.00.
        caja.registre(61, 901, 1, d(3, 10), "000101");
        caja.entre(61, 901, 1, 1, "", "300");
        caja.entre(61, 901, 1, 2, "CH-1", "500");
        // 03/11 register 1: out 200.00 cash and the cheque CH-1.
        caja.registre(62, 902, 1, d(3, 11), "000102");
        caja.saque_efectivo(62, 902, 1, "200");
        caja.saque(62, 902, 1, 2, "CH-1");
        // 03/12 register 1: 50.00 in, voided.
        caja.registre(61, 903, 1, d(3, 12), "000103");
        caja.entre(61, 903, 1, 1, "", "50");
        caja.anule(61, 903);
        // 03/10 register 3: 70.00 cash and cheque CH-9 of 300.00, kept.
        caja.registre(61, 904, 3, d(3, 10), "000104");
        caja.entre(61, 904, 3, 1, "", "70");
        caja.entre(61, 904, 3, 2, "CH-9", "300");
        // 04/01 register 1, after the period: 5.00 in.
        caja.registre(61, 905, 1, d(4, 1), "000105");
        caja.entre(61, 905, 1, 1, "", "5");
    }
    void sql(const QString &texto, const db::Params &p = {}) { fdm->Talmera.execute(texto, p); }
    // The rows of a statement, each value as text, joined by "|".
    QStringList filas(const QString &texto, const db::Params &p = {}) {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement s(tr, texto);
        s.bind(p);
        s.execute();
        QStringList r;
        while (s.next()) {
            QStringList f;
            for (int i = 0; i < s.columnCount(); ++i)
                f << s.value(i).toString().trimmed();
            r << f.join(QLatin1Char('|'));
        }
        return r;
    }
    Caja caja;
};

TEST_F(ProcedimientosTest, BalancesByRegisterAndBranch) {
    const QString sel = q("select caja_id, saldo_inicial, debitos, creditos, saldo_final, "
                          "saldo_ultimo from resumen_saldos_caja(:f1, :f2, :suc) where "
                          "caja_id in (1, 3)");
    struct Caso {
        const char *que;
        QDate f1, f2;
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
    for (const Caso &c : casos)
        EXPECT_EQ(filas(sel, {{q("f1"), c.f1}, {q("f2"), c.f2}, {q("suc"), c.sucursal}}),
                  c.esperado)
            << c.que;
}

TEST_F(ProcedimientosTest, MovementSplitsCashAndChequesAndLeavesTheVoidedOut) {
    const QString sel = q("select fecha, tipo, numero, dbefectivo, dbcheques, crefectivo, "
                          "crcheques, saldo, saldoinicial, codigo from mov_detalle_cajas(:f1, "
                          ":f2, :c1, :c2, :det, :suc)");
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

TEST_F(ProcedimientosTest, MovementByPaymentFormComparesRegistersAsNumbers) {
    const QString sel = q("select codigo, numero, forpago, numdoc, debito, credito from "
                          "rep_movcaja_documentos('2030-03-01', '2030-03-31', :c1, :c2, 0) "
                          "order by caja, forpago, fecha, prefijo, numero");
    EXPECT_EQ(
        filas(sel, {{q("c1"), q("1")}, {q("c2"), q("1")}}),
        (QStringList{q("1|000101|CHEQUE|CH-1|500.00|0.00"), q("1|000102|CHEQUE|CH-1|0.00|500.00"),
                     q("1|000101|EFECTIVO||300.00|0.00"), q("1|000102|EFECTIVO||0.00|200.00")}));
    // '2' to '10' takes register 3: as texts '3' would be above '10'.
    EXPECT_EQ(
        filas(sel, {{q("c1"), q("2")}, {q("c2"), q("10")}}),
        (QStringList{q("3|000104|CHEQUE|CH-9|300.00|0.00"), q("3|000104|EFECTIVO||70.00|0.00")}));
}

TEST_F(ProcedimientosTest, DocumentsHeldByRegisterAndBranch) {
    const QString sel = q("select cajaid, tipodoc, numdoc, numero, monto, forpago from "
                          "rep_documentos_encaja(:c1, :c2, :suc) where cajaid in (1, 3)");
    const QStringList todas{q("1||||1105.00|EFECTIVO"), q("3||||70.00|EFECTIVO"),
                            q("3|RECCAJA|0000000104|CH-9|300.00|CHEQUE")};
    EXPECT_EQ(filas(sel, {{q("c1"), 0}, {q("c2"), 999999}, {q("suc"), 0}}), todas);
    EXPECT_EQ(filas(sel, {{q("c1"), 0}, {q("c2"), 999999}, {q("suc"), 1}}), QStringList{todas[0]});
    // Register 150 and above are reported too.
    sql(q("insert into cajas (caja_id, caja_nombre, sucu_id) values (150, 'CAJA 150', 3)"));
    sql(q("execute procedure caja_saldo_inicial(150, '2030-02-28', 10)"));
    EXPECT_EQ(filas(q("select cajaid, monto from rep_documentos_encaja(100, 999999, 3)")),
              QStringList{q("150|10.00")});
}

} // namespace

namespace {

// Saved documents as their windows write them, for the registers.
class RegistrosTest : public ProcedimientosTest {
protected:
    void SetUp() override {
        ProcedimientosTest::SetUp();
        if (HasFatalFailure())
            return;
        recibo(951, "000009", d(3, 10), 1, {{1, "200"}});
        recibo(952, "000010", d(3, 11), 3, {{1, "100"}});
        sql(q("update recibos_caja set reca_anulado = 'S' where reca_id = 952"));
        // A collector's provisional receipt, crossed by the receipt that settles it.
        sql(q("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, terc_nit, "
              "rcpr_monto) values (971, '0000', '000001', '890200756', 100)"));
        recibo(953, "000011", d(3, 12), 1, {{1, "40"}, {5, "60"}}, "0000000001");
        recibo(954, "000012", d(4, 2), 1, {{1, "999"}});
        egreso(961, "000007", d(3, 11));
    }
    struct Pago {
        int forma;
        const char *monto;
    };
    void recibo(int id, const char *numero, const QDate &fecha, int caja,
                std::initializer_list<Pago> pagos, const char *provisional = nullptr) {
        db::Transaction tr(fdm->Talmera);
        Currency total;
        for (const Pago &p : pagos)
            total += money(p.monto);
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
        int item = 0;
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

TEST_F(RegistrosTest, ChronologicalByKindMaskFilterVoidedAndBranch) {
    const QString sel = q("select nomtipo, caja, numero, monto, descuento, formapago, "
                          "montocaja, montocheq, anulado, numrel from rep_comprobantes_caja("
                          ":mascara, '2030-03-01', '2030-03-31', '', '', :caja, :det, :anul, "
                          ":suc)");
    const QString r9 = q("Recibo de caja|1|000009|200.00|5.00||200.00|0.00|N|");
    const QString r10 = q("Recibo de caja|3|000010|0.00|0.00||0.00|0.00|S|");
    const QString r11 = q("Recibo de caja|1|000011|100.00|5.00||40.00|60.00|N|0000000001");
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

TEST_F(RegistrosTest, DisbursementsByClass) {
    egreso(962, "000008", d(3, 20));
    sql(q("update egresos set egre_anulado = 'S' where egre_id = 962"));
    const QString sel = q("select numero, clase, monto, montocaja, montocheq from rep_egresos("
                          "'2030-03-01', '2030-03-31', '', '', :det, 0, :anul)");
    const QString clase = filas(q("select cleg_nombre from clase_egreso where cleg_id = 1"))[0];
    EXPECT_EQ(filas(sel, {{q("det"), q("S")}, {q("anul"), q("N")}}),
              QStringList{q("000007|%1|1300.00|650.00|650.00").arg(clase)});
    EXPECT_EQ(filas(sel, {{q("det"), q("S")}, {q("anul"), q("S")}}),
              (QStringList{q("000007|%1|1300.00|650.00|650.00").arg(clase),
                           q("000008|%1|0.00|0.00|0.00").arg(clase)}));
    EXPECT_EQ(filas(sel, {{q("det"), q("N")}, {q("anul"), q("S")}}),
              QStringList{q("|%1|1300.00|650.00|650.00").arg(clase)});
    // The six arguments of the older call still work: voided ones are left out.
    EXPECT_EQ(filas(q("select count(*) from rep_egresos('2030-03-01', '2030-03-31', '', '', 'S', "
                      "0)")),
              QStringList{q("1")});
}

} // namespace
