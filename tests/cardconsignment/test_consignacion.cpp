#include "cash/montosconsignacion.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Failures show the rows as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// What the server does with a card consignment saved in one transaction, as its window saves it:
// the vouchers leave the register, the register's movement, the posting and the print rows,
// voiding, what it refuses, and two cashiers consigning the same voucher at once.
namespace {

using namespace montos_consignacion;

// CAJA GENERAL (1) holds three card vouchers received through receipt 9999: two VISA vouchers of
// a card form that stays in the register (9), its bank typed as the receipt's "VI", and one
// MASTERCARD voucher (the demo's form 8) held under its card code.
const char *const kCaja =
    "execute block as begin "
    "insert into formas_pago (fopa_id, fopa_nom, fopa_ctaconta, fopa_consigna, fopa_tarjeta) "
    "values (9, 'VOUCHER VISA', '110505', 'N', 'VIS'); "
    "execute procedure caja_saldo_inicial(1, current_date - 40, 0); "
    "execute procedure caja_registre_documento(61, 9999, 1, current_date - 1, '0000', '000099', "
    "'CLIENTE', 'PRUEBA'); "
    "execute procedure caja_entre_documento(61, 9999, 1, 9, 'VI', '4111', 'V-1', "
    "current_date - 3, 119000); "
    "execute procedure caja_entre_documento(61, 9999, 1, 9, 'VI', '4222', 'V-2', "
    "current_date - 2, 50000); "
    "insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, "
    "dpca_numero, dpca_fecha, dpca_monto, dpca_tipoent, dpca_ident) values "
    "(gen_id(gen_documentos_pago_caja_id, 1), 8, 1, 'MCD', '5333', 'M-1', current_date - 1, "
    "1700, 61, 9999); end";

struct Voucher {
    int forma;
    const char *tarjeta, *nrotj, *comprobante, *monto, *iva;
    Tasas tasas;
};

Currency c(const char *texto) {
    return *Currency::parse(q(texto));
}

const Tasas visa{c("2.8"), c("1.5"), c("15"), c("9.66")};
const Tasas master{c("1.5"), c("1.5"), c("15"), c("9.66")};
const Voucher v1{9, "VIS", "4111", "V-1", "119000", "19000", visa};
const Voucher v2{9, "VIS", "4222", "V-2", "50000", "0", visa};
const Voucher m1{8, "MCD", "5333", "M-1", "1700", "0", master};

class ConsignacionTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(con);
        con.execute(q(kCaja));
    }

    // Header (with the totals the window computes, and no party) and lines, as one transaction.
    static void escriba(db::Transaction &tr, int id, const std::vector<Voucher> &vouchers,
                        const char *numero) {
        std::vector<Linea> lineas;
        for (const Voucher &v : vouchers)
            lineas.push_back({c(v.monto), c(v.iva), deducciones(c(v.monto), c(v.iva), v.tasas)});
        const Totales t = totalice(lineas);
        tr.execute(q("insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, cotj_fecha, "
                     "caja_id, cuba_cod, cotj_concepto, cotj_comision, cotj_rtfte, cotj_rtiva, "
                     "cotj_rtica, cotj_monto, cotj_usuario) values (:id, '0000', :numero, "
                     "current_date, 1, 2, 'VOUCHERS DEL DIA', :comision, :rtfte, :rtiva, :rtica, "
                     ":monto, 'CAJERA')"),
                   {{q("id"), id},
                    {q("numero"), q(numero)},
                    {q("comision"), t.comision},
                    {q("rtfte"), t.retefuente},
                    {q("rtiva"), t.reteiva},
                    {q("rtica"), t.reteica},
                    {q("monto"), t.abonado}});
        int item = 0;
        for (std::size_t i = 0; i < vouchers.size(); ++i) {
            const Voucher &v = vouchers[i];
            const Deducciones &d = lineas[i].deducciones;
            tr.execute(q("insert into consigna_tarjetas_det (cotj_id, ctjd_item, fopa_id, "
                         "tarj_cod, ctjd_nrotj, ctjd_comprob, ctjd_base, ctjd_iva, "
                         "ctjd_comiporc, ctjd_comimonto, ctjd_rtfteporc, ctjd_rtftemonto, "
                         "ctjd_rtivapoc, ctjd_rtivamonto, ctjd_rticaporc, ctjd_rtcamonto) values "
                         "(:id, :item, :forma, :tarjeta, :nrotj, :comprob, :base, :iva, :cp, "
                         ":cm, :fp, :fm, :ip, :im, :ap, :am)"),
                       {{q("id"), id},
                        {q("item"), ++item},
                        {q("forma"), v.forma},
                        {q("tarjeta"), q(v.tarjeta)},
                        {q("nrotj"), q(v.nrotj)},
                        {q("comprob"), q(v.comprobante)},
                        {q("base"), c(v.monto)},
                        {q("iva"), c(v.iva)},
                        {q("cp"), v.tasas.comision},
                        {q("cm"), d.comision},
                        {q("fp"), v.tasas.retefuente},
                        {q("fm"), d.retefuente},
                        {q("ip"), v.tasas.reteiva},
                        {q("im"), d.reteiva},
                        {q("ap"), v.tasas.reteica},
                        {q("am"), d.reteica}});
        }
    }
    void guarde(db::Connection &conexion, int id, const std::vector<Voucher> &vouchers,
                const char *numero = "000001") {
        db::Transaction tr(conexion);
        escriba(tr, id, vouchers, numero);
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
    template <typename F> static QString rechazo(F hacer) {
        try {
            hacer();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return {};
    }
    // The vouchers register 1 holds now.
    QStringList en_caja() {
        return filas(q("select dpca_numero from documentos_pago_caja where caja_id = 1 and "
                       "dpca_tiposal = 0 order by dpca_numero"));
    }
    int interfaz() {
        return valor(q("select min(incj_id) from interfaz_caja where tido_cod = 64 and "
                       "pref_pre = '0000'"))
            .toInt();
    }

    db::Connection con;
};

// Three vouchers of two cards are consigned to the second bank account: the header and lines as
// the window computes them, the vouchers out of the register, a balanced ledger voucher, the
// print rows; voiding puts the vouchers back and takes the voucher of the ledger away.
TEST_F(ConsignacionTest, SavingTakesTheVouchersOutAndVoidingPutsThemBack) {
    guarde(con, 700, {v1, v2, m1});

    // By hand: VISA 119,000 with 19,000 VAT: 2,800 / 1,500 / 2,850 / 966; VISA 50,000: 1,400 /
    // 750 / 0 / 483; MASTERCARD 1,700: 25.5 -> 26 / 25.5 -> 26 / 0 / 16.422 -> 16.
    EXPECT_EQ(filas(q("select cotj_comision, cotj_rtfte, cotj_rtiva, cotj_rtica, cotj_monto "
                      "from consigna_tarjetas")),
              QStringList{q("4226.00|2276.00|2850.00|1465.00|159883.00")});
    EXPECT_EQ(filas(q("select tarj_cod, ctjd_comprob, ctjd_base, ctjd_iva, ctjd_comimonto, "
                      "ctjd_rtftemonto, ctjd_rtivamonto, ctjd_rtcamonto from "
                      "consigna_tarjetas_det order by ctjd_item")),
              (QStringList{q("VIS|V-1|119000.00|19000.00|2800.00|1500.00|2850.00|966.00"),
                           q("VIS|V-2|50000.00|0.00|1400.00|750.00|0.00|483.00"),
                           q("MCD|M-1|1700.00|0.00|26.00|26.00|0.00|16.00")}));
    EXPECT_TRUE(en_caja().isEmpty());
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tiposal = 64 and "
                      "dpca_idsal = 700")),
              q("3"));
    EXPECT_EQ(filas(q("select caja_id, moca_tipo, moca_numero, moca_debito, moca_credito, "
                      "moca_efectivo from movimiento_caja where tido_cod = 64")),
              QStringList{q("1|CONSTARJ|000001|0.00|170700.00|0.00")});
    EXPECT_EQ(valor(q("select pref_actual from prefijos where tido_cod = 64 and "
                      "pref_pre = '0000'")),
              q("000002"));

    const QStringList r =
        filas(q("select * from contabil_consignatar(700, :i)"), {{q("i"), interfaz()}})
            .value(0)
            .split(q("|"));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], q("0"))
        << filas(q("select erro_cadena from errores")).join(q("\n")).toStdString();
    // The withholdings go to the acquirer of both cards.
    EXPECT_EQ(filas(q("select distinct cnde_cuenta, cnde_terc from contabilizacion_det where "
                      "cntb_id = :id and cnde_cuenta starting with '1355' order by 1"),
                    {{q("id"), r[2].toInt()}}),
              (QStringList{q("135515|860032909"), q("135517|860032909"), q("135518|860032909")}));
    con.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), r[2].toInt()}});
    EXPECT_EQ(valor(q("select sum(code_debito) || '/' || sum(code_credito) from "
                      "comprobante_detalle d join comprobante_encabezado e on "
                      "e.enco_consec = d.enco_consec where e.enco_tiporef = 64 and "
                      "e.enco_idref = 700")),
              q("170700.00/170700.00"));
    EXPECT_EQ(filas(q("select pref, numero, nomcaja, codcuenta, totmonto, totcomis, item, "
                      "det_codtar, det_comtar, det_base from impr_consignatar(700)")),
              (QStringList{q("0000|000001|CAJA GENERAL|002|159883.00|4226.00|1|VIS|V-1|119000.00"),
                           q("0000|000001|CAJA GENERAL|002|159883.00|4226.00|2|VIS|V-2|50000.00"),
                           q("0000|000001|CAJA GENERAL|002|159883.00|4226.00|3|MCD|M-1|1700.00")}));

    con.execute(q("update consigna_tarjetas set cotj_anulado = 'S' where cotj_id = 700"));
    EXPECT_EQ(en_caja(), (QStringList{q("M-1"), q("V-1"), q("V-2")}));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 64")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 64")),
              q("0"));
    EXPECT_EQ(filas(q("select audi_oper from auditoria where tido_cod = 64 order by audi_id")),
              (QStringList{q("I"), q("A")}));
    // Consigned again once it is back.
    guarde(con, 701, {m1}, "000002");
    EXPECT_EQ(en_caja(), (QStringList{q("V-1"), q("V-2")}));
}

// What a save is refused for, whichever program writes: a voucher the register does not hold or
// with another amount, a form that is not a card's, an amount of zero, and a saved
// consignment's lines and register. Nothing of a refused save stays.
TEST_F(ConsignacionTest, WhatTheServerRefuses) {
    const struct {
        const char *caso;
        std::vector<Voucher> vouchers;
        const char *mensaje;
    } casos[] = {
        {"not in the register",
         {{9, "VIS", "4111", "V-9", "119000", "0", visa}},
         "no está en la caja CAJA GENERAL"},
        {"another amount",
         {{9, "VIS", "4111", "V-1", "118000", "0", visa}},
         "no es el del comprobante en la caja"},
        {"another card", {{9, "MCD", "4111", "V-1", "119000", "0", visa}}, "no está en la caja"},
        {"not a card form", {{2, "VIS", "4111", "V-1", "119000", "0", visa}}, "no es de tarjeta"},
        {"zero",
         {{9, "VIS", "4111", "V-1", "0", "0", visa}},
         "El monto del documento de pago no puede ser cero."},
        {"VAT above the amount",
         {{9, "VIS", "4111", "V-1", "119000", "120000", visa}},
         "ni el IVA mayor que el monto"},
    };
    int id = 710;
    for (const auto &k : casos) {
        const QString error = rechazo([&] { guarde(con, ++id, k.vouchers); });
        EXPECT_TRUE(error.contains(q(k.mensaje))) << k.caso << ": " << error.toStdString();
    }
    EXPECT_EQ(valor(q("select count(*) from consigna_tarjetas")), q("0"));
    EXPECT_EQ(en_caja(), (QStringList{q("M-1"), q("V-1"), q("V-2")}));

    guarde(con, 720, {v2});
    EXPECT_TRUE(rechazo([&] {
                    con.execute(q("delete from consigna_tarjetas_det where cotj_id = 720"));
                }).contains(q("ya están grabadas")));
    EXPECT_TRUE(rechazo([&] {
                    con.execute(q("update consigna_tarjetas set caja_id = 2 where "
                                  "cotj_id = 720"));
                }).contains(q("anule la consignación")));
    con.execute(q("update consigna_tarjetas set cotj_anulado = 'S' where cotj_id = 720"));
    EXPECT_TRUE(rechazo([&] {
                    con.execute(q("update consigna_tarjetas set cotj_anulado = 'N' where "
                                  "cotj_id = 720"));
                }).contains(q("no se puede volver a activar")));
}

// Two cashiers consign the same voucher at once: the second save waits for the first and, once
// the first commits, is refused by name; the voucher left once.
TEST_F(ConsignacionTest, TwoCashiersNeverConsignTheSameVoucherTwice) {
    db::Connection otra;
    attachCompany(otra);
    db::Transaction primera(con);
    escriba(primera, 730, {v1}, "000001");
    std::string error;
    std::atomic<bool> terminado{false};
    std::thread otro([&] {
        try {
            guarde(otra, 731, {v1, v2}, "000002");
        } catch (const db::DbError &e) {
            error = e.message().toStdString();
        }
        terminado = true;
    });
    // The first commits only once the second is waiting for it.
    while (!terminado && valor(q("select count(*) from mon$statements where mon$attachment_id <> "
                                 "current_connection and mon$state = 1 and "
                                 "mon$sql_text containing 'consigna_tarjetas_det'")) == q("0")) {
    }
    EXPECT_FALSE(terminado) << error;
    primera.commit();
    otro.join();
    EXPECT_NE(error.find("acaba de salir de la caja CAJA GENERAL"), std::string::npos) << error;
    EXPECT_EQ(valor(q("select count(*) from consigna_tarjetas where cotj_id = 731")), q("0"));
    EXPECT_EQ(filas(q("select dpca_numero, dpca_idsal from documentos_pago_caja where "
                      "dpca_tiposal = 64")),
              QStringList{q("V-1|730")});
    EXPECT_EQ(en_caja(), (QStringList{q("M-1"), q("V-2")}));
}

} // namespace
