#include "db/connection.h"
#include "db/dberror.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using SchemaTest = DatabaseTest;

TEST_F(SchemaTest, TemplateHoldsReferenceRowsAndVersion)
{
    db::Connection cn;
    attachCompany(cn);
    const auto scripts = db::scriptFiles(q(":/db/company"));
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(db::schemaVersion(cn), scripts.back().version);
    EXPECT_EQ(cn.queryValue(q("select count(*) from tipo_documento where tido_cod between 61 and 66")).toInt(), 6);
    EXPECT_EQ(cn.queryValue(q("select count(*) from prefijos where pref_pre = '0000' "
                              "and pref_actual = '000001' and tido_cod between 61 and 66")).toInt(), 6);
    EXPECT_EQ(cn.queryValue(q("select conf_valor from configuracion where conf_modulo = :m and "
                              "conf_categoria = :c and conf_propiedad = :p"),
                            {{q("m"), q("GENERAL")}, {q("c"), q("GENERAL")},
                             {q("p"), q("NOMBRE COMPAÑIA")}}).toString(),
              q("DISTRIBUCIONES LA CEIBA S.A.S."));
    // Demo rows keep their own version, so upgrades of a demo company bring new areas' rows.
    const auto demo = db::scriptFiles(q(":/db/company/demo"));
    ASSERT_FALSE(demo.empty());
    EXPECT_EQ(db::schemaVersion(cn, q("DEMO_VERSION")), demo.back().version);
    // Nothing newer to apply.
    EXPECT_EQ(db::applyScripts(cn, q(":/db/company")), 0);

    db::Connection general;
    attachGeneral(general);
    EXPECT_EQ(general.queryValue(q("select usua_admin from usuario where usua_cod = 'ADMIN'")).toString(), q("S"));
    EXPECT_EQ(general.queryValue(q("select count(*) from compania where comp_cod = 'empresa1'")).toInt(), 1);
}

TEST(ScriptRunner, AppliesOnlyNewerScriptsInOrder)
{
    QTemporaryDir scripts;
    auto write = [&](const char *name, const char *text) {
        QFile f(scripts.path() + QLatin1Char('/') + q(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("001_a.sql", "create table uno (id integer);\ninsert into uno values (1);\n");
    write("002_b.sql", "SET TERM ^ ;\ncreate procedure dos returns (x integer) as begin x = 2; end^\nSET TERM ; ^\n");
    write("notes.sql", "this is not applied;");

    // A failing script leaves the database at its version, and once corrected it applies. Its
    // definitions are one unit and its rows another: definitions that committed before the rows
    // failed stay, recorded, and the corrected run adds only the rows.
    const struct {
        const char *failing, *corrected, *after; // after: rows of UNO / whether TRES exists
    } cases[] = {
        {"create table tres (id integer);\ncreate table uno (id integer);\n",
         "create table tres (id integer);\n", "1/0"},
        {"insert into uno values (3);\ninsert into uno values (;\n", "insert into uno values (3);\n",
         "1/0"},
        {"create table tres (id integer);\ninsert into tres values (1);\ninsert into uno values (;\n",
         "create table tres (id integer);\ninsert into tres values (1);\ninsert into uno values (3);\n",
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

} // namespace
