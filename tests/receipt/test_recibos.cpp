#include "db/dberror.h"
#include "db/roles.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <thread>

// Failures show the rows as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// What the server does with a cash receipt saved in one transaction, as the receipt window saves
// it: the customer ledger, the cash register, the bank and card consignments of the forms marked
// "Consignar", the audit trail, voiding and deleting, the postings of the three documents and
// their print rows.
namespace {

// Two invoices of customer 890200756: the first with withholdings and a discount pending.
const char *const kFacturas =
    "execute block as begin "
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "date '2026-12-01', date '2026-12-31', 'Factura', 1000, 25, 28.5, 9.66, 20, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', '01', "
    "date '2026-12-02', date '2026-12-31', 'Factura', 500, 0, 0, 0, 0, null, 'N'); end";

class ReciboTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kFacturas));
    }

    // Header, paid documents and payments in one transaction: the first invoice partly with its
    // withholding at source and discount, the second partly; cash, a cheque (consigned to the
    // bank, series CB01 of account 1) and a VISA voucher (card consignment, series 0000).
    void guarde(db::Connection &c, int id, const char *numero) {
        db::Transaction tr(c);
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_nomterc, reca_conc, reca_monto, reca_rtftemonto, "
                     "reca_dtof, cobr_cod, reca_usuario) values (:id, 1, '0000', :numero, "
                     "date '2026-12-13', '890200756', 'SURTIDORA', 'Ab. FACTURA FV09000001', 700, "
                     "25, 20, 1, 'CAJERA')"),
                   {{q("id"), id}, {q("numero"), q(numero)}});
        const db::Params recibo{{q("id"), id}};
        tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                     "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_dtof, rcde_rtfte, rcde_abono) "
                     "values (:id, 1, 31, 9001, 'FV09', '000001', 20, 25, 400)"),
                   recibo);
        tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                     "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_abono) "
                     "values (:id, 2, 31, 9002, 'FV09', '000002', 300)"),
                   recibo);
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, "
                     "rcpa_monto) values (:id, 1, 1, date '2026-12-13', 300)"),
                   recibo);
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                     "rcpa_cuenta, rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, 2, 2, '07', "
                     "'4455', '000123', date '2026-12-13', 250)"),
                   recibo);
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                     "rcpa_cuenta, rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, 3, 4, 'VI', "
                     "'4111', '998877', date '2026-12-13', 150)"),
                   recibo);
        tr.commit();
    }
    void guarde(int id = 500) { guarde(con, id, "000001"); }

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
    QString saldo(int factura) {
        return valor(q("select saldo from saldo_doc_cartera(31, :id, date '2026-12-31')"),
                     {{q("id"), factura}});
    }
    int interfaz(int tipo, const char *prefijo) {
        return valor(q("select min(incj_id) from interfaz_caja where tido_cod = :t and "
                       "pref_pre = :p"),
                     {{q("t"), tipo}, {q("p"), q(prefijo)}})
            .toInt();
    }
    // Posts document TIPO / ID with a procedure: "errors|review|posting id".
    QString contabilice(const char *procedimiento, int id, int interfazId) {
        return filas(q("select * from %1(:id, :interfaz)").arg(q(procedimiento)),
                     {{q("id"), id}, {q("interfaz"), interfazId}})
            .value(0);
    }
    // The lines of a pending posting: account, base, percentage, debit, credit.
    QStringList lineas(int idcnt) {
        return filas(q("select cnde_cuenta, cnde_base, cnde_porc, cnde_debitos, cnde_creditos "
                       "from contabilizacion_det where cntb_id = :id order by cnde_item"),
                     {{q("id"), idcnt}});
    }
    // Cash in register 1 at the end of the receipts' day.
    Currency efectivoCaja() {
        return con.queryValue(q("select saldo from saldo_en_efectivo(1, date '2026-12-14')"))
            .toCurrency();
    }
    int consignacion() { return valor(q("select cons_id from consigna")).toInt(); }
    int consignacionTarjetas() { return valor(q("select cotj_id from consigna_tarjetas")).toInt(); }

    db::Connection con;
};

TEST_F(ReciboTest, SavingPaysTheInvoicesAndCreatesTheConsignments) {
    const Currency efectivo = efectivoCaja();
    guarde();

    // 1000 - 400 - 20 of discount - 25 withheld; 500 - 300.
    EXPECT_EQ(saldo(9001), q("555.00"));
    EXPECT_EQ(saldo(9002), q("200.00"));
    EXPECT_EQ(filas(q("select cofa_tipodes, cofa_lista, cofa_unidad from consolidado_faltantes "
                      "where cofa_tipoori = 61 and cofa_idori = 500 order by cofa_tipodes")),
              (QStringList{q("64|2|0000"), q("71|1|CB01")}));
    EXPECT_EQ(filas(q("select cuba_cod, prba_pref, cons_numero, cons_fecha, caja_id, cons_monto, "
                      "cons_anulado from consigna")),
              QStringList{q("1|CB01|000001|2026/12/13|1|250.00|N")});
    EXPECT_EQ(filas(q("select fopa_id, cond_banco, cond_cuenta, cond_numero, cond_monto "
                      "from consigna_detalle")),
              QStringList{q("2|07|4455|000123|250.00")});
    EXPECT_EQ(valor(q("select prba_numero from prefijos_bancos where tido_cod = 71 and "
                      "cuba_cod = 1 and prba_pref = 'CB01'")),
              q("000002"));
    // VISA: 2.8 % commission of 150 is 4.20 -> 4; 1.5 % at source 2.25 -> 2; 9.66 per
    // thousand of local tax 1.449 -> 1. The bank gets 143.
    EXPECT_EQ(filas(q("select pref_pre, cotj_numero, cuba_cod, cotj_comision, cotj_rtfte, "
                      "cotj_rtiva, cotj_rtica, cotj_monto from consigna_tarjetas")),
              QStringList{q("0000|000001|2|4.00|2.00|0.00|1.00|143.00")});
    EXPECT_EQ(filas(q("select tarj_cod, ctjd_nrotj, ctjd_comprob, ctjd_base, ctjd_comimonto "
                      "from consigna_tarjetas_det")),
              QStringList{q("VIS|4111|998877|150.00|4.00")});
    EXPECT_EQ(filas(q("select tido_cod, audi_iddoc, audi_oper, audi_usuario from auditoria")),
              QStringList{q("61|500|I|CAJERA")});
    // The register's movement names the consignments' party by name, not by tax id.
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja m "
                      "join terceros t on t.terc_nit = '890200756' "
                      "where m.tido_cod in (64, 71) and m.moca_tercero = t.terc_nom")),
              q("2"));
    // The cash stays in the register; the cheque and the voucher came in with the receipt and
    // left with their consignments.
    EXPECT_EQ(efectivoCaja() - efectivo, money("300"));
    EXPECT_EQ(
        filas(q("select fopa_id, dpca_banco, dpca_cuenta, dpca_numero, dpca_monto, "
                "dpca_tipoent, dpca_ident, dpca_tiposal, iif(dpca_idsal = iif(dpca_tiposal = "
                "71, (select cons_id from consigna), (select cotj_id from consigna_tarjetas)), "
                "'S', 'N') "
                "from documentos_pago_caja where caja_id = 1 order by fopa_id")),
        (QStringList{q("2|07|4455|000123|250.00|61|500|71|S"),
                     q("4|VI|4111|998877|150.00|61|500|64|S")}));
}

// A second consigned payment of the same series joins the receipt's consignment; the payments
// already saved do not change, since their money is in the register or the bank.
TEST_F(ReciboTest, SavedPaymentsDoNotChange) {
    guarde();
    // A payment line more would make the forms of payment add up to more than the receipt.
    try {
        con.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                      "rcpa_cuenta, rcpa_numero, rcpa_monto) values (500, 4, 2, '01', '77', '9', "
                      "50)"));
        ADD_FAILURE() << "a payment line was added to a saved receipt";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(q("El Total recibido del recibo de caja 0000-000001 "
                                           "(700.00) no es igual a la suma de las formas de pago "
                                           "(750.00).")))
            << e.message().toStdString();
    }
    EXPECT_EQ(valor(q("select count(*) from consigna")), q("1"));
    EXPECT_EQ(valor(q("select cons_monto from consigna")), q("250.00"));

    for (const char *cambio :
         {"update recibos_caja_pago set rcpa_monto = 40 where reca_id = 500 and rcpa_item = 1",
          "delete from recibos_caja_pago where reca_id = 500 and rcpa_item = 2"}) {
        try {
            con.execute(q(cambio));
            ADD_FAILURE() << cambio;
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(
                q("Las formas de pago del recibo de caja 0000-000001 ya están en caja y no se "
                  "pueden cambiar; anule el recibo.")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(valor(q("select sum(rcpa_monto) from recibos_caja_pago")), q("700.00"));
    EXPECT_EQ(valor(q("select cons_monto from consigna")), q("250.00"));
}

// Changing or taking out a paid document of a saved receipt changes its application; the
// receipt's total stays the sum of its lines, so the owner changes them together.
TEST_F(ReciboTest, PaidDocumentLinesCarryTheirChangesToTheLedger) {
    guarde();
    {
        db::Transaction tr(con);
        tr.execute(q("update recibos_caja_detalle set rcde_abono = 300 where reca_id = 500 and "
                     "rcde_item = 1"));
        tr.execute(q("update recibos_caja_detalle set rcde_abono = 400 where reca_id = 500 and "
                     "rcde_item = 2"));
        tr.commit();
    }
    EXPECT_EQ(saldo(9001), q("655.00"));
    EXPECT_EQ(saldo(9002), q("100.00"));
    {
        db::Transaction tr(con);
        tr.execute(q("delete from recibos_caja_detalle where reca_id = 500 and rcde_item = 2"));
        tr.execute(q("update recibos_caja_detalle set rcde_abono = 700 where reca_id = 500 and "
                     "rcde_item = 1"));
        tr.commit();
    }
    EXPECT_EQ(saldo(9002), q("500.00"));
    EXPECT_EQ(saldo(9001), q("255.00"));
}

// An unfinished receipt (id 0) changes nothing until it gets its id; then its lines apply.
TEST_F(ReciboTest, AnUnfinishedReceiptAppliesWhenItGetsItsId) {
    guarde(0);
    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(valor(q("select count(*) from consigna")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from auditoria")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tipoent = 61")),
              q("0"));

    con.execute(q("update recibos_caja set reca_id = 77 where reca_id = 0"));
    EXPECT_EQ(saldo(9001), q("555.00"));
    EXPECT_EQ(saldo(9002), q("200.00"));
    EXPECT_EQ(filas(q("select cofa_idori, cofa_tipodes from consolidado_faltantes "
                      "order by cofa_tipodes")),
              (QStringList{q("77|64"), q("77|71")}));
    EXPECT_EQ(filas(q("select audi_iddoc, audi_oper from auditoria")), QStringList{q("77|I")});
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tipoent = 61 and "
                      "dpca_ident = 77 and dpca_tiposal <> 0")),
              q("2"));
}

TEST_F(ReciboTest, VoidingUndoesWhatTheSaveDid) {
    const Currency efectivo = efectivoCaja();
    guarde();
    con.execute(q("update recibos_caja set reca_anulado = 'S', reca_usuario = 'SUPERVISOR' "
                  "where reca_id = 500"));

    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(saldo(9002), q("500.00"));
    EXPECT_EQ(valor(q("select cons_anulado from consigna")), q("S"));
    EXPECT_EQ(valor(q("select cotj_anulado from consigna_tarjetas")), q("S"));
    EXPECT_EQ(efectivoCaja(), efectivo);
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_ident = 500")), q("0"));
    EXPECT_EQ(filas(q("select audi_oper, audi_usuario from auditoria order by audi_id")),
              (QStringList{q("I|CAJERA"), q("A|SUPERVISOR")}));
    try {
        con.execute(q("update recibos_caja set reca_anulado = 'N' where reca_id = 500"));
        ADD_FAILURE() << "a voided receipt came back";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(
            q("El recibo de caja 0000-000001 está anulado y no se puede volver a activar.")))
            << e.message().toStdString();
    }

    // Deleting the voided receipt takes its lines and its consignments with it.
    con.execute(q("delete from recibos_caja where reca_id = 500"));
    for (const char *tabla : {"recibos_caja_detalle", "recibos_caja_pago", "consigna",
                              "consigna_tarjetas", "consolidado_faltantes"})
        EXPECT_EQ(valor(q("select count(*) from %1").arg(q(tabla))), q("0")) << tabla;
    EXPECT_EQ(filas(q("select audi_oper from auditoria order by audi_id")),
              (QStringList{q("I"), q("A"), q("D")}));
    EXPECT_EQ(saldo(9001), q("1000.00"));
}

// Deleting a receipt that was never voided gives the money back to the invoices too.
TEST_F(ReciboTest, DeletingAValidReceiptUndoesIt) {
    guarde();
    con.execute(q("delete from recibos_caja where reca_id = 500"));
    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(saldo(9002), q("500.00"));
    EXPECT_EQ(valor(q("select count(*) from consigna")), q("0"));
}

TEST_F(ReciboTest, TheReceiptPostsBalancedOnTheInterfaceAccounts) {
    guarde();
    const QStringList resultado =
        contabilice("contabil_recicaja", 500, interfaz(61, "0000")).split(q("|"));
    ASSERT_EQ(resultado.size(), 3);
    EXPECT_EQ(resultado[0], q("0"))
        << filas(q("select erro_cadena from errores")).join(q("\n")).toStdString();
    EXPECT_EQ(resultado[1], q("N"));
    // Each payment to its form's account, the withholding (base: the invoice that carries it)
    // and the discount; each invoice credited what was applied to it.
    EXPECT_EQ(lineas(resultado[2].toInt()), (QStringList{
                                                q("110505|0.00|0.0000|300.00|0.00"),
                                                q("110505|0.00|0.0000|250.00|0.00"),
                                                q("110505|0.00|0.0000|150.00|0.00"),
                                                q("135515|1000.00|2.5000|25.00|0.00"),
                                                q("530535|0.00|0.0000|20.00|0.00"),
                                                q("130505|0.00|0.0000|0.00|445.00"),
                                                q("130505|0.00|0.0000|0.00|300.00"),
                                            }));
    EXPECT_EQ(filas(q("select distinct cnde_terc from contabilizacion_det")),
              QStringList{q("890200756")});

    con.execute(q("execute procedure contabiliza_pendiente(:id)"),
                {{q("id"), resultado[2].toInt()}});
    EXPECT_EQ(valor(q("select (sum(code_debito) - sum(code_credito)) || '/' || count(*) from "
                      "comprobante_detalle d join comprobante_encabezado e on "
                      "e.enco_consec = d.enco_consec where e.enco_tiporef = 61 and "
                      "e.enco_idref = 500")),
              q("0.00/7"));
}

// The consignments the receipt created post on their own interfaces.
TEST_F(ReciboTest, TheConsignmentsPostBalanced) {
    guarde();
    struct Caso {
        const char *procedimiento;
        int id;
        int interfaz;
        QStringList lineas;
    };
    const Caso casos[] = {
        {"contabil_consigna",
         consignacion(),
         valor(q("select inba_id from interfaz_bancos where tido_cod = 71 and cuba_cod = 1 and "
                 "pref_pre = 'CB01'"))
             .toInt(),
         {q("11100501|0.00|0.0000|250.00|0.00"), q("110505|0.00|0.0000|0.00|250.00")}},
        {"contabil_consignatar",
         consignacionTarjetas(),
         interfaz(64, "0000"),
         {q("11100502|0.00|0.0000|143.00|0.00"), q("135515|150.00|1.3333|2.00|0.00"),
          q("135518|150.00|0.6667|1.00|0.00"), q("530515|0.00|0.0000|4.00|0.00"),
          q("110505|0.00|0.0000|0.00|150.00")}},
    };
    for (const Caso &c : casos) {
        const QStringList r = contabilice(c.procedimiento, c.id, c.interfaz).split(q("|"));
        ASSERT_EQ(r.size(), 3) << c.procedimiento;
        EXPECT_EQ(r[0], q("0")) << c.procedimiento;
        EXPECT_EQ(lineas(r[2].toInt()), c.lineas) << c.procedimiento;
    }
}

// Problems are recorded in ERRORES for the window to show; nothing is posted for a voided or
// unknown document.
TEST_F(ReciboTest, PostingProblemsAreRecorded) {
    guarde();
    con.execute(q("update interfaz_caja set incj_ctartfte = '999999' where incj_id = :i"),
                {{q("i"), interfaz(61, "0000")}});
    const QStringList r = contabilice("contabil_recicaja", 500, interfaz(61, "0000")).split(q("|"));
    EXPECT_EQ(r[0], q("1"));
    EXPECT_EQ(filas(q("select erro_codigo, erro_cadena from errores where erro_tipodoc = 61 and "
                      "erro_iddoc = 500")),
              QStringList{q("CUENTA|La cuenta 999999 no existe. (parte retefuente)")});

    con.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 500"));
    struct Caso {
        int id;
        const char *error;
    };
    for (const Caso &c : {Caso{500, "ANULADO|El recibo de caja 0000-000001 está anulado."},
                          Caso{404, "DOCUMENTO|El recibo de caja 404 no existe."}}) {
        EXPECT_EQ(contabilice("contabil_recicaja", c.id, interfaz(61, "0000")), q("1|N|0"));
        EXPECT_EQ(filas(q("select erro_codigo, erro_cadena from errores where erro_tipodoc = 61 "
                          "and erro_iddoc = :id"),
                        {{q("id"), c.id}}),
                  QStringList{q(c.error)});
    }
    EXPECT_EQ(valor(q("select count(*) from contabilizacion where cntb_tiporef = '61'")), q("0"));
}

TEST_F(ReciboTest, PrintRowsCarryTheHeaderOnEveryLine) {
    guarde();
    EXPECT_EQ(filas(q("select prefijo, numero, fecha, nomcaja, codcobr, nomcobr, nit, nombre, "
                      "concepto, monto, rtfte, dscto, itemdoc, tipodoc, prefdoc, numdoc, "
                      "abonodoc, rtftedoc, dsctodoc, saldodoc, anterdoc from impr_recicaja(500)")),
              (QStringList{
                  q("0000|000001|2026/12/13|CAJA GENERAL|1|CARLOS ANDRES MEJIA|890200756|"
                    "SURTIDORA|Ab. FACTURA FV09000001|700.00|25.00|20.00|1|FACTURA|FV09|000001|"
                    "400.00|25.00|20.00|555.00|1000.00"),
                  q("0000|000001|2026/12/13|CAJA GENERAL|1|CARLOS ANDRES MEJIA|890200756|"
                    "SURTIDORA|Ab. FACTURA FV09000001|700.00|25.00|20.00|2|FACTURA|FV09|000002|"
                    "300.00|0.00|0.00|200.00|500.00"),
              }));
    EXPECT_EQ(filas(q("select itempago, forpago, bcopago, ctapago, numpago, fecpago, montopago, "
                      "nomcaja, totalforma1, totalforma2, totalforma3, totalforma4 "
                      "from impr_formapago(61, 500)")),
              (QStringList{
                  q("1|EFECTIVO||||2026/12/13|300.00|CAJA GENERAL|300.00|250.00|0.00|150.00"),
                  q("2|CHEQUE|07|4455|000123|2026/12/13|250.00|CAJA GENERAL|300.00|250.00|0.00|"
                    "150.00"),
                  q("3|TARJETA CREDITO|VI|4111|998877|2026/12/13|150.00|CAJA GENERAL|300.00|"
                    "250.00|0.00|150.00"),
              }));
    // Without a voucher the pending posting prints; the voucher once it exists.
    EXPECT_TRUE(filas(q("select * from impr_contabilizacion(61, 500)")).isEmpty());
    const int idcnt =
        contabilice("contabil_recicaja", 500, interfaz(61, "0000")).split(q("|")).value(2).toInt();
    const QString ultima = q("130505|890200756|0.00|300.00|NACIONALES");
    const QString consulta = q("select cuenta, nit, debito, credito, nomcuenta "
                               "from impr_contabilizacion(61, 500)");
    EXPECT_EQ(filas(consulta).size(), 7);
    EXPECT_EQ(filas(consulta).value(6), ultima);
    con.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), idcnt}});
    EXPECT_EQ(filas(consulta).size(), 7);
    EXPECT_EQ(filas(consulta).value(6), ultima);
}

// A free receipt (no paid documents) prints its header once and credits its whole total.
TEST_F(ReciboTest, AFreeReceiptPrintsAndPostsItsHeader) {
    {
        db::Transaction tr(con);
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_conc, reca_monto) values (600, 1, '0000', "
                     "'000009', date '2026-12-13', '890200756', 'Arriendo', 80)"));
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
                     "values (600, 1, 1, 80)"));
        tr.commit();
    }
    EXPECT_EQ(filas(q("select numero, monto, itemdoc, abonodoc from impr_recicaja(600)")),
              QStringList{q("000009|80.00||")});
    const QStringList r = contabilice("contabil_recicaja", 600, interfaz(61, "0000")).split(q("|"));
    EXPECT_EQ(r[0], q("0"));
    EXPECT_EQ(lineas(r[2].toInt()), (QStringList{q("110505|0.00|0.0000|80.00|0.00"),
                                                 q("130505|0.00|0.0000|0.00|80.00")}));
}

// A cashier signed in with the user role saves, posts and voids a receipt: everything the
// triggers and the procedures write is open to that role. Voiding takes the voucher away.
TEST_F(ReciboTest, ACashierWithTheUserRoleSavesPostsAndVoids) {
    if (TestTarget::serverMode())
        DatabaseTest::serverUser(con, q("CAJERO"), q("cajero"));
    db::Connection cajero;
    db::attachWithRole(cajero, companyDatabase(), q("CAJERO"), q("cajero"));
    ASSERT_EQ(cajero.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::userRole);
    guarde(cajero, 500, "000001");
    {
        db::Transaction tr(cajero);
        db::Statement st(tr, q("select * from contabil_recicaja(500, :i)"));
        st.bind(q("i"), interfaz(61, "0000")).execute();
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0).toInt(), 0);
        const int idcnt = st.value(2).toInt();
        st.close();
        tr.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), idcnt}});
        tr.commit();
    }
    cajero.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 500"));
    EXPECT_EQ(saldo(9001), q("1000.00"));
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 and "
                      "enco_idref = 500")),
              q("0"));
}

// Two cashiers consign cheques to the same bank series at once: both receipts are saved and
// each consignment gets its own number, whichever commits first.
TEST_F(ReciboTest, ConcurrentReceiptsShareTheConsignmentSeries) {
    db::Connection otra;
    attachCompany(otra);
    db::Transaction primera(con);
    primera.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                      "terc_nit, reca_monto) values (701, 1, '0000', '000701', '890200756', "
                      "10)"));
    primera.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                      "rcpa_cuenta, rcpa_numero, rcpa_monto) values (701, 1, 2, '01', '1', '1', "
                      "10)"));
    std::string error;
    std::thread segunda([&] {
        try {
            guarde(otra, 702, "000702");
        } catch (const db::DbError &e) {
            error = e.message().toStdString();
        }
    });
    primera.commit();
    segunda.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(filas(q("select cons_numero from consigna order by cons_numero")),
              (QStringList{q("000001"), q("000002")}));
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("2"));
}

} // namespace
