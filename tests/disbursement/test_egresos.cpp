#include "db/dberror.h"
#include "db/roles.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Failures show the rows as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// What the server does with a disbursement saved in one transaction, as the disbursement window
// saves it: the supplier ledger, the cash registers, the cheque or withdrawal and its series, the
// transfer into a register, the audit trail, voiding and deleting, the posting with the
// document's own accounting lines and the print rows.
namespace {

// Two invoices owed to 890200756, who has no other payables: the first with withholdings and a
// discount pending.
const char *const kFacturas =
    "execute block as begin "
    "execute procedure registre_doc_cxpagar(21, 9001, 'FC09', '000001', '890200756', 'F-77', "
    "current_date - 5, current_date + 25, 'Compra', 1000, 40, 28.5, 9.66, 20, null, 'N'); "
    "execute procedure registre_doc_cxpagar(21, 9002, 'FC09', '000002', '890200756', null, "
    "current_date - 4, current_date + 25, 'Compra', 500, 0, 0, 0, 0, null, 'N'); end";

class EgresoTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kFacturas));
    }

    // Header, paid documents, a cash line and a cheque of account 1 (series CH01, typed
    // numbers) in one transaction: the first invoice paid in full with its withholding at
    // source and discount, the second in part; 1,300 paid half in cash, half by cheque.
    void guarde(db::Connection &c, int id, const char *numero = "000001",
                const char *cheque = "004501") {
        db::Transaction tr(c);
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, terc_nit, "
                     "egre_nomterc, egre_conc, egre_monto, egre_rtftemonto, egre_dtof, egre_tipo, "
                     "cleg_id, egre_usuario) values (:id, '0000', :numero, current_date, "
                     "'890200756', 'PROVEEDOR', 'Cancela FACTURA FC09000001', 1300, 40, 20, '1', "
                     "1, 'CAJERA')"),
                   {{q("id"), id}, {q("numero"), q(numero)}});
        const db::Params egreso{{q("id"), id}};
        tr.execute(q("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, "
                     "egde_prefijo, egde_numero, egde_dtof, egde_rtfte, egde_abono) "
                     "values (:id, 1, 21, 9001, 'FC09', '000001', 20, 40, 940)"),
                   egreso);
        tr.execute(q("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, "
                     "egde_prefijo, egde_numero, egde_abono) "
                     "values (:id, 2, 21, 9002, 'FC09', '000002', 360)"),
                   egreso);
        tr.execute(q("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_fecha, "
                     "egca_monto) values (:id, 1, 1, 1, current_date, 650)"),
                   egreso);
        tr.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, "
                     "egbc_fecha, prba_pref, egbc_benef, egbc_monto, egbc_concepto, egbc_gmf) "
                     "values (:id, 72, 1, :cheque, current_date, 'CH01', 'PROVEEDOR', 650, "
                     "'Pago facturas', 'N')"),
                   {{q("id"), id}, {q("cheque"), q(cheque)}});
        tr.commit();
    }
    void guarde(int id = 500) { guarde(con, id); }

    QString valor(const QString &sql, const db::Params &params = {}) {
        return con.queryValue(sql, params).toString();
    }
    // Every row of a query, its columns joined by "|"; committed, as a posting is.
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
    // The message of the statement's refusal; empty when it was not refused.
    QString rechazo(const QString &sql) {
        try {
            con.execute(sql);
        } catch (const db::DbError &e) {
            return e.message();
        }
        return {};
    }
    QString saldo(int factura) {
        return valor(q("select saldo from saldo_doc_cxpagar(21, :id, current_date)"),
                     {{q("id"), factura}});
    }
    int interfaz() {
        return valor(q("select min(incj_id) from interfaz_caja where tido_cod = 62 and "
                       "pref_pre = '0000'"))
            .toInt();
    }
    // Posts disbursement ID: "errors|review|posting id".
    QString contabilice(int id) {
        return filas(q("select * from contabil_egreso(:id, :interfaz)"),
                     {{q("id"), id}, {q("interfaz"), interfaz()}})
            .value(0);
    }
    // The lines of a pending posting: account, third party, base, percentage, debit, credit.
    QStringList lineas(int idcnt) {
        return filas(q("select cnde_cuenta, cnde_terc, cnde_base, cnde_porc, cnde_debitos, "
                       "cnde_creditos from contabilizacion_det where cntb_id = :id "
                       "order by cnde_item"),
                     {{q("id"), idcnt}});
    }
    QStringList errores(int id) {
        return filas(q("select erro_codigo, erro_cadena from errores where erro_tipodoc = 62 "
                       "and erro_iddoc = :id order by erro_item"),
                     {{q("id"), id}});
    }
    // Cash in a register at the end of today.
    Currency efectivoCaja(int caja = 1) {
        return con
            .queryValue(q("select saldo from saldo_en_efectivo(:caja, current_date + 1)"),
                        {{q("caja"), caja}})
            .toCurrency();
    }
    QString serieCheques() {
        return valor(q("select prba_numero from prefijos_bancos where tido_cod = 72 and "
                       "cuba_cod = 1 and prba_pref = 'CH01'"));
    }

    db::Connection con;
};

TEST_F(EgresoTest, SavingPaysTheInvoicesIssuesTheChequeAndTakesTheCash) {
    const Currency efectivo = efectivoCaja();
    guarde();

    // 1000 - 940 - 20 of discount - 40 withheld; 500 - 360.
    EXPECT_EQ(saldo(9001), q("0.00"));
    EXPECT_EQ(saldo(9002), q("140.00"));
    EXPECT_EQ(filas(q("select cuba_cod, prba_pref, cheq_numero, cheq_benef, cheq_monto, "
                      "cheq_anulado, cheq_idegreso, terc_nit from cheques")),
              QStringList{q("1|CH01|004501|PROVEEDOR|650.00|N|500|890200756")});
    EXPECT_EQ(serieCheques(), q("004502"));
    EXPECT_EQ(efectivo - efectivoCaja(), money("650"));
    EXPECT_EQ(filas(q("select caja_id, moca_tipo, moca_numero, moca_tercero, moca_debito, "
                      "moca_credito, moca_efectivo from movimiento_caja where tido_cod = 62")),
              QStringList{q("1|EGRESO|000001|PROVEEDOR|0.00|650.00|-650.00")});
    EXPECT_EQ(filas(q("select tido_cod, audi_iddoc, audi_oper, audi_usuario from auditoria")),
              QStringList{q("62|500|I|CAJERA")});
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 62 and "
                      "pref_pre = '0000'")),
              q("000002"));
}

// The voucher: each paid document debited with what was applied to it, the cash and the
// cheque credited to their accounts, the withholding (base: the invoice that carries it) and
// the discount credited; balanced, it becomes the ledger voucher.
TEST_F(EgresoTest, TheDisbursementPostsBalancedOnTheInterfaceAccounts) {
    guarde();
    const QStringList r = contabilice(500).split(q("|"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], q("0")) << errores(500).join(q("\n")).toStdString();
    EXPECT_EQ(lineas(r[2].toInt()), (QStringList{
                                        q("233595|890200756|0.00|0.0000|1000.00|0.00"),
                                        q("233595|890200756|0.00|0.0000|360.00|0.00"),
                                        q("110505|890200756|0.00|0.0000|0.00|650.00"),
                                        q("11100501|890200756|0.00|0.0000|0.00|650.00"),
                                        q("236540|890200756|1000.00|4.0000|0.00|40.00"),
                                        q("421040|890200756|0.00|0.0000|0.00|20.00"),
                                    }));
    con.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), r[2].toInt()}});
    EXPECT_EQ(valor(q("select (sum(code_debito) - sum(code_credito)) || '/' || count(*) from "
                      "comprobante_detalle d join comprobante_encabezado e on "
                      "e.enco_consec = d.enco_consec where e.enco_tiporef = 62 and "
                      "e.enco_idref = 500 and e.tico_cod = 'CE'")),
              q("0.00/6"));
}

TEST_F(EgresoTest, VoidingUndoesWhatTheSaveDid) {
    const Currency efectivo = efectivoCaja();
    guarde();
    con.execute(q("update egresos set egre_anulado = 'S', egre_usuario = 'SUPERVISOR' "
                  "where egre_id = 500"));

    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(saldo(9002), q("500.00"));
    EXPECT_EQ(efectivoCaja(), efectivo);
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 62")), q("0"));
    // The voided cheque keeps its number.
    EXPECT_EQ(filas(q("select cheq_numero, cheq_anulado from cheques")),
              QStringList{q("004501|S")});
    EXPECT_EQ(filas(q("select audi_oper, audi_usuario from auditoria order by audi_id")),
              (QStringList{q("I|CAJERA"), q("A|SUPERVISOR")}));
    EXPECT_TRUE(rechazo(q("update egresos set egre_anulado = 'N' where egre_id = 500"))
                    .contains(q("El egreso 0000-000001 está anulado y no se puede volver a "
                                "activar.")));
    EXPECT_EQ(contabilice(500), q("1|N|0"));
    EXPECT_EQ(errores(500), QStringList{q("ANULADO|El egreso 0000-000001 está anulado.")});

    // Deleting the voided disbursement takes its lines and its cheque with it.
    con.execute(q("delete from egresos where egre_id = 500"));
    for (const char *tabla :
         {"egresos_detalle", "egresos_caja", "egresos_banco", "egresos_contabilidad", "cheques"})
        EXPECT_EQ(valor(q("select count(*) from %1").arg(q(tabla))), q("0")) << tabla;
    EXPECT_EQ(filas(q("select audi_oper from auditoria order by audi_id")),
              (QStringList{q("I"), q("A"), q("D")}));
    EXPECT_EQ(saldo(9001), q("1000.00"));
}

// Deleting a disbursement that was never voided gives everything back and frees the number of
// its cheque.
TEST_F(EgresoTest, DeletingAValidDisbursementUndoesIt) {
    const Currency efectivo = efectivoCaja();
    guarde();
    con.execute(q("delete from egresos where egre_id = 500"));
    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(saldo(9002), q("500.00"));
    EXPECT_EQ(efectivoCaja(), efectivo);
    EXPECT_EQ(valor(q("select count(*) from cheques")), q("0"));
    guarde(con, 501, "000002");
    EXPECT_EQ(valor(q("select cheq_numero from cheques where cheq_idegreso = 501")), q("004501"));
}

// An unfinished disbursement (id 0) changes nothing until it gets its id; then its lines move.
TEST_F(EgresoTest, AnUnfinishedDisbursementAppliesWhenItGetsItsId) {
    const Currency efectivo = efectivoCaja();
    guarde(0);
    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(efectivoCaja(), efectivo);
    EXPECT_EQ(valor(q("select count(*) from cheques")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from auditoria")), q("0"));

    con.execute(q("update egresos set egre_id = 77 where egre_id = 0"));
    EXPECT_EQ(saldo(9001), q("0.00"));
    EXPECT_EQ(saldo(9002), q("140.00"));
    EXPECT_EQ(efectivo - efectivoCaja(), money("650"));
    EXPECT_EQ(filas(q("select cheq_numero, cheq_idegreso from cheques")),
              QStringList{q("004501|77")});
    EXPECT_EQ(filas(q("select audi_iddoc, audi_oper from auditoria")), QStringList{q("77|I")});

    // Deleting or voiding an unfinished one touches no cheque issued without a disbursement.
    con.execute(q("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_monto) values (500, 1, 'CH01', '000100', current_date, 10)"));
    guarde(con, 0, "000002", "004502");
    con.execute(q("update egresos set egre_anulado = 'S' where egre_id = 0"));
    con.execute(q("delete from egresos where egre_id = 0"));
    EXPECT_EQ(filas(q("select cheq_numero, cheq_anulado, cheq_idegreso from cheques "
                      "order by cheq_numero")),
              (QStringList{q("000100|N|0"), q("004501|N|77")}));
}

// The money of a saved disbursement has left: its cash lines and its bank row do not change.
TEST_F(EgresoTest, SavedCashAndBankLinesDoNotChange) {
    guarde();
    const QString caja = q("El pago de caja del egreso 0000-000001 ya salió de caja y no se puede "
                           "cambiar; anule el egreso.");
    const QString banco = q("El pago del banco del egreso 0000-000001 ya se hizo y no se puede "
                            "cambiar; anule el egreso.");
    struct Caso {
        const char *sql;
        QString mensaje;
    };
    for (const Caso &c :
         {Caso{"update egresos_caja set egca_monto = 600 where egre_id = 500", caja},
          Caso{"delete from egresos_caja where egre_id = 500", caja},
          Caso{"update egresos_banco set egbc_monto = 600 where egre_id = 500", banco},
          Caso{"delete from egresos_banco where egre_id = 500", banco}})
        EXPECT_TRUE(rechazo(q(c.sql)).contains(c.mensaje)) << c.sql;
    EXPECT_EQ(valor(q("select egca_monto from egresos_caja")), q("650.00"));
    EXPECT_EQ(valor(q("select cheq_monto from cheques")), q("650.00"));
}

// What a save may not do: take out more cash than the register has when "VALIDAR EFECTIVO EN
// CAJA" is "SI", take out a document the register does not hold (any more), pay a cash line of
// nothing, or issue a cheque with a number already used.
TEST_F(EgresoTest, ASaveThatCannotBePaidIsRefused) {
    con.execute(q("execute block as begin "
                  "execute procedure caja_registre_documento(61, 900, 1, current_date, '0000', "
                  "'000900', 'CLIENTE', 'Recibo'); "
                  "execute procedure caja_entre_documento(61, 900, 1, 5, '07', '4455', '000123', "
                  "current_date, 250); end"));
    guarde();
    const Currency efectivo = efectivoCaja();
    const QString cabecera = q("insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, "
                               "egre_monto, egre_tipo) values (:id, '0000', :numero, "
                               "'890200756', 250, '3')");
    const QString linea = q("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, "
                            "egca_banco, egca_cuenta, egca_numero, egca_monto) values (:id, 1, 1, "
                            ":forma, '07', '4455', :documento, :monto)");
    const auto encabece = [&](db::Transaction &tr, int id) {
        tr.execute(cabecera, {{q("id"), id}, {q("numero"), QString::number(id)}});
    };
    const auto pague = [&](db::Transaction &tr, int id, int forma, const char *documento,
                           Currency monto) {
        tr.execute(linea, {{q("id"), id},
                           {q("forma"), forma},
                           {q("documento"), q(documento)},
                           {q("monto"), monto}});
    };
    struct Caso {
        int forma;
        const char *documento;
        Currency monto;
        const char *mensaje;
    };
    const Caso casos[] = {
        {1, "", efectivo + money("0.01"), "El saldo de efectivo es insuficiente."},
        {5, "999999", money("100"), "El documento 999999 de la cuenta 4455 no está en la caja 1."},
        {1, "", money("0"),
         "El Monto Doc. de la línea 1 del pago de caja debe ser mayor que cero."},
    };
    int id = 600;
    for (const Caso &c : casos) {
        db::Transaction tr(con);
        encabece(tr, ++id);
        try {
            pague(tr, id, c.forma, c.documento, c.monto);
            ADD_FAILURE() << c.mensaje;
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(q(c.mensaje))) << e.message().toStdString();
        }
    }
    // The held document leaves once; a second disbursement cannot take it again.
    {
        db::Transaction tr(con);
        encabece(tr, 610);
        pague(tr, 610, 5, "000123", money("250"));
        tr.commit();
    }
    EXPECT_EQ(valor(q("select dpca_tiposal || '-' || dpca_idsal from documentos_pago_caja")),
              q("62-610"));
    try {
        db::Transaction tr(con);
        encabece(tr, 611);
        pague(tr, 611, 5, "000123", money("250"));
        ADD_FAILURE() << "a document left the register twice";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(
            e.message().contains(q("El documento 000123 de la cuenta 4455 no está en la caja 1.")))
            << e.message().toStdString();
    }
    // Voiding gives the document back to the register.
    con.execute(q("update egresos set egre_anulado = 'S' where egre_id = 610"));
    EXPECT_EQ(valor(q("select dpca_tiposal from documentos_pago_caja")), q("0"));

    // The invoices open again (a disbursement never pays past a balance), the voided cheque
    // keeps its number.
    con.execute(q("update egresos set egre_anulado = 'S' where egre_id = 500"));
    try {
        guarde(con, 612, "000612", "004501");
        ADD_FAILURE() << "a cheque number was used twice";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(q("Ya existe el documento del banco, verifique cuenta, "
                                           "tipo, prefijo y numero del documento.")))
            << e.message().toStdString();
    }
    EXPECT_EQ(valor(q("select count(*) from egresos where egre_id = 612")), q("0"));
}

// A free disbursement (not a supplier's documents) with a class: its accounting lines, with
// their own third party, cost centre and base, take the place of the base; lines that do not
// balance the rest leave the posting unbalanced, and it is not made into a voucher.
TEST_F(EgresoTest, AFreeDisbursementPostsItsAccountingLines) {
    {
        db::Transaction tr(con);
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, "
                     "egre_nomterc, egre_conc, egre_monto, egre_rtftemonto, egre_tipo, cleg_id) "
                     "values (700, '0000', '000007', '890200756', 'PROVEEDOR', 'Servicios', 96, "
                     "4, '3', 2)"));
        tr.execute(q("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) "
                     "values (700, 1, 1, 1, 96)"));
        tr.execute(q("insert into egresos_contabilidad (egre_id, egco_item, cuen_cod, egco_nit, "
                     "egco_proy, egco_centro, egco_conc, egco_debitos, egco_creditos) values "
                     "(700, 1, '513530', '860002964', '01', '02', 'Energía', 100, 0)"));
        tr.commit();
    }
    QStringList r = contabilice(700).split(q("|"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], q("0")) << errores(700).join(q("\n")).toStdString();
    EXPECT_EQ(lineas(r[2].toInt()), (QStringList{
                                        q("110505|890200756|0.00|0.0000|0.00|96.00"),
                                        q("236540|890200756|100.00|4.0000|0.00|4.00"),
                                        q("513530|860002964|0.00|0.0000|100.00|0.00"),
                                    }));
    EXPECT_EQ(valor(q("select cnde_conc || '|' || cnde_proy || '-' || cnde_centro from "
                      "contabilizacion_det where cnde_cuenta = '513530'")),
              q("Energía|01-02"));

    con.execute(q("update egresos_contabilidad set egco_debitos = 90 where egre_id = 700"));
    r = contabilice(700).split(q("|"));
    EXPECT_EQ(
        errores(700),
        QStringList{q("DESCUADRE|El comprobante no cuadra: débitos 90.00, créditos 100.00.")});
    try {
        con.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), r[2].toInt()}});
        ADD_FAILURE() << "an unbalanced voucher was made";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(q("El comprobante no cuadra")))
            << e.message().toStdString();
    }
    // Without accounting lines the free disbursement's applied total goes to the base account.
    con.execute(q("delete from egresos_contabilidad where egre_id = 700"));
    r = contabilice(700).split(q("|"));
    EXPECT_EQ(r[0], q("0"));
    EXPECT_EQ(lineas(r[2].toInt()).value(0), q("233595|890200756|0.00|0.0000|100.00|0.00"));
}

// A transfer to a register is paid by a withdrawal, numbered by its automatic series, and brings
// the money into the destination register; the bank row that causes the tax on financial
// movements posts it from the bank account.
TEST_F(EgresoTest, ATransferToARegisterBringsTheMoneyIn) {
    const Currency efectivo = efectivoCaja(2);
    con.execute(q("update prefijos_bancos set prba_numero = '000041' where tido_cod = 73 and "
                  "cuba_cod = 1 and prba_pref = 'RT01'"));
    {
        db::Transaction tr(con);
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, "
                     "egre_nomterc, egre_conc, egre_monto, egre_tipo, caja_id) values (800, "
                     "'0000', '000008', '890200756', 'CAJA MENOR', 'Base caja menor', 500, '2', "
                     "2)"));
        // The number shown to the cashier is ignored: the series gives it.
        tr.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, "
                     "prba_pref, egbc_monto, egbc_gmf) values (800, 73, 1, '000001', 'RT01', 500, "
                     "'S')"));
        tr.commit();
    }
    EXPECT_EQ(efectivoCaja(2) - efectivo, money("500"));
    EXPECT_EQ(filas(q("select reti_numero, reti_monto, reti_gmf from retiros")),
              QStringList{q("000041|500.00|S")});
    EXPECT_EQ(valor(q("select egbc_numero from egresos_banco where egre_id = 800")), q("000041"));
    EXPECT_EQ(valor(q("select prba_numero from prefijos_bancos where tido_cod = 73 and "
                      "cuba_cod = 1 and prba_pref = 'RT01'")),
              q("000042"));

    const QStringList r = contabilice(800).split(q("|"));
    EXPECT_EQ(r.value(0), q("0")) << errores(800).join(q("\n")).toStdString();
    EXPECT_EQ(lineas(r.value(2).toInt()), (QStringList{
                                              q("110510|890200756|0.00|0.0000|500.00|0.00"),
                                              q("11100501|890200756|0.00|0.0000|0.00|500.00"),
                                              q("530505|890200756|500.00|0.4000|2.00|0.00"),
                                              q("11100501|890200756|0.00|0.0000|0.00|2.00"),
                                          }));

    con.execute(q("update egresos set egre_anulado = 'S' where egre_id = 800"));
    EXPECT_EQ(efectivoCaja(2), efectivo);
    EXPECT_EQ(valor(q("select reti_anulado from retiros")), q("S"));
}

TEST_F(EgresoTest, PrintRowsCarryTheHeaderOnEveryLine) {
    con.execute(q("insert into facturas_compra (faco_id, pref_pre, faco_numero, faco_numprov) "
                  "values (9001, 'FC09', '000001', 'PROV-1')"));
    guarde();
    EXPECT_EQ(filas(q("select prefijo, numero, nit, nombre, concepto, monto, rtfte, dscto, "
                      "saldoprov, tipoegre, nomclase, itemdoc, tipodoc, prefdoc, numdoc, numprv, "
                      "abonodoc, rtftedoc, dsctodoc, saldodoc, anterdoc from impr_egreso(500)")),
              (QStringList{
                  q("0000|000001|890200756|PROVEEDOR|Cancela FACTURA FC09000001|1300.00|40.00|"
                    "20.00|140.00|1|PAGO A PROVEEDORES|1|FACTCOMP|FC09|000001|PROV-1|940.00|"
                    "40.00|20.00|0.00|1000.00"),
                  q("0000|000001|890200756|PROVEEDOR|Cancela FACTURA FC09000001|1300.00|40.00|"
                    "20.00|140.00|1|PAGO A PROVEEDORES|2|FACTCOMP|FC09|000002||360.00|0.00|"
                    "0.00|140.00|500.00"),
              }));
    // The cheque is a payment line of its own after the register's lines.
    EXPECT_EQ(filas(q("select itempago, forpago, montopago, nomcaja, tipobco, prefbco, ctabco, "
                      "ctanro, ctaconta, numbco, benefbco, montobco, totalforma1, totalforma2, "
                      "numpago, esbanco from impr_formapago(62, 500)")),
              (QStringList{q("1|EFECTIVO|650.00|CAJA GENERAL|72|CH01|001|123-45678-9|11100501|"
                             "004501|PROVEEDOR|650.00|650.00|0.00||N"),
                           q("2|CHEQUE|650.00||72|CH01|001|123-45678-9|11100501|004501|"
                             "PROVEEDOR|650.00|650.00|0.00|004501|S")}));
    const int idcnt = contabilice(500).split(q("|")).value(2).toInt();
    EXPECT_EQ(filas(q("select cuenta from impr_contabilizacion(62, 500)")).size(), 6);
    con.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), idcnt}});
    EXPECT_EQ(filas(q("select cuenta from impr_contabilizacion(62, 500)")).value(0), q("233595"));
}

// A cashier signed in with the user role saves, posts and voids a disbursement: everything the
// triggers and the procedures write is open to that role.
TEST_F(EgresoTest, ACashierWithTheUserRoleSavesPostsAndVoids) {
    if (TestTarget::serverMode())
        DatabaseTest::serverUser(con, q("CAJERO"), q("cajero"));
    db::Connection cajero;
    db::attachWithRole(cajero, companyDatabase(), q("CAJERO"), q("cajero"));
    guarde(cajero, 500);
    {
        db::Transaction tr(cajero);
        db::Statement st(tr, q("select * from contabil_egreso(500, :i)"));
        st.bind(q("i"), interfaz()).execute();
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0).toInt(), 0);
        const int idcnt = st.value(2).toInt();
        st.close();
        tr.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), idcnt}});
        tr.commit();
    }
    cajero.execute(q("update egresos set egre_anulado = 'S' where egre_id = 500"));
    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(valor(q("select cheq_anulado from cheques")), q("S"));
}

// Two cashiers issue cheques on the same account and series at once: the second one's cheque
// waits on the first one's, still uncommitted, for the same number. With automatic numbering
// both are saved, each with its own number; with typed numbers the second is refused.
TEST_F(EgresoTest, ConcurrentChequesGetUniqueNumbers) {
    struct Caso {
        const char *automatico;
        QStringList numeros;
        std::string error;
    };
    const Caso casos[] = {
        {"S", {q("004501"), q("004502")}, ""},
        {"N", {q("004501")}, "Ya existe el documento del banco"},
    };
    int id = 900;
    for (const Caso &c : casos) {
        con.execute(q("delete from egresos"));
        con.execute(q("update prefijos_bancos set prba_numero = '004501', prba_auto = :a "
                      "where tido_cod = 72 and cuba_cod = 1 and prba_pref = 'CH01'"),
                    {{q("a"), q(c.automatico)}});
        db::Connection otra;
        attachCompany(otra);
        const int primero = ++id;
        const int segundo = ++id;
        db::Transaction primera(con);
        // A number that is not all digits leaves the disbursement series alone, so the
        // second save meets the first one only at the cheque.
        primera.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, "
                          "egre_monto, egre_tipo) values (:id, '0000', :numero, '890200756', 10, "
                          "'3')"),
                        {{q("id"), primero}, {q("numero"), q("A") + QString::number(primero)}});
        primera.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, "
                          "egbc_numero, prba_pref, egbc_monto) values (:id, 72, 1, '004501', "
                          "'CH01', 10)"),
                        {{q("id"), primero}});
        std::string error;
        std::atomic<bool> terminado{false};
        std::thread otro([&] {
            try {
                guarde(otra, segundo, "999", "004501");
            } catch (const db::DbError &e) {
                error = e.message().toStdString();
            }
            terminado = true;
        });
        // The first commits only once the second is waiting at its bank row.
        while (!terminado &&
               valor(q("select count(*) from mon$statements where mon$attachment_id <> "
                       "current_connection and mon$state = 1 and "
                       "mon$sql_text containing 'egresos_banco'")) == q("0")) {
        }
        EXPECT_FALSE(terminado) << error;
        primera.commit();
        otro.join();
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.automatico;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(filas(q("select cheq_numero from cheques order by cheq_numero")), c.numeros)
            << c.automatico;
    }
}

// The demo's saved disbursements, which the template leaves out: each valid one has one
// balanced voucher, the voided one moved nothing, and the series propose the next numbers.
TEST_F(EgresoTest, DemoDisbursementsAreSavedAndPosted) {
    EXPECT_GE(
        db::applyScripts(con, q(":/db/company/demo/movimientos"), q("DEMO_MOVIMIENTOS_VERSION")),
        2);
    EXPECT_EQ(filas(q("select egre_tipo, egre_anulado, count(*) from egresos "
                      "group by egre_tipo, egre_anulado")),
              (QStringList{q("1|N|5"), q("1|S|1"), q("2|N|1"), q("3|N|1")}));
    EXPECT_EQ(valor(q("select count(*) from egresos e where e.egre_anulado = 'N' and (select "
                      "count(distinct c.enco_consec) || '/' || (sum(d.code_debito) - "
                      "sum(d.code_credito)) from comprobante_encabezado c join "
                      "comprobante_detalle d on d.enco_consec = c.enco_consec where "
                      "c.enco_tiporef = 62 and c.enco_idref = e.egre_id) is distinct from "
                      "'1/0.00'")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from egresos e where e.egre_anulado = 'S' and (exists "
                      "(select 1 from movimiento_caja m where m.tido_cod = 62 and "
                      "m.moca_docid = e.egre_id) or exists (select 1 from "
                      "movimiento_proveedores p where p.mvpr_tipomov = 62 and "
                      "p.mvpr_idmov = e.egre_id))")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from prefijos p where p.tido_cod = 62 and exists (select "
                      "1 from egresos e where e.pref_pre = p.pref_pre and "
                      "e.egre_numero >= p.pref_actual)")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from cheques c join prefijos_bancos p on "
                      "p.tido_cod = 72 and p.cuba_cod = c.cuba_cod and p.prba_pref = c.prba_pref "
                      "where c.cheq_numero >= p.prba_numero")),
              q("0"));
}

} // namespace
