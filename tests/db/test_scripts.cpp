#include "db/connection.h"
#include "db/dberror.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using SchemaTest = DatabaseTest;

TEST_F(SchemaTest, TemplateHoldsReferenceRowsAndVersion) {
    db::Connection cn;
    attachCompany(cn);
    const auto scripts = db::scriptFiles(q(":/db/company"));
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(db::schemaVersion(cn), scripts.back().version);
    EXPECT_EQ(
        cn.queryValue(q("select count(*) from tipo_documento where tido_cod between 61 and 66"))
            .toInt(),
        6);
    EXPECT_EQ(cn.queryValue(q("select count(*) from prefijos where pref_pre = '0000' "
                              "and pref_actual = '000001' and tido_cod between 61 and 66"))
                  .toInt(),
              6);
    EXPECT_EQ(
        cn.queryValue(
              q("select conf_valor from configuracion where conf_modulo = :m and "
                "conf_categoria = :c and conf_propiedad = :p"),
              {{q("m"), q("GENERAL")}, {q("c"), q("GENERAL")}, {q("p"), q("NOMBRE COMPAÑIA")}})
            .toString(),
        q("DISTRIBUCIONES LA CEIBA S.A.S."));
    // Demo rows keep their own version, so upgrades of a demo company bring new areas' rows.
    const auto demo = db::scriptFiles(q(":/db/company/demo"));
    ASSERT_FALSE(demo.empty());
    EXPECT_EQ(db::schemaVersion(cn, q("DEMO_VERSION")), demo.back().version);
    // Nothing newer to apply.
    EXPECT_EQ(db::applyScripts(cn, q(":/db/company")), 0);

    db::Connection general;
    attachGeneral(general);
    EXPECT_EQ(
        general.queryValue(q("select usua_admin from usuario where usua_cod = 'ADMIN'")).toString(),
        q("S"));
    EXPECT_EQ(
        general.queryValue(q("select count(*) from compania where comp_cod = 'empresa1'")).toInt(),
        1);
}

// The demo's saved receipts, which the template leaves out and a demo company gets on top of
// it: movement in every register, documents held, their vouchers and those of their
// consignments balanced, the voided one left no trace, and each series proposes the number
// after its last receipt.
TEST_F(SchemaTest, DemoReceiptsAreSavedAndPosted) {
    db::Connection cn;
    attachCompany(cn);
    const auto documentos = db::scriptFiles(q(":/db/company/demo/movimientos"));
    ASSERT_FALSE(documentos.empty());
    EXPECT_EQ(
        db::applyScripts(cn, q(":/db/company/demo/movimientos"), q("DEMO_MOVIMIENTOS_VERSION")),
        int(documentos.size()));
    auto numero = [&](const char *sql) { return cn.queryValue(q(sql)).toInt(); };
    EXPECT_GE(numero("select count(*) from recibos_caja where reca_anulado = 'N'"), 20);
    // Free receipts: two of the last weeks and today's two card sales at the CENTRO register.
    EXPECT_EQ(numero("select count(*) from recibos_caja r where not exists (select 1 from "
                     "recibos_caja_detalle d where d.reca_id = r.reca_id)"),
              4);
    EXPECT_EQ(numero("select count(distinct caja_id) from movimiento_caja where tido_cod = 61"), 3);
    EXPECT_GT(numero("select count(*) from documentos_pago_caja where dpca_tipoent = 61 and "
                     "dpca_tiposal = 0"),
              0);
    for (int caja = 1; caja <= 3; ++caja)
        EXPECT_GT(cn.queryValue(q("select saldo from saldo_en_efectivo(:caja, current_date + 1)"),
                                {{q("caja"), caja}})
                      .toCurrency(),
                  cn.queryValue(q("select moca_efectivo from movimiento_caja where tido_cod = 0 "
                                  "and caja_id = :caja"),
                                {{q("caja"), caja}})
                      .toCurrency())
            << caja;

    // Every valid receipt and every consignment it created has one balanced voucher.
    const char *const contabilizados =
        "select 61, reca_id from recibos_caja where reca_anulado = 'N' union all "
        "select cofa_tipodes, cofa_iddes from consolidado_faltantes where cofa_tipoori = 61";
    EXPECT_GE(numero("select count(*) from consolidado_faltantes where cofa_tipodes = 71"), 1);
    EXPECT_GE(numero("select count(*) from consolidado_faltantes where cofa_tipodes = 64"), 1);
    EXPECT_EQ(cn.queryValue(q("select count(*) from (%1) doc (tipo, id) where (select "
                              "count(distinct e.enco_consec) || '/' || (sum(d.code_debito) - "
                              "sum(d.code_credito)) from comprobante_encabezado e join "
                              "comprobante_detalle d on d.enco_consec = e.enco_consec where "
                              "e.enco_tiporef = doc.tipo and e.enco_idref = doc.id) "
                              "is distinct from '1/0.00'")
                                .arg(q(contabilizados)))
                  .toInt(),
              0);

    const int anulado = numero("select reca_id from recibos_caja where reca_anulado = 'S'");
    ASSERT_NE(anulado, 0);
    for (const char *rastro :
         {"select count(*) from movimiento_caja where tido_cod = 61 and moca_docid = :id",
          "select count(*) from documentos_pago_caja where dpca_tipoent = 61 and dpca_ident = :id",
          "select count(*) from movimiento_clientes where mvcl_tipomov = 61 and mvcl_idmov = :id",
          "select count(*) from comprobante_encabezado where enco_tiporef = 61 and "
          "enco_idref = :id"})
        EXPECT_EQ(cn.queryValue(q(rastro), {{q("id"), anulado}}).toInt(), 0) << rastro;

    EXPECT_EQ(numero("select count(*) from prefijos p where p.tido_cod = 61 and p.pref_actual "
                     "is distinct from (select lpad(max(cast(r.reca_numero as integer)) + 1, 6, "
                     "'0') from recibos_caja r where r.pref_pre = p.pref_pre)"),
              0);
}

TEST(ScriptRunner, AppliesOnlyNewerScriptsInOrder) {
    QTemporaryDir scripts;
    auto write = [&](const char *name, const char *text) {
        QFile f(scripts.path() + QLatin1Char('/') + q(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("001_a.sql", "create table uno (id integer);\ninsert into uno values (1);\n");
    write("002_b.sql", "SET TERM ^ ;\ncreate procedure dos returns (x integer) as begin x = 2; "
                       "end^\nSET TERM ; ^\n");
    write("notes.sql", "this is not applied;");

    // A failing script leaves the database at its version, and once corrected it applies. Its
    // definitions are one unit and its rows another: definitions that committed before the rows
    // failed stay, recorded, and the corrected run adds only the rows.
    const struct {
        const char *failing, *corrected, *after; // after: rows of UNO / whether TRES exists
    } cases[] = {
        {"create table tres (id integer);\ncreate table uno (id integer);\n",
         "create table tres (id integer);\n", "1/0"},
        {"insert into uno values (3);\ninsert into uno values (;\n",
         "insert into uno values (3);\n", "1/0"},
        {"create table tres (id integer);\ninsert into tres values (1);\ninsert into uno values "
         "(;\n",
         "create table tres (id integer);\ninsert into tres values (1);\ninsert into uno values "
         "(3);\n",
         "1/1"},
    };
    const QString dump = q("select (select count(*) from uno) || '/' || (select count(*) from "
                           "rdb$relations where rdb$relation_name = 'TRES') from rdb$database");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        QFile::remove(scripts.path() + q("/003_c.sql"));
        QTemporaryDir d;
        db::Connection fresh;
        fresh.create(TestTarget::connectionString(d.path() + q("/nueva.fdb")),
                     TestTarget::adminUser(), TestTarget::adminPassword());
        ASSERT_EQ(db::applyScripts(fresh, scripts.path()), 2);
        write("003_c.sql", c.failing);
        EXPECT_THROW(db::applyScripts(fresh, scripts.path()), db::DbError);
        EXPECT_EQ(db::schemaVersion(fresh), 2);
        EXPECT_EQ(fresh.queryValue(dump).toString(), q(c.after));
        write("003_c.sql", c.corrected);
        EXPECT_EQ(db::applyScripts(fresh, scripts.path()), 1);
        EXPECT_EQ(db::schemaVersion(fresh), 3);
        EXPECT_EQ(db::applyScripts(fresh, scripts.path()), 0);
    }
}

// A company made before the held documents had their key may hold one cheque twice in a
// register: its upgrade goes through, the copy that came in first stays held and the later one is
// marked as gone; the key then refuses the cheque a third time.
TEST(CompanyUpgrade, ADocumentHeldTwiceBeforeItsKeyDoesNotStopTheUpgrade) {
    QTemporaryDir scripts;
    const auto copiar = [&](int desde, int hasta) {
        for (const db::ScriptFile &f : db::scriptFiles(q(":/db/company")))
            if (f.version >= desde && f.version <= hasta) {
                ASSERT_TRUE(QFile::copy(f.path, scripts.path() + QLatin1Char('/') +
                                                    QFileInfo(f.path).fileName()));
            }
    };
    copiar(1, 18);
    QTemporaryDir d;
    db::Connection cn;
    cn.create(TestTarget::connectionString(d.path() + q("/vieja.fdb")), TestTarget::adminUser(),
              TestTarget::adminPassword());
    db::applyScripts(cn, scripts.path());
    ASSERT_EQ(db::schemaVersion(cn), 18);
    const char *const cheque =
        "insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, "
        "dpca_numero, dpca_fecha, dpca_monto, dpca_tipoent, dpca_ident) values (%1, 5, 1, '07', "
        "'4455', '000123', current_date, 250, 61, %1)";
    cn.execute(q("insert into cajas (caja_id, caja_nombre) values (1, 'CAJA GENERAL')"));
    cn.execute(q("update or insert into formas_pago (fopa_id, fopa_nom) values (5, 'CHEQUE') "
                 "matching (fopa_id)"));
    cn.execute(q(cheque).arg(1));
    cn.execute(q(cheque).arg(2));

    copiar(19, 999);
    EXPECT_NO_THROW(db::applyScripts(cn, scripts.path()));
    EXPECT_EQ(db::schemaVersion(cn), db::scriptFiles(q(":/db/company")).back().version);
    QStringList filas;
    {
        db::Transaction tr(cn, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select dpca_id || '|' || dpca_tiposal || '|' || dpca_idsal from "
                               "documentos_pago_caja order by dpca_id"));
        st.execute();
        while (st.next())
            filas << st.value(0).toString();
        st.close();
        tr.commit();
    }
    EXPECT_EQ(filas, (QStringList{q("1|0|0"), q("2|-1|1")}));
    EXPECT_THROW(cn.execute(q(cheque).arg(3)), db::DbError);
}

} // namespace
