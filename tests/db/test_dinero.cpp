#include "db/dberror.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <thread>

// What the company database refuses of the money documents whoever writes them: payments over a
// document's balance (also two at once), amounts against the document's sign or beyond
// DECIMAL(15,2), documents of another party.
namespace {

// An invoice of customer 890200756 and one owed to that party as a supplier, 1,000.00 each.
const char *const kDocumentos =
    "execute block as begin "
    "execute procedure registre_doc_cartera(31, 9101, 'FV09', '000101', '890200756', '01', "
    "current_date - 5, current_date + 25, 'Factura', 1000, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cxpagar(21, 9201, 'FC09', '000201', '890200756', null, "
    "current_date - 5, current_date + 25, 'Compra', 1000, 0, 0, 0, 0, null, 'N'); end";

// A receipt or a disbursement that pays one line of the document of its ledger.
struct Pago {
    const char *nombre;
    const char *documento; // as the messages name it
    const char *tablaLinea;
    // Writes header, paid line and cash payment in the caller's transaction.
    void (*escriba)(db::Transaction &tr, int id, const char *nit, const char *abono,
                    const char *dtof);
    const char *saldo; // the statement of the document's balance
};

db::Params parametros(int id, const char *nit, const char *abono, const char *dtof) {
    return {{q("id"), id},
            {q("numero"), q("T%1").arg(id)},
            {q("nit"), q(nit)},
            {q("abono"), money(abono)},
            {q("dtof"), money(dtof)}};
}

// Runs SQL with the parameters of P it names.
void ejecute(db::Transaction &tr, const char *sql, const db::Params &p) {
    db::Statement st(tr, q(sql));
    for (const db::Param &param : p)
        if (st.hasParameter(param.name))
            st.bind(param.name, param.value);
    st.execute();
}

void escribaRecibo(db::Transaction &tr, int id, const char *nit, const char *abono,
                   const char *dtof) {
    const db::Params p = parametros(id, nit, abono, dtof);
    ejecute(tr,
            ("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, terc_nit, "
             "reca_monto, reca_dtof, cobr_cod) values (:id, 1, '0000', :numero, "
             ":nit, :abono, :dtof, 1)"),
            p);
    ejecute(tr,
            ("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, "
             "rcde_prefijo, rcde_numero, rcde_abono, rcde_dtof) values (:id, 1, 31, 9101, "
             "'FV09', '000101', :abono, :dtof)"),
            p);
    ejecute(tr,
            ("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
             "values (:id, 1, 1, :abono)"),
            p);
}

void escribaEgreso(db::Transaction &tr, int id, const char *nit, const char *abono,
                   const char *dtof) {
    const db::Params p = parametros(id, nit, abono, dtof);
    ejecute(tr,
            ("insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, egre_monto, "
             "egre_dtof, egre_tipo) values (:id, '0000', :numero, :nit, :abono, "
             ":dtof, '1')"),
            p);
    ejecute(tr,
            ("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, "
             "egde_prefijo, egde_numero, egde_abono, egde_dtof) values (:id, 1, 21, 9201, "
             "'FC09', '000201', :abono, :dtof)"),
            p);
    ejecute(tr,
            ("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) "
             "values (:id, 1, 1, 1, :abono)"),
            p);
}

const Pago recibo{"recibo", "FV09-000101", "recibos_caja_detalle", escribaRecibo,
                  "select saldo from pendiente_doc_cartera(31, 9101, date '9999-12-31')"};
const Pago egreso{"egreso", "FC09-000201", "egresos_detalle", escribaEgreso,
                  "select saldo from pendiente_doc_cxpagar(21, 9201, date '9999-12-31')"};

void PrintTo(const Pago &pago, std::ostream *os) {
    *os << pago.nombre;
}

class DineroTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kDocumentos));
    }

    QString valor(const QString &sql, const db::Params &params = {}) {
        return con.queryValue(sql, params).toString();
    }
    // The refusal of writes done in one transaction; empty when they were committed.
    static QString rechazo(db::Connection &c,
                           const std::function<void(db::Transaction &)> &escriba) {
        try {
            db::Transaction tr(c);
            escriba(tr);
            tr.commit();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return {};
    }
    QString rechazo(const QString &sql) {
        return rechazo(con, [&](db::Transaction &tr) { tr.execute(sql); });
    }
    // Waits (at most 20 s) until another attachment runs a statement that names TEXTO. The
    // documents' numbers are not all digits, so their saves leave the series alone and meet only
    // where the test wants them to.
    bool esperaOtra(const char *texto, const std::atomic<bool> &terminado) {
        QElapsedTimer reloj;
        reloj.start();
        while (!terminado && reloj.elapsed() < 20000)
            if (valor(q("select count(*) from mon$statements where mon$attachment_id <> "
                        "current_connection and mon$state = 1 and mon$sql_text containing :t"),
                      {{q("t"), q(texto)}}) != q("0"))
                return true;
        return false;
    }
    // Runs ESCRIBA in another attachment while the first transaction (with its own writes) is
    // open: checks that it waits for the first one, then commits the first. Answers the second
    // one's refusal, empty when it was saved.
    QString aLaVez(const std::function<void(db::Transaction &)> &primero,
                   const std::function<void(db::Transaction &)> &segundo, const char *espera) {
        db::Connection otra;
        attachCompany(otra);
        db::Transaction primera(con);
        primero(primera);
        std::atomic<bool> terminado{false};
        QString error;
        std::thread otro([&] {
            error = rechazo(otra, segundo);
            terminado = true;
        });
        EXPECT_TRUE(esperaOtra(espera, terminado)) << error.toStdString();
        EXPECT_FALSE(terminado) << "the second save did not wait: " << error.toStdString();
        primera.commit();
        otro.join();
        return error;
    }

    db::Connection con;
};

class PagoTest : public DineroTest, public ::testing::WithParamInterface<Pago> {
protected:
    QString saldo() { return valor(q(GetParam().saldo)); }
    QString rechazo(int id, const char *nit, const char *abono, const char *dtof = "0") {
        return DineroTest::rechazo(
            con, [&](db::Transaction &tr) { GetParam().escriba(tr, id, nit, abono, dtof); });
    }
};

// Two cashiers pay 700.00 of the same 1,000.00 document at once: the second save waits for the
// first one's lock on the document, then sees its application and is refused.
TEST_P(PagoTest, TwoPaymentsOfOneDocumentAtOnceNeverOverpayIt) {
    const Pago &pago = GetParam();
    const QString error =
        aLaVez([&](db::Transaction &tr) { pago.escriba(tr, 801, "890200756", "700", "0"); },
               [&](db::Transaction &tr) { pago.escriba(tr, 802, "890200756", "700", "0"); },
               pago.tablaLinea);
    EXPECT_TRUE(error.contains(q("El documento %1 tiene un saldo de 300.00 y se le aplican 700.00")
                                   .arg(q(pago.documento))))
        << error.toStdString();
    EXPECT_EQ(saldo(), q("300.00"));
}

// A line may settle the balance but not pass it, nor go against the document's sign, nor hold
// an amount beyond DECIMAL(15,2); the message names the field and the document.
TEST_P(PagoTest, AmountsOverTheBalanceOrAgainstTheSignAreRefused) {
    const QString doc = q(GetParam().documento);
    struct Caso {
        const char *abono, *dtof;
        QString mensaje;
    };
    const Caso casos[] = {
        {"990", "20",
         q("El documento %1 tiene un saldo de 1000.00 y se le aplican 1010.00").arg(doc)},
        {"1020", "-20",
         q("El valor de Descuento del documento %1 no puede ser negativo.").arg(doc)},
        {"-50", "0", q("El valor de Abono del documento %1 no puede ser negativo.").arg(doc)},
        {"10000000000000", "0", q("excede el máximo permitido")},
    };
    int id = 810;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.abono);
        const QString error = rechazo(++id, "890200756", c.abono, c.dtof);
        EXPECT_TRUE(error.contains(c.mensaje)) << error.toStdString();
    }
    EXPECT_EQ(saldo(), q("1000.00"));
    EXPECT_EQ(rechazo(++id, "890200756", "980", "20"), QString());
    EXPECT_EQ(saldo(), q("0.00"));
}

// The paid document must be the party's own: a receipt or a disbursement of another third party
// cannot settle it.
TEST_P(PagoTest, ADocumentOfAnotherPartyIsRefused) {
    const QString error = rechazo(820, "900345678", "100");
    EXPECT_TRUE(error.contains(q("El documento %1 es del tercero 890200756, no de 900345678")
                                   .arg(q(GetParam().documento))))
        << error.toStdString();
    EXPECT_EQ(saldo(), q("1000.00"));
}

INSTANTIATE_TEST_SUITE_P(Pagos, PagoTest, ::testing::Values(recibo, egreso),
                         [](const auto &info) { return std::string(info.param.nombre); });

// A receipt's payment line is negative only when the settings allow refunds to customers, and
// its VAT lies within its amount.
TEST_F(DineroTest, NegativePaymentLinesFollowTheSetting) {
    const QString libre = q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                            "terc_nit, reca_monto) values (830, 1, '0000', '000830', '91254781', "
                            "100)");
    const auto forma = [](const char *monto, const char *iva) {
        return q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto, "
                 "rcpa_ivamonto) values (830, 2, 1, %1, %2)")
            .arg(q(monto), q(iva));
    };
    const auto guarde = [&](const char *monto, const char *iva) {
        return DineroTest::rechazo(con, [&](db::Transaction &tr) {
            tr.execute(libre);
            tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
                         "values (830, 1, 1, 150)"));
            tr.execute(forma(monto, iva));
        });
    };
    EXPECT_TRUE(
        guarde("-50", "0").contains(q("El monto de la forma de pago no puede ser negativo.")));
    EXPECT_TRUE(
        guarde("50", "60")
            .contains(q("El I.V.A. de la forma de pago 2 debe estar entre cero y su monto.")));
    con.execute(q("update configuracion set conf_valor = 'SI' where conf_modulo = 'CAJA' and "
                  "conf_categoria = 'RECIBOS' and conf_propiedad = 'PERMITIR FORMAS DE PAGO "
                  "NEGATIVAS PARA REGISTRAR DEVOLUCIONES A CLIENTES'"));
    EXPECT_EQ(guarde("-50", "0"), QString());
}

// The demo's saved receipts and disbursements leave no document of either ledger paid beyond its
// balance, counting every payment whatever its date.
TEST_F(DineroTest, TheDemoLedgersHaveNoDocumentPaidBeyondItsBalance) {
    EXPECT_GE(
        db::applyScripts(con, q(":/db/company/demo/movimientos"), q("DEMO_MOVIMIENTOS_VERSION")),
        2);
    for (const char *libro : {"cartera", "cxpagar"}) {
        const QString m = q(libro) == q("cartera") ? q("mvcl") : q("mvpr");
        const QString tabla =
            q(libro) == q("cartera") ? q("movimiento_clientes") : q("movimiento_proveedores");
        EXPECT_EQ(valor(q("select list(%1_tiporef || '-' || %1_idref) from %2 where "
                          "%1_tipomov = %1_tiporef and %1_idmov = %1_idref and %1_item = 0 and "
                          "%1_anulado = 'N' and sign(%1_valor) * (select saldo from "
                          "pendiente_doc_%3(%1_tiporef, %1_idref, date '9999-12-31')) < 0")
                            .arg(m, tabla, q(libro))),
                  QString())
            << libro;
        EXPECT_GT(
            valor(q("select count(*) from %1 where %2_tipomov in (61, 62)").arg(tabla, m)).toInt(),
            0)
            << libro;
    }
}

// Two receipts bring the same cheque into register 1 at once: the second waits for the first and
// is refused; the register holds the document once.
TEST_F(DineroTest, TheSameHeldDocumentEntersARegisterOnce) {
    const auto recibo = [](int id) {
        return [id](db::Transaction &tr) {
            const db::Params p{{q("id"), id}, {q("numero"), q("T%1").arg(id)}};
            ejecute(tr,
                    "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, terc_nit, "
                    "reca_monto) values (:id, 1, '0000', :numero, '91254781', 250)",
                    p);
            ejecute(tr,
                    "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                    "rcpa_cuenta, rcpa_numero, rcpa_monto) values (:id, 1, 5, '07', '4455', "
                    "'000123', 250)",
                    p);
        };
    };
    const QString error = aLaVez(recibo(840), recibo(841), "recibos_caja_pago");
    EXPECT_TRUE(error.contains(q("El documento de pago 000123 del banco 07, cuenta 4455, ya está "
                                 "en la caja CAJA GENERAL.")))
        << error.toStdString();
    EXPECT_EQ(valor(q("select count(*) || '/' || min(dpca_ident) from documentos_pago_caja where "
                      "dpca_numero = '000123' and dpca_tiposal = 0")),
              q("1/840"));
    // Once the first receipt is voided the register no longer holds it: it may come in again.
    con.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 840"));
    EXPECT_EQ(rechazo(con, recibo(842)), QString());
}

// With "VALIDAR EFECTIVO EN CAJA" = "SI", two disbursements that each fit the cash of register 2
// (300,000.00) but not together: the second waits for the first and is refused.
TEST_F(DineroTest, TwoCashDisbursementsAtOnceNeverOverdrawARegister) {
    const auto egreso = [](int id) {
        return [id](db::Transaction &tr) {
            const db::Params p{{q("id"), id}, {q("numero"), q("T%1").arg(id)}};
            ejecute(tr,
                    "insert into egresos (egre_id, pref_pre, egre_numero, terc_nit, egre_monto, "
                    "egre_tipo) values (:id, '0000', :numero, '91254781', 200000, '3')",
                    p);
            ejecute(tr,
                    "insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) "
                    "values (:id, 1, 2, 1, 200000)",
                    p);
        };
    };
    const QString error = aLaVez(egreso(850), egreso(851), "egresos_caja");
    EXPECT_TRUE(error.contains(q("El saldo de efectivo es insuficiente."))) << error.toStdString();
    EXPECT_EQ(valor(q("select saldo from saldo_en_efectivo(2, current_date + 1)")), q("100000.00"));
}

// With "VALIDAR EFECTIVO EN CAJA" = "SI" the cash a receipt brought into register 2 cannot be
// taken back once a disbursement paid it out: voiding or deleting the receipt is refused and the
// register keeps its cash. Without the setting the void goes through as before.
TEST_F(DineroTest, AReceiptWhoseCashWasPaidOutIsNotVoidedIntoAnOverdraft) {
    const auto validar = [this](const char *v) {
        con.execute(q("update configuracion set conf_valor = :v where conf_modulo = 'CAJA' and "
                      "conf_categoria = 'EGRESOS' and conf_propiedad = 'VALIDAR EFECTIVO EN "
                      "CAJA'"),
                    {{q("v"), q(v)}});
    };
    const auto efectivo = [this] {
        return con.queryValue(q("select saldo from saldo_en_efectivo(2, current_date + 1)"))
            .toCurrency();
    };
    validar("SI");
    const Currency antes = efectivo();
    ASSERT_GT(antes, Currency()) << "register 2 of the template holds cash";
    const db::Params p{{q("saldo"), antes + money("500")}};
    ASSERT_EQ(rechazo(con,
                      [&](db::Transaction &tr) {
                          tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, "
                                       "reca_numero, terc_nit, reca_monto) values (860, 2, "
                                       "'0000', 'T860', '91254781', 1000)"));
                          tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, "
                                       "fopa_id, rcpa_monto) values (860, 1, 1, 1000)"));
                          ejecute(tr,
                                  "insert into egresos (egre_id, pref_pre, egre_numero, "
                                  "terc_nit, egre_monto, egre_tipo) values (861, '0000', 'T861', "
                                  "'91254781', :saldo, '3')",
                                  p);
                          ejecute(tr,
                                  "insert into egresos_caja (egre_id, egca_item, caja_id, "
                                  "fopa_id, egca_monto) values (861, 1, 2, 1, :saldo)",
                                  p);
                      }),
              QString());
    ASSERT_EQ(efectivo(), money("500"));
    const QString mensaje = q("No se puede anular el documento: el efectivo que entró con él ya "
                              "salió de la caja CAJA MENOR, que quedaría con -500.00.");
    for (const char *sql : {"update recibos_caja set reca_anulado = 'S' where reca_id = 860",
                            "delete from recibos_caja where reca_id = 860"}) {
        SCOPED_TRACE(sql);
        const QString error = rechazo(q(sql));
        EXPECT_TRUE(error.contains(mensaje)) << error.toStdString();
        EXPECT_EQ(efectivo(), money("500"));
    }
    // A receipt whose cash is still there is voided as always.
    validar("NO");
    EXPECT_EQ(rechazo(q("update recibos_caja set reca_anulado = 'S' where reca_id = 860")),
              QString());
    EXPECT_EQ(efectivo(), money("-500"));
}

} // namespace
