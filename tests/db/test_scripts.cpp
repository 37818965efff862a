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

TEST_F(SchemaTest, UsersOtherThanTheOwnerMayWork)
{
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        admin.execute(q("create or alter user CAJERO password 'cajero' using plugin Srp"));
    }
    db::Connection cn;
    cn.attach(companyDatabase(), q("CAJERO"), q("cajero"));
    EXPECT_GT(cn.queryValue(q("select count(*) from configuracion")).toInt(), 40);
    db::Transaction tr(cn);
    db::Statement id(tr, q("execute procedure cambie_id_egreso"));
    id.execute();
    EXPECT_GT(id.value(q("ID")).toInt(), 0);
    tr.execute(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                 "values ('CAJERO', 'CAJA', 999, 'S')"));
    tr.commit();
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

    QTemporaryDir dir;
    db::Connection cn;
    cn.create(TestTarget::connectionString(dir.path() + q("/nueva.fdb")), TestTarget::adminUser(),
              TestTarget::adminPassword());
    EXPECT_EQ(db::applyScripts(cn, scripts.path()), 2);
    EXPECT_EQ(db::schemaVersion(cn), 2);
    write("003_c.sql", "insert into uno values (3);\ninsert into uno values (;\n");
    EXPECT_THROW(db::applyScripts(cn, scripts.path()), db::DbError);
    EXPECT_EQ(db::schemaVersion(cn), 2); // a failed script is not recorded
}

} // namespace
