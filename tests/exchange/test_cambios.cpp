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

// What the server does with a document exchange saved in one transaction, as the exchange
// window saves it: the documents given up (CAMBIODOC_ENTRADAS) leave the register and the ones
// received (CAMBIODOC_SALIDAS) enter it, the register's movement, the print rows, voiding, and
// what it refuses (a received cheque the register already holds, totals that differ, a held
// document another save gives up at the same moment).
namespace {

// CAJA GENERAL (1) holds 1,000.00 in cash and two cheques received through receipt 9999.
const char *const kCaja =
    "execute block as begin "
    "execute procedure caja_saldo_inicial(1, current_date - 40, 0); "
    "execute procedure caja_registre_documento(61, 9999, 1, current_date - 1, '0000', '000099', "
    "'CLIENTE', 'PRUEBA'); "
    "execute procedure caja_entre_documento(61, 9999, 1, 1, null, null, null, null, 1000); "
    "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-1', "
    "current_date - 3, 300); "
    "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-2', "
    "current_date - 2, 450.50); end";

struct Linea {
    int forma;
    const char *numero; // of the cheque (bank 07, account 1234); null for cash
    const char *monto;
};

class CambioTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kCaja));
    }

    static void linea(db::Transaction &tr, const char *tabla, const char *prefijo, int id, int item,
                      const Linea &l) {
        tr.execute(q("insert into %1 (cado_id, %2_item, fopa_id, %2_banco, %2_cuenta, "
                     "%2_numero, %2_fecha, %2_monto) values (:id, :item, :forma, :banco, "
                     ":cuenta, :numero, current_date, :monto)")
                       .arg(q(tabla), q(prefijo)),
                   {{q("id"), id},
                    {q("item"), item},
                    {q("forma"), l.forma},
                    {q("banco"), l.numero ? db::Value(q("07")) : db::Value()},
                    {q("cuenta"), l.numero ? db::Value(q("1234")) : db::Value()},
                    {q("numero"), l.numero ? db::Value(q(l.numero)) : db::Value()},
                    {q("monto"), money(l.monto)}});
    }
    // Header, the lines given up and the lines received, in one transaction.
    static void guarde(db::Connection &c, int id, std::initializer_list<Linea> entregadas,
                       std::initializer_list<Linea> recibidas, const char *numero = "000001") {
        db::Transaction tr(c);
        tr.execute(q("insert into cambio_documentos (cado_id, pref_pre, cado_numero, cado_fecha, "
                     "cado_conc, caja_id, cado_usuario) values (:id, '0000', :numero, "
                     "current_date, 'DEVOLUCION POSFECHADO', 1, 'CAJERA')"),
                   {{q("id"), id}, {q("numero"), q(numero)}});
        int item = 0;
        for (const Linea &l : entregadas)
            linea(tr, "cambiodoc_entradas", "cden", id, ++item, l);
        item = 0;
        for (const Linea &l : recibidas)
            linea(tr, "cambiodoc_salidas", "cdsa", id, ++item, l);
        tr.commit();
    }
    void guarde(int id, std::initializer_list<Linea> entregadas,
                std::initializer_list<Linea> recibidas) {
        guarde(con, id, entregadas, recibidas);
    }

    QString valor(const QString &sql, const db::Params &params = {}) {
        return con.queryValue(sql, params).toString();
    }
    QStringList filas(const QString &sql) {
        QStringList out;
        db::Transaction tr(con);
        db::Statement st(tr, sql);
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
    Currency efectivo() {
        return con.queryValue(q("select saldo from saldo_en_efectivo(1, current_date + 1)"))
            .toCurrency();
    }
    Currency en_caja() {
        return con.queryValue(q("select saldo from saldo_en_caja(1, current_date + 1)"))
            .toCurrency();
    }
    // The cheques the register holds now: number|amount|entry type.
    QStringList cheques() {
        return filas(q("select dpca_numero, dpca_monto, dpca_tipoent from documentos_pago_caja "
                       "where caja_id = 1 and dpca_tiposal = 0 order by dpca_numero"));
    }
    void validar_efectivo() {
        con.execute(q("update or insert into configuracion (conf_modulo, conf_categoria, "
                      "conf_propiedad, conf_valor) values ('CAJA', 'EGRESOS', 'VALIDAR EFECTIVO "
                      "EN CAJA', 'SI') matching (conf_modulo, conf_categoria, conf_propiedad)"));
    }

    db::Connection con;
};

// The customer takes back cheque CH-1 (300.00) and pays it with 100.00 cash and a new cheque:
// CH-1 leaves the register through the exchange (it was in CAMBIODOC_ENTRADAS, the box
// "Documentos en caja"), the new cheque and the cash enter it (CAMBIODOC_SALIDAS, "Documentos
// recibidos"); the register's total stays. Voiding puts CH-1 back and takes the others out.
TEST_F(CambioTest, GivenUpDocumentsLeaveReceivedOnesEnterAndVoidingUndoesIt) {
    const Currency caja = efectivo(), total = en_caja();
    guarde(500, {{2, "CH-1", "300"}}, {{1, nullptr, "100"}, {2, "CH-9", "200"}});

    EXPECT_EQ(filas(q("select cden_numero from cambiodoc_entradas where cado_id = 500")),
              QStringList{q("CH-1")});
    EXPECT_EQ(filas(q("select dpca_numero, dpca_tiposal, dpca_idsal from documentos_pago_caja "
                      "where dpca_tiposal <> 0")),
              QStringList{q("CH-1|63|500")});
    EXPECT_EQ(cheques(), (QStringList{q("CH-2|450.50|61"), q("CH-9|200.00|63")}));
    EXPECT_EQ(efectivo() - caja, money("100"));
    EXPECT_EQ(en_caja(), total);
    EXPECT_EQ(filas(q("select caja_id, moca_tipo, moca_numero, moca_concepto, moca_debito, "
                      "moca_credito, moca_efectivo from movimiento_caja where tido_cod = 63")),
              QStringList{q("1|CAMBDOC|000001|DEVOLUCION POSFECHADO|300.00|300.00|100.00")});
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 63 and "
                      "pref_pre = '0000'")),
              q("000002"));
    EXPECT_EQ(filas(q("select prefijo, numero, nomcaja, itement, forent, nument, montoent from "
                      "impr_cambdocu(500)")),
              (QStringList{q("0000|000001|CAJA GENERAL|1|EFECTIVO||100.00"),
                           q("0000|000001|CAJA GENERAL|2|CHEQUE|CH-9|200.00")}));
    EXPECT_EQ(filas(q("select itempago, forpago, numpago, montopago, totalforma2 from "
                      "impr_formapago(63, 500)")),
              QStringList{q("1|CHEQUE|CH-1|300.00|300.00")});

    con.execute(q("update cambio_documentos set cado_anulado = 'S' where cado_id = 500"));
    EXPECT_EQ(cheques(), (QStringList{q("CH-1|300.00|61"), q("CH-2|450.50|61")}));
    EXPECT_EQ(efectivo(), caja);
    EXPECT_EQ(en_caja(), total);
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 63")), q("0"));
    EXPECT_EQ(filas(q("select audi_oper from auditoria where tido_cod = 63 order by audi_id")),
              (QStringList{q("I"), q("A")}));
}

// What a save is refused for, whichever program writes; nothing of a refused save stays.
TEST_F(CambioTest, WhatTheServerRefuses) {
    validar_efectivo();
    struct Caso {
        const char *nombre;
        std::function<void()> hacer;
        const char *mensaje;
    };
    const Caso casos[] = {
        {"received cheque already held",
         [&] {
             guarde(600, {{1, nullptr, "450.50"}}, {{2, "CH-2", "450.50"}});
         },
         "CH-2 del banco 07, cuenta 1234, ya está en la caja CAJA GENERAL."},
        {"received less than given up",
         [&] {
             guarde(601, {{2, "CH-1", "300"}}, {{1, nullptr, "250"}});
         },
         "La suma de las formas de pago salientes debe ser igual a la entrante. Cambio "
         "0000-000001: entregado 300.00, recibido 250.00, diferencia -50.00."},
        {"received with nothing given up",
         [&] {
             guarde(602, {}, {{1, nullptr, "10"}});
         },
         "La suma de las formas de pago salientes debe ser igual a la entrante."},
        {"given-up cheque not held",
         [&] {
             guarde(603, {{2, "CH-7", "300"}}, {{1, nullptr, "300"}});
         },
         "no está en la caja CAJA GENERAL"},
        {"given-up cheque of another amount",
         [&] {
             guarde(604, {{2, "CH-1", "310"}}, {{1, nullptr, "310"}});
         },
         "no es el del documento de pago en la caja"},
        {"cash the register does not have",
         [&] {
             guarde(605, {{1, nullptr, "1000.01"}}, {{2, "CH-9", "1000.01"}});
         },
         "El saldo de efectivo es insuficiente."},
        {"cash line of 0",
         [&] {
             guarde(606, {{2, "CH-1", "300"}}, {{1, nullptr, "0"}, {1, nullptr, "300"}});
         },
         "No debe dejar el monto del efectivo en cero."},
    };
    for (const Caso &c : casos)
        EXPECT_NE(rechazo(c.hacer).indexOf(q(c.mensaje)), -1)
            << c.nombre << ": " << rechazo(c.hacer).toStdString();
    EXPECT_EQ(valor(q("select count(*) from cambio_documentos")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 63")), q("0"));
    EXPECT_EQ(cheques(), (QStringList{q("CH-1|300.00|61"), q("CH-2|450.50|61")}));

    // Once saved, the lines and the register stay as they are: the exchange is voided instead.
    guarde(610, {{2, "CH-1", "300"}}, {{1, nullptr, "300"}});
    EXPECT_NE(rechazo([&] {
                  con.execute(q("update cambiodoc_salidas set cdsa_monto = 1 where "
                                "cado_id = 610"));
              }).indexOf(q("ya están grabadas")),
              -1);
    EXPECT_NE(rechazo([&] {
                  con.execute(q("update cambio_documentos set caja_id = 2 where cado_id = 610"));
              }).indexOf(q("anule el cambio")),
              -1);
}

// A cashier with the user role saves and voids an exchange, but neither deletes it nor
// renumbers it.
TEST_F(CambioTest, ACashierWithTheUserRoleSavesAndVoids) {
    if (TestTarget::serverMode())
        DatabaseTest::serverUser(con, q("CAJERO"), q("cajero"));
    db::Connection cajero;
    db::attachWithRole(cajero, companyDatabase(), q("CAJERO"), q("cajero"));
    guarde(cajero, 700, {{2, "CH-1", "300"}}, {{1, nullptr, "300"}});
    EXPECT_EQ(cheques(), QStringList{q("CH-2|450.50|61")});
    EXPECT_NE(rechazo([&] {
                  cajero.execute(q("update cambio_documentos set cado_numero = '000009' where "
                                   "cado_id = 700"));
              }).indexOf(q("ya está grabado")),
              -1);
    EXPECT_NE(rechazo([&] {
                  cajero.execute(q("delete from cambio_documentos where cado_id = 700"));
              }).indexOf(q("Solo el administrador")),
              -1);
    cajero.execute(q("update cambio_documentos set cado_anulado = 'S' where cado_id = 700"));
    EXPECT_EQ(cheques(), (QStringList{q("CH-1|300.00|61"), q("CH-2|450.50|61")}));
}

// Two cashiers give up the same held cheque at once: the second save waits for the first and,
// once that one commits, is refused with a message naming the cheque; it leaves once.
TEST_F(CambioTest, TwoCashiersGivingUpTheSameChequeAtOnce) {
    db::Connection otra;
    attachCompany(otra);
    db::Transaction primera(con);
    primera.execute(q("insert into cambio_documentos (cado_id, pref_pre, cado_numero, caja_id) "
                      "values (801, '0000', 'A00801', 1)"));
    linea(primera, "cambiodoc_entradas", "cden", 801, 1, {2, "CH-2", "450.50"});
    linea(primera, "cambiodoc_salidas", "cdsa", 801, 1, {1, nullptr, "450.50"});
    std::string error;
    std::atomic<bool> terminado{false};
    std::thread otro([&] {
        try {
            guarde(otra, 802, {{2, "CH-2", "450.50"}}, {{2, "CH-8", "450.50"}}, "A00802");
        } catch (const db::DbError &e) {
            error = e.message().toStdString();
        }
        terminado = true;
    });
    // The first commits only once the second is waiting for it.
    while (!terminado && valor(q("select count(*) from mon$statements where mon$attachment_id "
                                 "<> current_connection and mon$state = 1 and mon$sql_text "
                                 "containing 'cambiodoc_entradas'")) == q("0")) {
    }
    EXPECT_FALSE(terminado) << error;
    primera.commit();
    otro.join();
    EXPECT_NE(error.find("CH-2 del banco 07, cuenta 1234, acaba de salir de la caja CAJA GENERAL"),
              std::string::npos)
        << error;
    EXPECT_EQ(valor(q("select count(*) from cambio_documentos where cado_id = 802")), q("0"));
    EXPECT_EQ(cheques(), QStringList{q("CH-1|300.00|61")});
    EXPECT_EQ(filas(q("select dpca_numero, dpca_idsal from documentos_pago_caja where "
                      "dpca_tiposal = 63")),
              QStringList{q("CH-2|801")});
}

// The demo's exchanges, which the template leaves out: each one moved documents in the general
// register without changing its total; the series proposes the next number.
TEST_F(CambioTest, DemoExchangesAreSaved) {
    EXPECT_GE(
        db::applyScripts(con, q(":/db/company/demo/movimientos"), q("DEMO_MOVIMIENTOS_VERSION")),
        4);
    EXPECT_EQ(valor(q("select count(*) from cambio_documentos c where c.cado_anulado = 'N' and "
                      "exists (select 1 from movimiento_caja m where m.tido_cod = 63 and "
                      "m.moca_docid = c.cado_id and m.moca_debito = m.moca_credito and "
                      "m.moca_debito > 0)")),
              q("2"));
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tiposal = 63")),
              q("1"));
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tipoent = 63 and "
                      "dpca_tiposal = 0")),
              q("1"));
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 63 and "
                      "pref_pre = '0000'")),
              q("000003"));
}

} // namespace
