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

// What the server does with a transfer between registers saved in one transaction, as the
// transfer window saves it: the money and the payment documents leave the origin and enter the
// destination, the movement of both registers, the posting and the print rows, voiding, and
// what it refuses (an overdraft, one register for both ends, a cheque another save moves).
namespace {

// CAJA GENERAL (1) holds 1,000.00 in cash and two cheques received through receipt 9999; the
// other registers start empty.
const char *const kCaja =
    "execute block as begin "
    "execute procedure caja_saldo_inicial(1, current_date - 40, 0); "
    "execute procedure caja_saldo_inicial(2, current_date - 40, 0); "
    "execute procedure caja_saldo_inicial(3, current_date - 40, 0); "
    "execute procedure caja_registre_documento(61, 9999, 1, current_date - 1, '0000', '000099', "
    "'CLIENTE', 'PRUEBA'); "
    "execute procedure caja_entre_documento(61, 9999, 1, 1, null, null, null, null, 1000); "
    "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-1', "
    "current_date - 3, 300); "
    "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-2', "
    "current_date - 2, 450.50); end";

struct Linea {
    int forma;
    const char *numero; // of the cheque; null for cash
    const char *monto;
};

class TrasladoTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kCaja));
    }

    // Header and lines in one transaction, from `origen` to `destino`.
    void guarde(db::Connection &c, int id, std::initializer_list<Linea> lineas, int origen = 1,
                int destino = 2, const char *numero = "000001") {
        db::Transaction tr(c);
        tr.execute(q("insert into traslados_caja (trcj_id, pref_pre, trcj_numero, trcj_fecha, "
                     "trcj_conc, caja_id, trcj_destino, trcj_usuario) values (:id, '0000', "
                     ":numero, current_date, 'A LA CAJA MENOR', :origen, :destino, 'CAJERA')"),
                   {{q("id"), id},
                    {q("numero"), q(numero)},
                    {q("origen"), origen},
                    {q("destino"), destino ? db::Value(destino) : db::Value()}});
        int item = 0;
        for (const Linea &l : lineas)
            tr.execute(q("insert into traslados_caja_det (trcj_id, trcd_item, fopa_id, "
                         "trcd_banco, trcd_cuenta, trcd_numero, trcd_fecha, trcd_monto) values "
                         "(:id, :item, :forma, :banco, :cuenta, :numero, current_date, :monto)"),
                       {{q("id"), id},
                        {q("item"), ++item},
                        {q("forma"), l.forma},
                        {q("banco"), l.numero ? db::Value(q("07")) : db::Value()},
                        {q("cuenta"), l.numero ? db::Value(q("1234")) : db::Value()},
                        {q("numero"), l.numero ? db::Value(q(l.numero)) : db::Value()},
                        {q("monto"), money(l.monto)}});
        tr.commit();
    }
    void guarde(int id, std::initializer_list<Linea> lineas, int origen = 1, int destino = 2) {
        guarde(con, id, lineas, origen, destino);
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
    // The message of the refusal of `hacer`; empty when nothing was refused.
    template <typename F> static QString rechazo(F hacer) {
        try {
            hacer();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return {};
    }
    Currency efectivo(int caja) {
        return con
            .queryValue(q("select saldo from saldo_en_efectivo(:caja, current_date + 1)"),
                        {{q("caja"), caja}})
            .toCurrency();
    }
    // The cheques each register holds now: register|number|amount|entry type.
    QStringList cheques() {
        return filas(q("select caja_id, dpca_numero, dpca_monto, dpca_tipoent from "
                       "documentos_pago_caja where dpca_tiposal = 0 order by dpca_numero"));
    }
    void validar_efectivo(const char *valor) {
        con.execute(q("update or insert into configuracion (conf_modulo, conf_categoria, "
                      "conf_propiedad, conf_valor) values ('CAJA', 'EGRESOS', 'VALIDAR EFECTIVO "
                      "EN CAJA', :v) matching (conf_modulo, conf_categoria, conf_propiedad)"),
                    {{q("v"), q(valor)}});
    }
    int interfaz() {
        return valor(q("select min(incj_id) from interfaz_caja where tido_cod = 66 and "
                       "pref_pre = '0000'"))
            .toInt();
    }

    db::Connection con;
};

// Cash and two cheques go from the general register to the petty cash register: both
// registers' movement and cash, the cheques held by the destination, a balanced voucher on the
// registers' accounts and the print rows; voiding gives everything back and deletes the voucher.
TEST_F(TrasladoTest, SavingMovesCashAndChequesAndVoidingUndoesIt) {
    const Currency general = efectivo(1), menor = efectivo(2);
    guarde(500, {{1, nullptr, "400"}, {2, "CH-1", "300"}, {2, "CH-2", "450.50"}});

    EXPECT_EQ(general - efectivo(1), money("400"));
    EXPECT_EQ(efectivo(2) - menor, money("400"));
    EXPECT_EQ(cheques(), (QStringList{q("2|CH-1|300.00|66"), q("2|CH-2|450.50|66")}));
    EXPECT_EQ(filas(q("select caja_id, moca_tipo, moca_numero, moca_tercero, moca_debito, "
                      "moca_credito, moca_efectivo from movimiento_caja where tido_cod = 66 "
                      "order by caja_id")),
              (QStringList{q("1|TRASCAJA|000001|CAJA MENOR|0.00|1150.50|-400.00"),
                           q("2|TRASCAJA|000001|CAJA GENERAL|1150.50|0.00|400.00")}));
    EXPECT_EQ(filas(q("select tipoid, debito, credito from movimiento_caja_mes(2, current_date, "
                      "current_date)")),
              QStringList{q("66|1150.50|0.00")});
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 66 and "
                      "pref_pre = '0000'")),
              q("000002"));

    const QStringList r =
        filas(q("select * from contabil_traslacaja(500, :i)"), {{q("i"), interfaz()}})
            .value(0)
            .split(q("|"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], q("0"))
        << filas(q("select erro_cadena from errores")).join(q("\n")).toStdString();
    EXPECT_EQ(
        filas(q("select cnde_cuenta, cnde_debitos, cnde_creditos from "
                "contabilizacion_det where cntb_id = :id order by cnde_item"),
              {{q("id"), r[2].toInt()}}),
        (QStringList{q("110510|400.00|0.00"), q("110510|300.00|0.00"), q("110510|450.50|0.00"),
                     q("110505|0.00|400.00"), q("110505|0.00|300.00"), q("110505|0.00|450.50")}));
    con.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), r[2].toInt()}});
    EXPECT_EQ(valor(q("select (sum(code_debito) - sum(code_credito)) || '/' || count(*) from "
                      "comprobante_detalle d join comprobante_encabezado e on "
                      "e.enco_consec = d.enco_consec where e.enco_tiporef = 66 and "
                      "e.enco_idref = 500 and e.tico_cod = 'TC'")),
              q("0.00/6"));
    EXPECT_EQ(filas(q("select prefijo, numero, nomcajaori, nomcajades, concepto, item, forpago, "
                      "numpago, montopago from impr_traslacaja(500)")),
              (QStringList{
                  q("0000|000001|CAJA GENERAL|CAJA MENOR|A LA CAJA MENOR|1|EFECTIVO||400.00"),
                  q("0000|000001|CAJA GENERAL|CAJA MENOR|A LA CAJA MENOR|2|CHEQUE|CH-1|300.00"),
                  q("0000|000001|CAJA GENERAL|CAJA MENOR|A LA CAJA MENOR|3|CHEQUE|CH-2|450.50"),
              }));
    EXPECT_EQ(filas(q("select count(*) from impr_contabilizacion(66, 500)")), QStringList{q("6")});

    con.execute(q("update traslados_caja set trcj_anulado = 'S' where trcj_id = 500"));
    EXPECT_EQ(efectivo(1), general);
    EXPECT_EQ(efectivo(2), menor);
    EXPECT_EQ(cheques(), (QStringList{q("1|CH-1|300.00|61"), q("1|CH-2|450.50|61")}));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 66")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 66")),
              q("0"));
    EXPECT_EQ(filas(q("select audi_oper from auditoria where tido_cod = 66 order by audi_id")),
              (QStringList{q("I"), q("A")}));
}

// What a save is refused for, whichever program writes: cash the origin does not have when
// the validation is on (an empty register too), one register at both ends or a missing one, a
// cheque the origin does not hold or with another amount, a line of no amount, and a saved
// transfer's lines and registers. Nothing of a refused save stays.
TEST_F(TrasladoTest, WhatTheServerRefuses) {
    validar_efectivo("SI");
    struct Caso {
        const char *nombre;
        std::function<void()> hacer;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"overdraft",
         [&] {
             guarde(600, {{1, nullptr, "1000.01"}});
         },
         "El saldo de efectivo es insuficiente."},
        {"empty register",
         [&] {
             guarde(601, {{1, nullptr, "0.01"}}, 2, 1);
         },
         "El saldo de efectivo es insuficiente."},
        {"same register",
         [&] {
             guarde(602, {{1, nullptr, "10"}}, 1, 1);
         },
         "Las cajas de origen y destino deben ser diferentes."},
        {"no destination",
         [&] {
             guarde(603, {{1, nullptr, "10"}}, 1, 0);
         },
         "Debe indicar las cajas de origen y destino."},
        {"cheque not held",
         [&] {
             guarde(604, {{2, "CH-9", "300"}});
         },
         "no está en la caja"},
        {"cheque amount",
         [&] {
             guarde(605, {{2, "CH-1", "310"}});
         },
         "no es el del documento de pago en la caja"},
        {"zero line",
         [&] {
             guarde(606, {{1, nullptr, "0"}});
         },
         "debe ser mayor que cero"},
    };
    for (const Caso &c : casos)
        EXPECT_NE(rechazo(c.hacer).indexOf(q(c.mensaje)), -1) << c.nombre;
    EXPECT_EQ(valor(q("select count(*) from traslados_caja")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 66")), q("0"));

    // The whole cash is there to move; once moved, a saved transfer's lines stay as they are.
    guarde(610, {{1, nullptr, "1000"}});
    EXPECT_TRUE(efectivo(1).isZero());
    EXPECT_NE(rechazo([&] {
                  con.execute(q("update traslados_caja_det set trcd_monto = 1 where "
                                "trcj_id = 610"));
              }).indexOf(q("ya están grabadas")),
              -1);
    EXPECT_NE(rechazo([&] {
                  con.execute(q("update traslados_caja set trcj_destino = 3 where "
                                "trcj_id = 610"));
              }).indexOf(q("anule el traslado")),
              -1);
}

// A cashier with the user role saves and voids a transfer, but neither deletes it nor
// renumbers it.
TEST_F(TrasladoTest, ACashierWithTheUserRoleSavesAndVoids) {
    if (TestTarget::serverMode())
        DatabaseTest::serverUser(con, q("CAJERO"), q("cajero"));
    db::Connection cajero;
    db::attachWithRole(cajero, companyDatabase(), q("CAJERO"), q("cajero"));
    guarde(cajero, 700, {{1, nullptr, "100"}, {2, "CH-1", "300"}});
    EXPECT_EQ(cheques().value(0), q("2|CH-1|300.00|66"));
    EXPECT_NE(rechazo([&] {
                  cajero.execute(q("update traslados_caja set trcj_numero = '000009' where "
                                   "trcj_id = 700"));
              }).indexOf(q("ya está grabado")),
              -1);
    EXPECT_NE(rechazo([&] {
                  cajero.execute(q("delete from traslados_caja where trcj_id = 700"));
              }).indexOf(q("Solo el administrador")),
              -1);
    cajero.execute(q("update traslados_caja set trcj_anulado = 'S' where trcj_id = 700"));
    EXPECT_EQ(cheques().value(0), q("1|CH-1|300.00|61"));
}

// Two cashiers move the same cheque at once: the second save waits for the first and, once
// that one commits, is refused with a message naming the cheque; the cheque is moved once.
// Two cash transfers out of one register are checked one after the other the same way.
TEST_F(TrasladoTest, TwoSavesAtOnceNeverMoveTheSameMoneyTwice) {
    validar_efectivo("SI");
    struct Caso {
        const char *nombre;
        Linea linea;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"cheque", {2, "CH-2", "450.50"}, "acaba de salir de la caja CAJA GENERAL"},
        {"cash", {1, nullptr, "600"}, "El saldo de efectivo es insuficiente."},
    };
    int id = 800;
    for (const Caso &c : casos) {
        db::Connection otra;
        attachCompany(otra);
        const int primero = ++id, segundo = ++id;
        db::Transaction primera(con);
        primera.execute(q("insert into traslados_caja (trcj_id, pref_pre, trcj_numero, "
                          "caja_id, trcj_destino) values (:id, '0000', :numero, 1, 3)"),
                        {{q("id"), primero}, {q("numero"), q("A%1").arg(primero)}});
        primera.execute(q("insert into traslados_caja_det (trcj_id, trcd_item, fopa_id, "
                          "trcd_banco, trcd_cuenta, trcd_numero, trcd_monto) values (:id, 1, "
                          ":forma, :banco, :cuenta, :numero, :monto)"),
                        {{q("id"), primero},
                         {q("forma"), c.linea.forma},
                         {q("banco"), c.linea.numero ? db::Value(q("07")) : db::Value()},
                         {q("cuenta"), c.linea.numero ? db::Value(q("1234")) : db::Value()},
                         {q("numero"), c.linea.numero ? db::Value(q(c.linea.numero)) : db::Value()},
                         {q("monto"), money(c.linea.monto)}});
        std::string error;
        std::atomic<bool> terminado{false};
        std::thread otro([&] {
            try {
                guarde(otra, segundo, {c.linea}, 1, 2, "999");
            } catch (const db::DbError &e) {
                error = e.message().toStdString();
            }
            terminado = true;
        });
        // The first commits only once the second is waiting for it.
        while (!terminado &&
               valor(q("select count(*) from mon$statements where mon$attachment_id <> "
                       "current_connection and mon$state = 1 and "
                       "mon$sql_text containing 'traslados_caja_det'")) == q("0")) {
        }
        EXPECT_FALSE(terminado) << c.nombre << ": " << error;
        primera.commit();
        otro.join();
        EXPECT_NE(error.find(c.mensaje), std::string::npos) << c.nombre << ": " << error;
        EXPECT_EQ(valor(q("select count(*) from traslados_caja where trcj_id = :id"),
                        {{q("id"), segundo}}),
                  q("0"))
            << c.nombre;
    }
    EXPECT_EQ(cheques(), (QStringList{q("1|CH-1|300.00|61"), q("3|CH-2|450.50|66")}));
    EXPECT_EQ(efectivo(1), money("400"));
}

// The demo's transfers, which the template leaves out: each one moved money between two
// registers and has one balanced voucher; the series proposes the next number.
TEST_F(TrasladoTest, DemoTransfersAreSavedAndPosted) {
    EXPECT_GE(
        db::applyScripts(con, q(":/db/company/demo/movimientos"), q("DEMO_MOVIMIENTOS_VERSION")),
        3);
    EXPECT_EQ(valor(q("select count(*) from traslados_caja t where t.trcj_anulado = 'N' and "
                      "(select count(*) from movimiento_caja m where m.tido_cod = 66 and "
                      "m.moca_docid = t.trcj_id) = 2 and (select count(distinct c.enco_consec) "
                      "|| '/' || (sum(d.code_debito) - sum(d.code_credito)) from "
                      "comprobante_encabezado c join comprobante_detalle d on d.enco_consec = "
                      "c.enco_consec where c.enco_tiporef = 66 and c.enco_idref = t.trcj_id) = "
                      "'1/0.00'")),
              q("2"));
    EXPECT_EQ(valor(q("select count(*) from traslados_caja_det where fopa_id <> 1")), q("1"));
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 66 and "
                      "pref_pre = '0000'")),
              q("000003"));
}

} // namespace
