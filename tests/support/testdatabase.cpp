/*
 * Gives each test its own database copies and decides how to reach them. TestTarget reads the
 * environment. With TALMERA_SERVER_DIR set, a local file path is reached through the loopback
 * server, using the port and administrator password read from that folder. Otherwise the bare path
 * is used with an empty password. DatabaseTest::SetUp copies both template databases into its
 * temporary directory, and the attach helpers then use those copies.
 */
#include "support/testdatabase.h"

#include "db/dberror.h"

#include <QDir>
#include <QFile>

namespace {

// A missing or unreadable file gives an empty string, which SetUp takes to mean the server is not
// running.
QString readServerFile(const char *name) {
    QFile f(qEnvironmentVariable("TALMERA_SERVER_DIR") + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace

bool TestTarget::serverMode() {
    return !qEnvironmentVariable("TALMERA_SERVER_DIR").isEmpty();
}

QString TestTarget::server() {
    return QStringLiteral("127.0.0.1/") + readServerFile("port");
}

QString TestTarget::adminUser() {
    return QStringLiteral("SYSDBA");
}

QString TestTarget::adminPassword() {
    return serverMode() ? readServerFile("sysdba.password") : QString();
}

QString TestTarget::connectionString(const QString &localPath) {
    return serverMode() ? server() + QLatin1Char(':') + localPath : localPath;
}

void DatabaseTest::SetUp() {
    const QString templateDir = qEnvironmentVariable("TALMERA_TEMPLATE");
    ASSERT_FALSE(templateDir.isEmpty()) << "TALMERA_TEMPLATE is not set";
    ASSERT_TRUE(m_dir.isValid());
    if (TestTarget::serverMode()) {
        ASSERT_FALSE(readServerFile("port").isEmpty()) << "private server not running";
    }
    QDir().mkpath(m_dir.path() + QStringLiteral("/datos/empresa1"));
    ASSERT_TRUE(QFile::copy(templateDir + QStringLiteral("/datos/general.fdb"), generalFile()));
    ASSERT_TRUE(
        QFile::copy(templateDir + QStringLiteral("/datos/empresa1/talmera.fdb"), companyFile()));
    // The server process opens the copies too.
    for (const QString &f : {generalFile(), companyFile()})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}

QString DatabaseTest::companyFile() const {
    return m_dir.path() + QStringLiteral("/datos/empresa1/talmera.fdb");
}

QString DatabaseTest::generalFile() const {
    return m_dir.path() + QStringLiteral("/datos/general.fdb");
}

void DatabaseTest::attachCompany(db::Connection &connection) const {
    connection.attach(companyDatabase(), TestTarget::adminUser(), TestTarget::adminPassword());
}

void DatabaseTest::attachGeneral(db::Connection &connection) const {
    connection.attach(generalDatabase(), TestTarget::adminUser(), TestTarget::adminPassword());
}

void DatabaseTest::serverUser(db::Connection &admin, const QString &user, const QString &password) {
    const QString sql = QStringLiteral("create or alter user \"%1\" password '%2' using plugin Srp")
                            .arg(user, password);
    // Retries only on update conflicts and unique key violations, which test programs changing the
    // same login at once can raise. Any other error, or the failure of the 20th attempt, is
    // rethrown.
    for (int attempt = 1;; ++attempt) {
        try {
            admin.execute(sql);
            return;
        } catch (const db::DbError &error) {
            const bool concurrent = error.hasCode(db::gds::update_conflict) ||
                                    error.hasCode(db::gds::unique_key_violation);
            if (!concurrent || attempt == 20)
                throw;
        }
    }
}
