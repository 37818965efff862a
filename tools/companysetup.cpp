#include "companysetup.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/scriptrunner.h"

#include <QDir>
#include <QFile>

namespace {

const QString generalScripts = QStringLiteral(":/db/general");
const QString companyScripts = QStringLiteral(":/db/company");

// Demo users, created as server users too when the company lives on a server.
struct DemoUser {
    const char *code;
    const char *password;
};
const DemoUser demoUsers[] = {{"ADMIN", "admin"}, {"CAJERO", "cajero"}};

// Demo rows are numbered scripts too, recorded in their own version table, so an upgrade of a
// demo company also brings the rows of areas added since it was created.
const QString demoVersion = QStringLiteral("DEMO_VERSION");

} // namespace

QString CompanySetup::generalPath() const
{
    return dataDir + QStringLiteral("/datos/general.fdb");
}

QString CompanySetup::companyPath() const
{
    return dataDir + QStringLiteral("/datos/") + company + QStringLiteral("/talmera.fdb");
}

QString CompanySetup::connectionString(const QString &path) const
{
    return server.isEmpty() ? path : server + QLatin1Char(':') + path;
}

bool CompanySetup::exists(const QString &path) const
{
    if (server.isEmpty())
        return QFile::exists(path);
    try {
        db::Connection probe;
        probe.attach(connectionString(path), user, password);
        return true;
    } catch (const db::DbError &error) {
        if (error.hasCode(db::gds::io_error))
            return false;
        throw;
    }
}

QStringList CompanySetup::create() const
{
    QStringList report;
    if (company.isEmpty() || company.contains(QLatin1Char('/')) || company.startsWith(QLatin1Char('.')))
        throw db::DbError(QStringLiteral("Nombre de compañía no válido: %1").arg(company));
    // The folders must exist before the engine creates files in them; on a remote server they
    // are the server's business.
    if (server.isEmpty() || server.startsWith(QStringLiteral("127.0.0.1")) ||
        server.startsWith(QStringLiteral("localhost")))
        QDir().mkpath(dataDir + QStringLiteral("/datos/") + company);

    if (exists(companyPath()))
        throw db::DbError(QStringLiteral("La compañía ya existe: %1").arg(companyPath()));

    if (!exists(generalPath())) {
        db::Connection general;
        general.create(connectionString(generalPath()), user, password);
        db::applyScripts(general, generalScripts);
        if (demo) {
            db::applyScripts(general, generalScripts + QStringLiteral("/demo"), demoVersion);
            general.execute(QStringLiteral("update compania set comp_cod = :cod "
                                           "where comp_cod = 'empresa1'"),
                            {{QStringLiteral("cod"), company}});
        }
        db::grantToPublic(general);
        report << QStringLiteral("creada %1").arg(generalPath());
    } else {
        report << QStringLiteral("ya existe %1").arg(generalPath());
    }

    db::Connection companyDb;
    companyDb.create(connectionString(companyPath()), user, password);
    db::applyScripts(companyDb, companyScripts);
    if (demo)
        db::applyScripts(companyDb, companyScripts + QStringLiteral("/demo"), demoVersion);
    db::grantToPublic(companyDb);
    report << QStringLiteral("creada %1").arg(companyPath());

    if (demo && !server.isEmpty()) {
        // CREATE USER takes no parameters; the names and passwords are the demo's own constants.
        for (const DemoUser &u : demoUsers)
            db::runScript(companyDb, QStringLiteral("create or alter user \"%1\" password '%2' "
                                                    "using plugin Srp;")
                                         .arg(QLatin1String(u.code), QLatin1String(u.password)));
        report << QStringLiteral("usuarios de demostración creados en el servidor");
    }
    return report;
}

QStringList CompanySetup::upgrade() const
{
    QStringList report;
    const std::pair<QString, QString> targets[] = {{generalPath(), generalScripts},
                                                   {companyPath(), companyScripts}};
    for (const auto &[path, scripts] : targets) {
        db::Connection connection;
        connection.attach(connectionString(path), user, password);
        int applied = db::applyScripts(connection, scripts);
        if (db::schemaVersion(connection, demoVersion) > 0)
            applied += db::applyScripts(connection, scripts + QStringLiteral("/demo"), demoVersion);
        if (applied > 0)
            db::grantToPublic(connection);
        report << QStringLiteral("%1: %2 scripts aplicados, versión %3")
                      .arg(path)
                      .arg(applied)
                      .arg(db::schemaVersion(connection));
    }
    return report;
}
