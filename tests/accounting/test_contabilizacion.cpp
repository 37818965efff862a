/*
 * Tests the server's posting procedures against a connected demo company. Each test first writes
 * its own receipt interfaces into interfaz_caja, plus any extra lines into interfaz_caja_ctas. It
 * then inserts a document's parts into contabiliza_partes and calls contabilice_documento in the
 * same transaction, keeping the returned error count, review flag and pending posting id. Helpers
 * read the pending lines or the voucher lines back as "account D|C amount" strings, list the
 * ERRORES rows, and run contabiliza_pendiente to finalise. The calls must go in order: interfaz,
 * then contabilice, then finalice, and only then does comprobante find a voucher.
 */
#include "db/dberror.h"
#include "db/roles.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <vector>

// The server's posting engine on the demo chart: a document's parts become the lines of a
// pending posting through the sources of its interface, every problem an ERRORES row, and
// CONTABILIZA_PENDIENTE turns a clean posting into a numbered voucher.
namespace {

// A customer of the demo whose own account is 130505 and who has no withholding accounts.
const char *const kCliente = "890200756";

// One row of contabiliza_partes; valor, base and porc are decimal text passed through money, and
// any optional field left nullptr is bound as SQL NULL.
struct Parte {
    const char *clase;
    const char *db;
    const char *valor;
    // Payment form account; the "caja fija" case shows an interface's fixed cash account taking
    // precedence over it.
    const char *ctaforma = nullptr;
    // Withholding base and percentage; lineas prints them only when the stored base is nonzero.
    const char *base = nullptr;
    const char *porc = nullptr;
};

// The first row returned by contabilice_documento; if the procedure returns no row, the defaults
// stay (-1, empty, -1).
struct Resultado {
    int errores = -1;
    QString revisar;
    // Id of the pending posting in contabilizacion; tests require it to be positive before calling
    // finalice.
    int idcnt = -1;
};

class ContabilizacionTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // If the base fixture could not connect, return before touching fdm.
        if (HasFatalFailure())
            return;
        // Starting from an empty table keeps the test ids 1 to 4 free and makes interface 99 truly
        // absent.
        sql(q("delete from interfaz_caja")); // the demo's own interfaces
    }
    // Runs one statement on the company connection; valor returns the first column of the first
    // row as text.
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // An interface of receipts (61, prefix 0000, vouchers RC 0000) with the given sources and
    // the demo's fixed accounts.
    void interfaz(int id, const char *fuentes, const char *ctacaja = "110505",
                  const char *confirmar = "N") {
        // Each character of fuentes fills one source column by position, so "FTKKNK" sets caja F,
        // base T, rtfte K, rtiva K, rtica N and descuento K; a shorter string binds empty text for
        // the missing positions.
        const QString f = q(fuentes); // caja, base, rtfte, rtiva, rtica, descuento
        // Only the cash account and the confirm flag vary; the base, withholding and discount
        // accounts are the same for every interface.
        sql(q("insert into interfaz_caja (incj_id, tido_cod, pref_pre, incj_nombre, incj_caja, "
              "incj_base, incj_rtfte, incj_rtiva, incj_rtica, incj_dtopp, incj_ctacaja, "
              "incj_ctabase, incj_ctartfte, incj_ctartiva, incj_ctartica, incj_ctadto, tico_cod, "
              "prco_pre, incj_confirmar) values (:id, 61, '0000', 'PRUEBA', :c, :b, :rf, :ri, "
              ":rc, :d, :kc, '130505', '135515', '135517', '135518', '530535', 'RC', '0000', "
              ":conf)"),
            {{q("id"), id},
             {q("c"), f.mid(0, 1)},
             {q("b"), f.mid(1, 1)},
             {q("rf"), f.mid(2, 1)},
             {q("ri"), f.mid(3, 1)},
             {q("rc"), f.mid(4, 1)},
             {q("d"), f.mid(5, 1)},
             {q("kc"), q(ctacaja)},
             {q("conf"), q(confirmar)}});
    }
    // Adds extra line `item` to interface `id` with a fixed zero value; `base` names the amount
    // the percentage applies to, and an unknown name such as IVA yields an ADICIONAL error.
    void adicional(int id, int item, const char *cuenta, const char *base, const char *porc,
                   const char *db) {
        sql(q("insert into interfaz_caja_ctas (incj_id, injc_item, injc_cuenta, injc_base, "
              "injc_porc, injc_valor, injc_db) values (:id, :i, :c, :b, :p, 0, :db)"),
            {{q("id"), id},
             {q("i"), item},
             {q("c"), q(cuenta)},
             {q("b"), q(base)},
             {q("p"), money(porc)},
             {q("db"), q(db)}});
    }
    // Posts receipt `id` (or a document of `tipo`) from its parts in one transaction, as a
    // CONTABIL_ procedure does.
    Resultado contabilice(int id, int interfaz, const std::vector<Parte> &partes,
                          const char *tercero = kCliente, int tipo = 61) {
        // Parts and the procedure call share one transaction, so the procedure sees the rows just
        // inserted; the defects test later checks that contabiliza_partes is empty after posting.
        db::Transaction tr(fdm->Talmera);
        // Parts are numbered 1, 2, … in vector order, which is the order lineas later expects.
        int item = 0;
        for (const Parte &p : partes) {
            db::Statement st(tr, q("insert into contabiliza_partes (part_item, part_clase, "
                                   "part_db, part_valor, part_ctaforma, part_base, part_porc) "
                                   "values (:i, :c, :d, :v, :f, :b, :p)"));
            st.bind(q("i"), ++item).bind(q("c"), q(p.clase)).bind(q("d"), q(p.db));
            st.bind(q("v"), money(p.valor));
            st.bind(q("f"), p.ctaforma ? db::Value(q(p.ctaforma)) : db::Value());
            st.bind(q("b"), p.base ? db::Value(money(p.base)) : db::Value());
            st.bind(q("p"), p.porc ? db::Value(money(p.porc)) : db::Value());
            st.execute();
        }
        // The prefix, reference, date and concept are fixed; the first test reads them back from
        // the voucher header of document 101.
        db::Statement st(tr, q("select * from contabilice_documento(:tipo, :id, :inte, '0000', "
                               "'000123', '20261213', :t, 'Recibo de prueba', 'C')"));
        st.bind(q("tipo"), tipo).bind(q("id"), id).bind(q("inte"), interfaz);
        // A null tercero drives the "sin tercero" case.
        st.bind(q("t"), tercero ? db::Value(q(tercero)) : db::Value());
        st.execute();
        Resultado r;
        if (st.next())
            r = {st.value(0).toInt(), st.value(1).toString(), st.value(2).toInt()};
        // The cursor is closed before the commit.
        st.close();
        tr.commit();
        return r;
    }
    // "cuenta D|C amount" per line, in line order.
    QStringList lineas(const QString &tabla, int clave) {
        // Any table name other than contabilizacion_det reads comprobante_detalle, keyed by
        // voucher consecutive instead of posting id.
        const bool pendiente = tabla == q("contabilizacion_det");
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, pendiente ? q("select cnde_cuenta, cnde_debitos, cnde_creditos, "
                                           "cnde_base, cnde_porc from contabilizacion_det "
                                           "where cntb_id = :k order by cnde_item")
                                       : q("select cuen_cod, code_debito, code_credito, "
                                           "code_base, code_porc from comprobante_detalle "
                                           "where enco_consec = :k order by code_item"));
        st.bind(q("k"), clave).execute();
        QStringList r;
        while (st.next()) {
            // A line counts as a debit only when its debit is nonzero; otherwise the credit column
            // is printed, so a line with both at zero shows as "C 0.00".
            const bool debito = st.value(1).toCurrency() != Currency();
            QString linea = st.value(0).toString() + (debito ? q(" D ") : q(" C ")) +
                            st.value(debito ? 1 : 2).toString();
            // The percentage format drops trailing zeros: 15.0000 prints as "15", 2.5 as "2.5" and
            // 0.966 as "0.966".
            if (st.value(3).toCurrency() != Currency())
                linea += q(" base ") + st.value(3).toString() + q(" % ") +
                         st.value(4).toCurrency().format(q("0.####"));
            r << linea;
        }
        return r;
    }
    // Reads only document type 61 rows, in erro_item order, formatted as "code: text".
    QStringList errores(int id) {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select erro_codigo, erro_cadena from errores where erro_tipodoc "
                               "= 61 and erro_iddoc = :id order by erro_item"));
        st.bind(q("id"), id).execute();
        QStringList r;
        while (st.next())
            r << st.value(0).toString() + q(": ") + st.value(1).toString();
        return r;
    }
    // For a posting that still has errors this throws db::DbError, which the defects test relies
    // on.
    void finalice(int idcnt) {
        sql(q("execute procedure contabiliza_pendiente(:idcnt)"), {{q("idcnt"), idcnt}});
    }
    // Yields 0 when document `id` of type 61 has no voucher yet.
    int comprobante(int id) {
        return fdm->Talmera
            .queryValue(q("select enco_consec from comprobante_encabezado where enco_tiporef = 61 "
                          "and enco_idref = :id"),
                        {{q("id"), id}})
            .toInt();
    }
};

TEST_F(ContabilizacionTest, ReceiptsBecomeBalancedVouchersLineByLine) {
    // Interface 2 leaves ReteICA unposted and adds a debit and a credit line of 1.5 % on BASE;
    // interface 3 has a fixed cash account and no discount.
    interfaz(1, "FTKKKK");
    interfaz(2, "FTKKNK");
    adicional(2, 1, "530515", "BASE", "1.5", "S");
    adicional(2, 2, "233595", "", "1.5", "N");
    interfaz(3, "KTKKKN", "11100502");
    // Worked sums: in the withholding case the debits are 1805.34 + 50 + 57 + 19.32 + 40 =
    // 1971.66, matching the BASE credit, and each withholding equals base × %, e.g. 2000 × 2.5 % =
    // 50; with interface 2 the extra lines are 980 × 1.5 % = 14.70 each.
    struct Caso {
        const char *nombre;
        int interfaz;
        std::vector<Parte> partes;
        QStringList esperadas;
    } casos[] = {
        {"solo efectivo",
         1,
         {{"CAJA", "S", "1000", "110505"}, {"BASE", "N", "1000"}},
         {q("110505 D 1000.00"), q("130505 C 1000.00")}},
        {"cheque y tarjeta",
         1,
         {{"CAJA", "S", "600", "110505"},
          {"CAJA", "S", "400.50", "11100502"},
          {"BASE", "N", "1000.50"}},
         {q("110505 D 600.00"), q("11100502 D 400.50"), q("130505 C 1000.50")}},
        {"retenciones y descuento",
         1,
         {{"CAJA", "S", "1805.34", "110505"},
          {"RTFTE", "S", "50", nullptr, "2000", "2.5"},
          {"RTIVA", "S", "57", nullptr, "380", "15"},
          {"RTICA", "S", "19.32", nullptr, "2000", "0.966"},
          {"DTO", "S", "40"},
          {"BASE", "N", "1971.66"}},
         {q("110505 D 1805.34"), q("135515 D 50.00 base 2000.00 % 2.5"),
          q("135517 D 57.00 base 380.00 % 15"), q("135518 D 19.32 base 2000.00 % 0.966"),
          q("530535 D 40.00"), q("130505 C 1971.66")}},
        // ReteICA is not posted here; the additional lines post a 1.5 % commission provision.
        {"cuentas adicionales y origen N",
         2,
         {{"CAJA", "S", "980", "110505"},
          {"RTICA", "S", "20", nullptr, "2000", "1"},
          {"BASE", "N", "980"}},
         {q("110505 D 980.00"), q("130505 C 980.00"), q("530515 D 14.70 base 980.00 % 1.5"),
          q("233595 C 14.70 base 980.00 % 1.5")}},
        // A fixed cash account wins over the payment form's; no discount account.
        {"caja fija, descuento N",
         3,
         {{"CAJA", "S", "500", "110505"}, {"DTO", "S", "0"}, {"BASE", "N", "500"}},
         {q("11100502 D 500.00"), q("130505 C 500.00")}},
    };
    // Document ids run 101 to 105, one per case in order, which gives voucher numbers 000001 to
    // 000005.
    int id = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ++id;
        const Resultado r = contabilice(id, c.interfaz, c.partes);
        // On failure the ERRORES rows are printed to show why the posting was rejected.
        EXPECT_EQ(r.errores, 0) << errores(id).join(q("\n")).toStdString();
        EXPECT_EQ(r.revisar, q("N"));
        ASSERT_GT(r.idcnt, 0);
        EXPECT_EQ(lineas(q("contabilizacion_det"), r.idcnt), c.esperadas);
        finalice(r.idcnt);
        const int consec = comprobante(id);
        ASSERT_GT(consec, 0);
        // The voucher must carry exactly the pending lines, in the same order.
        EXPECT_EQ(lineas(q("comprobante_detalle"), consec), c.esperadas);
        EXPECT_EQ(valor(q("select sum(code_debito) - sum(code_credito) from comprobante_detalle "
                          "where enco_consec = :k"),
                        {{q("k"), consec}}),
                  q("0.00"));
        // Finalised: nothing is pending any more.
        EXPECT_EQ(valor(q("select count(*) from contabilizacion where cntb_id = :k"),
                        {{q("k"), r.idcnt}}),
                  q("0"));
    }
    // Numbered in the series, one after the other, with the document as reference.
    EXPECT_EQ(valor(q("select list(enco_numero, ',') from (select enco_numero from "
                      "comprobante_encabezado where tico_cod = 'RC' and prco_pref = '0000' order "
                      "by enco_numero)")),
              q("000001,000002,000003,000004,000005"));
    // The series counter points at the number after the last voucher issued.
    EXPECT_EQ(valor(q("select pref_numero from prefijos_conta where tico_cod = 'RC' and "
                      "prco_pref = '0000'")),
              q("000006"));
    EXPECT_EQ(valor(q("select enco_fecha || ' ' || enco_refer || ' ' || enco_concepto from "
                      "comprobante_encabezado where enco_idref = 101")),
              q("20261213 000123 Recibo de prueba"));
}

TEST_F(ContabilizacionTest, EveryDefectIsAnErrorRowAndNothingIsFinalised) {
    interfaz(1, "FTTKKK");                      // withholding from the customer, who has none
    interfaz(2, "KTKKKK", "111005");            // a fixed account with sub-accounts
    interfaz(3, "KTKKKK", "999999");            // an account that does not exist
    interfaz(4, "KTKKKK", "519530");            // an account that needs a cost centre
    adicional(1, 1, "", "BASE", "1", "S");      // an additional line without account
    adicional(4, 1, "110505", "IVA", "1", "S"); // a base the engine does not know
    // The expected rows also count the side effects of each interface: interface 1's extra line
    // without an account adds a second error, and its unposted 25 retefuente leaves debits 975
    // against credits 1000.
    struct Caso {
        const char *nombre;
        int interfaz;
        std::vector<Parte> partes;
        const char *tercero;
        QStringList esperados;
    } casos[] = {
        {"sin cuenta para la fuente T",
         1,
         {{"CAJA", "S", "975", "110505"},
          {"RTFTE", "S", "25", nullptr, "1000", "2.5"},
          {"BASE", "N", "1000"}},
         kCliente,
         {q("CUENTA: No hay cuenta para la parte retefuente (origen T, tercero 890200756) en la "
            "interfaz PRUEBA."),
          q("CUENTA: La cuenta adicional no tiene código de cuenta. (cuenta adicional 1)"),
          q("DESCUADRE: El comprobante no cuadra: débitos 975.00, créditos 1000.00.")}},
        {"cuenta con auxiliares",
         2,
         {{"CAJA", "S", "10"}, {"BASE", "N", "10"}},
         kCliente,
         {q("CUENTA: La cuenta 111005 tiene auxiliares definidos. (parte caja/banco)")}},
        {"cuenta inexistente",
         3,
         {{"CAJA", "S", "10"}, {"BASE", "N", "10"}},
         kCliente,
         {q("CUENTA: La cuenta 999999 no existe. (parte caja/banco)")}},
        {"centro de costo y base desconocida",
         4,
         {{"CAJA", "S", "10"}, {"BASE", "N", "10"}},
         kCliente,
         {q("CUENTA: La cuenta 519530 exige un proyecto-centro y el movimiento no lo tiene. "
            "(parte caja/banco)"),
          q("ADICIONAL: La cuenta adicional 1 de la interfaz PRUEBA tiene una base desconocida: "
            "IVA.")}},
        {"sin tercero",
         2,
         {{"BASE", "N", "10"}, {"RTFTE", "S", "10"}},
         nullptr,
         {q("CUENTA: No hay cuenta para la parte base (origen T, tercero sin tercero) en la "
            "interfaz PRUEBA."),
          q("CUENTA: La cuenta 135515 exige un tercero y el movimiento no lo tiene. (parte "
            "retefuente)"),
          q("DESCUADRE: El comprobante no cuadra: débitos 10.00, créditos 0.00.")}},
        {"retención sin base",
         3,
         {{"RTFTE", "S", "10"}, {"BASE", "N", "10"}},
         kCliente,
         {q("CUENTA: La cuenta de retención 135515 exige una base y el movimiento no la tiene. "
            "(parte retefuente)")}},
        {"interfaz de otro documento",
         99,
         {{"BASE", "N", "10"}},
         kCliente,
         {q("INTERFAZ: No existe la interfaz contable 99 para el tipo de documento 61.")}},
        {"sin movimientos",
         1,
         {{"CAJA", "S", "0", "110505"}},
         kCliente,
         {q("VACIO: El documento no produjo movimientos contables.")}},
    };
    // Ids 201 to 208 keep these documents apart from the other tests' documents.
    int id = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ++id;
        const Resultado r = contabilice(id, c.interfaz, c.partes, c.tercero);
        // The returned count must equal the number of ERRORES rows, and their order must follow
        // erro_item.
        EXPECT_EQ(r.errores, c.esperados.size());
        EXPECT_EQ(errores(id), c.esperados);
        // A pending posting may exist despite errors; finalising it must fail rather than produce
        // a voucher.
        if (r.idcnt > 0) {
            EXPECT_THROW(finalice(r.idcnt), db::DbError);
        }
        EXPECT_EQ(comprobante(id), 0);
    }
    // The parts of one posting never reach the next one.
    EXPECT_EQ(valor(q("select count(*) from contabiliza_partes")), q("0"));
}

TEST_F(ContabilizacionTest, RepostingReplacesThePendingPostingAndTheVoucher) {
    interfaz(1, "FTKKKK", "110505", "S");
    // Debits 100 against credits 90 give one error, and the review flag comes back "S".
    Resultado r = contabilice(7, 1, {{"CAJA", "S", "100", "110505"}, {"BASE", "N", "90"}});
    EXPECT_EQ(r.errores, 1);
    EXPECT_EQ(r.revisar, q("S"));
    // Corrected and posted again: the old pending posting and its errors are gone.
    r = contabilice(7, 1, {{"CAJA", "S", "100", "110505"}, {"BASE", "N", "100"}});
    EXPECT_EQ(r.errores, 0);
    EXPECT_EQ(errores(7), QStringList{});
    // Reposting document 7 leaves a single pending posting for it, not two.
    EXPECT_EQ(valor(q("select count(*) from contabilizacion where cntb_idref = 7")), q("1"));
    finalice(r.idcnt);
    const int primero = comprobante(7);
    // A hand-made voucher took the next number: the series skips it.
    sql(q("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero) "
          "values (-1, 'RC', '0000', '000002')"));
    const Resultado otro = contabilice(8, 1, {{"CAJA", "S", "5", "110505"}, {"BASE", "N", "5"}});
    finalice(otro.idcnt);
    EXPECT_EQ(valor(q("select enco_numero from comprobante_encabezado where enco_idref = 8")),
              q("000003"));

    // Reposting a document that already has a voucher replaces it: one header remains, the old
    // lines are gone and the number stays 000001.
    r = contabilice(7, 1, {{"CAJA", "S", "300", "110505"}, {"BASE", "N", "300"}});
    finalice(r.idcnt);
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 and "
                      "enco_idref = 7")),
              q("1"));
    const int segundo = comprobante(7);
    EXPECT_NE(segundo, primero);
    EXPECT_EQ(valor(q("select count(*) from comprobante_detalle where enco_consec = :k"),
                    {{q("k"), primero}}),
              q("0"));
    EXPECT_EQ(lineas(q("comprobante_detalle"), segundo),
              (QStringList{q("110505 D 300.00"), q("130505 C 300.00")}));
    // The replacement keeps the document's voucher number.
    EXPECT_EQ(valor(q("select enco_numero from comprobante_encabezado where enco_consec = :k"),
                    {{q("k"), segundo}}),
              q("000001"));
}

// Bank documents take their rules from the bank interfaces; a cash interface with the same id
// lends them nothing.
TEST_F(ContabilizacionTest, BankConsignmentsPostThroughTheBankInterface) {
    // Interface 1 has a cost-centre account and an extra line; both would raise errors if used, so
    // zero errors shows that type 71 ignores this cash interface.
    interfaz(1, "KTKKKK", "519530");
    adicional(1, 1, "530515", "BASE", "1", "S");
    // With type 71, the debit comes from the CAJA part's payment form account and the credit from
    // the BASE part's, as the expected lines show.
    const Resultado r = contabilice(
        40, 1, {{"CAJA", "S", "1250000", "11100501"}, {"BASE", "N", "1250000", "110505"}}, kCliente,
        71);
    EXPECT_EQ(r.errores, 0);
    ASSERT_GT(r.idcnt, 0);
    finalice(r.idcnt);
    const int consec = fdm->Talmera
                           .queryValue(q("select enco_consec from comprobante_encabezado where "
                                         "enco_tiporef = 71 and enco_idref = 40"))
                           .toInt();
    EXPECT_EQ(lineas(q("comprobante_detalle"), consec),
              (QStringList{q("11100501 D 1250000.00"), q("110505 C 1250000.00")}));
    // Bank vouchers use series CB with prefix 0000, numbered from 000001.
    EXPECT_EQ(valor(q("select tico_cod || prco_pref || enco_numero from comprobante_encabezado "
                      "where enco_consec = :k"),
                    {{q("k"), consec}}),
              q("CB0000000001"));
}

// A cashier signed in with the user role posts and makes the voucher: everything the engine
// writes is open to that role, and the settings it reads are readable.
TEST_F(ContabilizacionTest, ACashierPostsWithTheUserRole) {
    interfaz(1, "FTKKKK");
    // In server mode the CAJERO user is created first through an admin connection.
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("CAJERO"), q("cajero"));
    }
    db::Connection cajero;
    db::attachWithRole(cajero, companyDatabase(), q("CAJERO"), q("cajero"));
    // Trimmed because the role name may come back padded; this proves the session really runs
    // under the user role.
    ASSERT_EQ(cajero.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::userRole);
    // Every step below runs in the cashier's own transaction, so any missing grant on the tables
    // or procedures makes the test fail.
    db::Transaction tr(cajero);
    tr.execute(q("insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
                 "part_ctaforma) values (1, 'CAJA', 'S', 50, '110505')"));
    tr.execute(q("insert into contabiliza_partes (part_item, part_clase, part_db, part_valor) "
                 "values (2, 'BASE', 'N', 50)"));
    db::Statement st(tr, q("select * from contabilice_documento(61, 77, 1, '0000', '000077', "
                           "'20261213', :t, 'Recibo', 'C')"));
    st.bind(q("t"), q(kCliente)).execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 0);
    const int idcnt = st.value(2).toInt();
    st.close();
    tr.execute(q("execute procedure contabiliza_pendiente(:idcnt)"), {{q("idcnt"), idcnt}});
    tr.commit();
    // The voucher records the signed-in user as its author.
    EXPECT_EQ(valor(q("select enco_usuario from comprobante_encabezado where enco_idref = 77")),
              q("CAJERO"));
}

TEST_F(ContabilizacionTest, UnbalancedPostingsPassOnlyWhenTheSettingAllowsThem) {
    interfaz(1, "FTKKKK");
    // With this setting the same 100 against 90 that failed in the repost test must post with no
    // errors and yield a voucher.
    sql(q("update configuracion set conf_valor = 'SI' where conf_modulo = 'CONTABILIDAD' and "
          "conf_categoria = 'GENERAL' and conf_propiedad = 'PERMITIR COMPROBANTES DESCUADRADOS'"));
    const Resultado r = contabilice(9, 1, {{"CAJA", "S", "100", "110505"}, {"BASE", "N", "90"}});
    EXPECT_EQ(r.errores, 0);
    finalice(r.idcnt);
    EXPECT_GT(comprobante(9), 0);
}

} // namespace
