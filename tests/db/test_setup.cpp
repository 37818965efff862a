/*
 * Tests creating and upgrading a company's databases through CompanySetup. Each test builds a
 * setup with setupIn, calls create() or upgrade(), then checks the report lines, the files left
 * under the data directory, and that the demo cashier signs in with the user role. The crash test
 * runs an external helper that dies at a chosen step, so a later create() must finish from
 * whatever was left behind. The failure test throws from the afterStep hook and expects the
 * directory to be exactly as it was.
 */
#include "companysetup.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/roles.h"
#include "db/scriptrunner.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a demo setup for one company under dataDir; the server stays empty unless the target runs
// in server mode, and the admin credentials come from the test target.
CompanySetup setupIn(const QString &dataDir, const char *company) {
    CompanySetup setup;
    setup.dataDir = dataDir;
    setup.company = q(company);
    setup.server = TestTarget::serverMode() ? TestTarget::server() : QString();
    setup.user = TestTarget::adminUser();
    setup.password = TestTarget::adminPassword();
    setup.demo = true;
    return setup;
}

// Signs in to both databases as the cashier does and reads his row.
void expectSignIn(const CompanySetup &setup) {
    db::Connection company;
    // CAJERO signs in through attachWithRole, so the role actually granted is what current_role
    // reports; the demo data give him branch 3 and no admin flag in the general database.
    db::attachWithRole(company, TestTarget::connectionString(setup.companyPath()), q("CAJERO"),
                       q("cajero"));
    EXPECT_EQ(company.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::userRole);
    EXPECT_EQ(
        company.queryValue(q("select sucu_id from usuario where user_cod = 'CAJERO'")).toInt(), 3);
    db::Connection general;
    db::attachWithRole(general, TestTarget::connectionString(setup.generalPath()), q("CAJERO"),
                       q("cajero"));
    EXPECT_EQ(general.queryValue(q("select usua_admin from usuario where usua_cod = 'CAJERO'"))
                  .toString(),
              q("N"));
}

// Every file and folder under the data directory, relative to it.
QStringList contents(const QString &dataDir) {
    // Lists the top level, each entry of datos, and one level inside each folder of datos;
    // anything deeper is not listed, and without datos only the top level is returned.
    QStringList names;
    QDir dir(dataDir);
    // QDir sorts by name by default, so the lists compared in the tests come in a fixed order.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        names << name;
    if (dir.cd(q("datos")))
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            names << q("datos/") + name;
            if (QFileInfo(dir.filePath(name)).isDir())
                for (const QString &inner :
                     QDir(dir.filePath(name)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                    names << q("datos/") + name + q("/") + inner;
        }
    return names;
}

TEST(CompanyCreate, KilledPartWayASecondCreateSucceedsAndSignsIn) {
    // Steps: 1-2 scripts of the general database, 3 general complete, 4-13 scripts of the
    // company, 14 company complete, 15 general moved into place. Stopped within the general
    // database, within the company's, and with the general database in place but not the
    // company's.
    for (int stop : {1, 9, 15}) {
        SCOPED_TRACE(stop);
        QTemporaryDir dir;
        const CompanySetup setup = setupIn(dir.path(), "empresa1");
        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The helper reads the admin password from ISC_PASSWORD in its environment instead of its
        // arguments.
        env.insert(q("ISC_PASSWORD"), TestTarget::adminPassword());
        helper.setProcessEnvironment(env);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{dir.path(), q("empresa1"), QString::number(stop)};
        if (TestTarget::serverMode())
            arguments << TestTarget::server();
        helper.start(q(CREATE_HELPER), arguments);
        // Waits with no timeout; the helper must end by itself at its stop step.
        ASSERT_TRUE(helper.waitForFinished(-1));
        // A crash exit shows the helper was killed at the step rather than finishing the create.
        ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit);

        QStringList report;
        ASSERT_NO_THROW(report = setup.create());
        EXPECT_TRUE(report.contains(q("creada ") + setup.companyPath()))
            << report.join(u'|').toStdString();
        // The exact listing shows that the second create left no stray files from the killed run.
        EXPECT_EQ(contents(dir.path()),
                  (QStringList{q("datos"), q("datos/empresa1"), q("datos/empresa1/talmera.fdb"),
                               q("datos/general.fdb")}));
        expectSignIn(setup);
    }
}

// An existing empty general database is replaced, a second create of the same company is refused,
// and a failure part-way leaves the directory untouched.
TEST(CompanyCreate, FailureRemovesWhatItMadeAndTakenNamesAreRefused) {
    QTemporaryDir dir;
    CompanySetup first = setupIn(dir.path(), "empresa1");
    // A general database without tables, as an older create stopped early left it, is replaced.
    QDir().mkpath(dir.path() + q("/datos"));
    {
        // The block ends this connection before create() runs.
        db::Connection empty;
        empty.create(TestTarget::connectionString(first.generalPath()), TestTarget::adminUser(),
                     TestTarget::adminPassword());
    }
    const QStringList report = first.create();
    EXPECT_TRUE(report.contains(q("creada ") + first.generalPath()))
        << report.join(u'|').toStdString();
    expectSignIn(first);

    try {
        // Reaching ADD_FAILURE means no DbError was thrown.
        first.create();
        ADD_FAILURE() << "a second create of the same company succeeded";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), q("La compañía ya existe: ") + first.companyPath());
    }

    // A failure part-way, as a full disk would stop it, leaves the data directory as it was.
    const QStringList before = contents(dir.path());
    CompanySetup second = setupIn(dir.path(), "empresa2");
    int steps = 0;
    // afterStep runs after each step; the third call throws an I/O error, the way a full disk
    // would.
    second.afterStep = [&] {
        if (++steps == 3)
            throw db::DbError(q("disco lleno"), db::gds::io_error);
    };
    try {
        second.create();
        ADD_FAILURE() << "the create went on after the failure";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), q("No se pudo crear la compañía empresa2: disco lleno"));
    }
    EXPECT_EQ(contents(dir.path()), before);
}

using UpgradeTest = DatabaseTest;

TEST_F(UpgradeTest, BringsACompanyOfGrantsToPublicOntoTheRolesAndGrantsNewUsers) {
    // In server mode CAJERO and PEDRO need server accounts before they can attach.
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("CAJERO"), q("cajero"));
        DatabaseTest::serverUser(admin, q("PEDRO"), q("pedro"));
    }
    // As companies were made before the roles.
    {
        db::Connection owner;
        attachCompany(owner);
        // Grants the table to public and takes the user role from CAJERO, so only upgrade() can
        // give it back.
        db::runInOneTransaction(owner, {q("grant all on usuario to public"),
                                        q("revoke CAJA_USUARIO from user CAJERO")});
    }
    CompanySetup setup = setupIn(dataDir(), "empresa1");
    setup.demo = false;
    const QStringList report = setup.upgrade();
    // No scripts are pending, yet the grants must still be brought onto the roles.
    EXPECT_TRUE(report.last().startsWith(setup.companyPath() + q(": 0 scripts aplicados")))
        << report.join(u'|').toStdString();
    db::Connection plain;
    // A plain attach without a role can no longer update usuario once the public grant is gone.
    plain.attach(companyDatabase(), q("CAJERO"), q("cajero"));
    EXPECT_THROW(plain.execute(q("update usuario set sucu_id = 0")), db::DbError);
    expectSignIn(setup);

    // Set up in the general database first, as a new user is; a role for a user who is not
    // there is refused.
    EXPECT_THROW(setup.grant(q("pedro"), true), db::DbError);
    {
        db::Connection general;
        attachGeneral(general);
        general.execute(q("insert into usuario (usua_cod, usua_nombre, usua_admin) "
                          "values ('PEDRO', 'Pedro', 'S')"));
    }
    setup.grant(q("pedro"), true);
    // PEDRO, granted with true, gets the admin role in both databases.
    for (const QString &database : {companyDatabase(), generalDatabase()}) {
        db::Connection cn;
        db::attachWithRole(cn, database, q("PEDRO"), q("pedro"));
        EXPECT_EQ(cn.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
                  db::adminRole);
    }
}

} // namespace
