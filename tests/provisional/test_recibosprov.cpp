#include "db/dberror.h"
#include "db/roles.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

// Failures show the rows as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// What the server does with a provisional receipt saved in one transaction, as its window saves
// it (nothing in the registers, the ledger or the books), and with the cash receipt that
// crosses it: crossed in the receipt's transaction, open again when the receipt is voided, never
// crossed twice, not even by two cashiers at once.
namespace {

const char *const kFactura =
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "date '2026-12-01', date '2026-12-31', 'Factura', 1000, 0, 0, 0, 0, null, 'N')";

class ProvisionalTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kFactura));
    }

    // A provisional receipt of 400 on the invoice: 250 in cash and a cheque of 150.
    void provisional(db::Connection &c, int id, const char *numero) {
        db::Transaction tr(c);
        tr.execute(q("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, "
                     "rcpr_fecha, terc_nit, rcpr_nomterc, vend_cod, caja_id, rcpr_conc, "
                     "rcpr_monto, rcpr_usuario) values (:id, '0000', :numero, date "
                     "'2026-12-13', '890200756', 'SURTIDORA', 1, 1, 'Abono a FV09000001', 400, "
                     "'COBRADOR')"),
                   {{q("id"), id}, {q("numero"), q(numero)}});
        const db::Params p{{q("id"), id}};
        tr.execute(q("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, "
                     "rpde_iddoc, rpde_prefdoc, rpde_numdoc, rpde_abono) values (:id, 1, 31, "
                     "9001, 'FV09', '000001', 400)"),
                   p);
        tr.execute(q("insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, "
                     "rppa_fecha, rppa_monto) values (:id, 1, 1, date '2026-12-13', 250)"),
                   p);
        tr.execute(q("insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, "
                     "rppa_banco, rppa_cuenta, rppa_numero, rppa_fecha, rppa_monto) values (:id, "
                     "2, 2, '07', '4455', '000777', date '2026-12-13', 150)"),
                   p);
        tr.commit();
    }

    // A free receipt of 100 in cash that names a provisional receipt by its text (and id).
    void recibo(db::Transaction &tr, int id, const char *numero, const char *nombre,
                int provid = 0) {
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_monto, reca_provisional, reca_provid, "
                     "reca_usuario) values (:id, 1, '0000', :numero, date '2026-12-14', "
                     "'890200756', 100, :nombre, :provid, 'CAJERA')"),
                   {{q("id"), id},
                    {q("numero"), q(numero)},
                    {q("nombre"), nombre ? db::Value(q(nombre)) : db::Value()},
                    {q("provid"), provid ? db::Value(provid) : db::Value()}});
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, "
                     "rcpa_monto) values (:id, 1, 1, date '2026-12-14', 100)"),
                   {{q("id"), id}});
    }
    void recibo(db::Connection &c, int id, const char *numero, const char *nombre, int provid = 0) {
        db::Transaction tr(c);
        recibo(tr, id, numero, nombre, provid);
        tr.commit();
    }

    QString valor(const QString &sql, const db::Params &params = {}) {
        return con.queryValue(sql, params).toString();
    }
    QStringList filas(const QString &sql, const db::Params &params = {}) {
        QStringList out;
        db::Transaction tr(con);
        db::Statement st(tr, sql);
        st.bind(params);
        st.execute();
        while (st.next()) {
            QStringList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i).toString();
            out << row.join(q("|"));
        }
        st.close();
        tr.commit();
        return out;
    }
    // The crossing of provisional receipt `id`: "receipt id|date".
    QString cruce(int id) {
        return valor(q("select coalesce(rcpr_idcruce, 0) || '|' || coalesce(rcpr_feccruce, '') "
                       "from recibo_provisional where rcpr_id = :id"),
                     {{q("id"), id}});
    }
    template <typename F> static QString rechazo(F hacer) {
        try {
            hacer();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return {};
    }

    db::Connection con;
};

// Saved, a provisional receipt is numbered and audited but moves no money: no register
// movement, no payment document held, the invoice's balance untouched, nothing to post. Its
// print rows are the receipt's; its lines go with it.
TEST_F(ProvisionalTest, SavingMovesNoMoneyAndPrints) {
    provisional(con, 300, "000001");
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 65 and "
                      "pref_pre = '0000'")),
              q("000002"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 65")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tipoent = 65")),
              q("0"));
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(31, 9001, date '2026-12-31')")),
              q("1000.00"));
    EXPECT_EQ(filas(q("select audi_oper from auditoria where tido_cod = 65")), QStringList{q("I")});
    EXPECT_EQ(filas(q("select prefijo, numero, nomcaja, codcobr, nit, nombre, concepto, monto, "
                      "itemdoc, tipodoc, prefdoc, numdoc, abonodoc, anterdoc, saldodoc, "
                      "coalesce(numpagc, '-') from impr_reciprov(300)")),
              QStringList{q("0000|000001|CAJA GENERAL|1|890200756|SURTIDORA|Abono a FV09000001|"
                            "400.00|1|FACTURA|FV09|000001|400.00|1000.00|600.00|-")});
    EXPECT_EQ(filas(q("select itempago, forpago, numpago, montopago, totalforma1, totalforma2 "
                      "from impr_formapago(65, 300)")),
              (QStringList{q("1|EFECTIVO||250.00|250.00|150.00"),
                           q("2|CHEQUE|000777|150.00|250.00|150.00")}));

    con.execute(q("delete from recibo_provisional where rcpr_id = 300"));
    EXPECT_EQ(valor(q("select (select count(*) from recibo_provisional_detalle) + (select "
                      "count(*) from recibo_provisional_pago) from rdb$database")),
              q("0"));
}

// The receipt that names it crosses it in its own transaction, by its text alone or by its id;
// voiding the receipt opens it again for another receipt; deleting that one too.
TEST_F(ProvisionalTest, AReceiptCrossesItAndVoidingUncrossesIt) {
    provisional(con, 300, "000001");
    recibo(con, 500, "000001", "0000000001");
    EXPECT_EQ(cruce(300), q("500|2026-12-14"));
    EXPECT_EQ(valor(q("select reca_provid from recibos_caja where reca_id = 500")), q("300"));
    EXPECT_EQ(filas(q("select prepagc || numpagc from impr_reciprov(300)")),
              QStringList{q("0000000001")});

    con.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 500"));
    EXPECT_EQ(cruce(300), q("0|"));

    recibo(con, 501, "000002", "0000000001", 300);
    EXPECT_EQ(cruce(300), q("501|2026-12-14"));
    con.execute(q("delete from recibos_caja where reca_id = 501"));
    EXPECT_EQ(cruce(300), q("0|"));
}

// What is refused, whichever program writes: a provisional receipt that does not exist, one
// voided, one another receipt crossed; voiding or deleting a crossed one; a line that names no
// document. Nothing of a refused receipt stays.
TEST_F(ProvisionalTest, WhatTheServerRefuses) {
    provisional(con, 300, "000001");
    provisional(con, 301, "000002");
    con.execute(q("update recibo_provisional set rcpr_anulado = 'S' where rcpr_id = 301"));
    provisional(con, 302, "000003");
    recibo(con, 500, "000001", "0000000003");
    struct Caso {
        const char *nombre;
        std::function<void()> hacer;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"unknown", [&] { recibo(con, 510, "000010", "0000000099"); },
         "Recibo provisional no encontrado."},
        {"unknown id", [&] { recibo(con, 511, "000011", nullptr, 999); },
         "Recibo provisional no encontrado."},
        {"voided", [&] { recibo(con, 512, "000012", "0000000002"); }, "está anulado"},
        {"crossed", [&] { recibo(con, 513, "000013", "0000000003"); },
         "Recibo provisional previamente usado en otro recibo."},
        {"voiding a crossed one",
         [&] {
             con.execute(q("update recibo_provisional set rcpr_anulado = 'S' where "
                           "rcpr_id = 302"));
         },
         "está cruzado con el recibo de caja 0000-000001"},
        {"a line without its document",
         [&] {
             con.execute(q("insert into recibo_provisional_detalle (rcpr_id, rpde_item, "
                           "rpde_tipodoc, rpde_numdoc, rpde_abono) values (300, 2, 31, "
                           "'000099', 10)"));
         },
         "no indica el documento que paga"},
        {"deleting a crossed one",
         [&] { con.execute(q("delete from recibo_provisional where rcpr_id = 302")); },
         "anule antes ese recibo"},
    };
    for (const Caso &c : casos)
        EXPECT_NE(rechazo(c.hacer).indexOf(q(c.mensaje)), -1) << c.nombre;
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("1"));
    EXPECT_EQ(cruce(300), q("0|"));
    EXPECT_EQ(cruce(302), q("500|2026-12-14"));
}

// Two cashiers cross the same provisional receipt at once: the second save waits for the first
// and, once that one commits, is refused; the provisional receipt is crossed once, by the first.
TEST_F(ProvisionalTest, TwoReceiptsAtOnceCrossItOnce) {
    provisional(con, 300, "000001");
    db::Connection otra;
    attachCompany(otra);
    db::Transaction primera(con);
    recibo(primera, 500, "000001", "0000000001");
    std::string error;
    std::atomic<bool> terminado{false};
    std::thread otro([&] {
        try {
            recibo(otra, 501, "000002", "0000000001");
        } catch (const db::DbError &e) {
            error = e.message().toStdString();
        }
        terminado = true;
    });
    // The first commits only once the second is waiting for it.
    while (!terminado && valor(q("select count(*) from mon$statements where "
                                 "mon$attachment_id <> current_connection and mon$state = 1 and "
                                 "mon$sql_text containing 'recibos_caja'")) == q("0")) {
    }
    EXPECT_FALSE(terminado) << error;
    primera.commit();
    otro.join();
    EXPECT_NE(error.find("Recibo provisional previamente usado en otro recibo."), std::string::npos)
        << error;
    EXPECT_EQ(valor(q("select count(*) from recibos_caja where reca_id = 501")), q("0"));
    EXPECT_EQ(cruce(300), q("500|2026-12-14"));
}

// A cashier with the user role saves and voids a provisional receipt and crosses one with a
// receipt, but neither deletes nor changes a saved one.
TEST_F(ProvisionalTest, ACashierWithTheUserRoleSavesCrossesAndVoids) {
    if (TestTarget::serverMode())
        DatabaseTest::serverUser(con, q("CAJERO"), q("cajero"));
    db::Connection cajero;
    db::attachWithRole(cajero, companyDatabase(), q("CAJERO"), q("cajero"));
    provisional(cajero, 300, "000001");
    provisional(cajero, 301, "000002");
    recibo(cajero, 500, "000001", "0000000001");
    EXPECT_EQ(cruce(300), q("500|2026-12-14"));
    const struct {
        const char *sql;
        const char *mensaje;
    } casos[] = {
        {"update recibo_provisional set rcpr_monto = 1 where rcpr_id = 301", "ya está grabado"},
        {"update recibo_provisional_pago set rppa_monto = 1 where rcpr_id = 301",
         "ya están grabadas"},
        {"delete from recibo_provisional where rcpr_id = 301", "Solo el administrador"},
    };
    for (const auto &c : casos)
        EXPECT_NE(rechazo([&] { cajero.execute(q(c.sql)); }).indexOf(q(c.mensaje)), -1) << c.sql;
    cajero.execute(q("update recibo_provisional set rcpr_anulado = 'S' where rcpr_id = 301"));
    cajero.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 500"));
    EXPECT_EQ(cruce(300), q("0|"));
}

// The demo's provisional receipts, which the template leaves out: some crossed by a saved
// receipt of the same customer, the others open.
TEST_F(ProvisionalTest, DemoProvisionalReceiptsSomeCrossed) {
    EXPECT_GE(
        db::applyScripts(con, q(":/db/company/demo/movimientos"), q("DEMO_MOVIMIENTOS_VERSION")),
        4);
    EXPECT_EQ(valor(q("select count(*) from recibo_provisional p join recibos_caja r on "
                      "r.reca_id = p.rcpr_idcruce and r.reca_provid = p.rcpr_id and "
                      "r.terc_nit = p.terc_nit and r.reca_anulado = 'N'")),
              q("2"));
    EXPECT_EQ(valor(q("select count(*) from recibo_provisional where rcpr_idcruce is null")),
              q("2"));
    EXPECT_EQ(valor(q("select count(*) from recibo_provisional p where rcpr_monto <> (select "
                      "sum(rppa_monto) from recibo_provisional_pago g where g.rcpr_id = "
                      "p.rcpr_id)")),
              q("0"));
}

} // namespace
