/*
 * Creates, upgrades and grants access on a company's two databases, either as files on this
 * machine or through a remote server. create first checks the folders and the free space, then
 * probes both databases. It builds each missing one from numbered scripts under a temporary
 * per-process name, grants the users read from the general database on the company one, and
 * renames the files into place at the end. An Undo object records every folder and database made,
 * so any failure before the end removes them in reverse. upgrade and grant attach to the general
 * database before the company one. afterStep runs between steps.
 */
#include "companysetup.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/roles.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <ibase.h>

#include <cerrno>

namespace {

// Resource folders of numbered scripts, and the version name that applyScripts and schemaVersion
// use for the schema proper.
const QString generalScripts = QStringLiteral(":/db/general");
const QString companyScripts = QStringLiteral(":/db/company");
const QString schemaVersion = QStringLiteral("SCHEMA_VERSION");

// Demo users, created as server users too when the company lives on a server.
struct DemoUser {
    const char *code;
    const char *password;
};
// Two demo accounts, written into CREATE USER statements when the demo is created on a server.
const DemoUser demoUsers[] = {{"ADMIN", "admin"}, {"CAJERO", "cajero"}};

// Demo rows are numbered scripts too, recorded in their own version table, so an upgrade of a
// demo company also brings the rows of areas added since it was created.
const QString demoVersion = QStringLiteral("DEMO_VERSION");
// The demo's saved documents (receipts and what they moved), a folder and version of their own.
const QString demoDocumentsFolder = QStringLiteral("/demo/movimientos");
const QString demoDocumentsVersion = QStringLiteral("DEMO_MOVIMIENTOS_VERSION");

// A new company takes a few megabytes; less free space than this is refused before starting.
constexpr qint64 minimumFreeBytes = 32LL * 1024 * 1024;

// What a create made, undone in reverse order unless the create completes.
class Undo {
public:
    // Runs on every exit from create, including exceptions. Only DbError is swallowed, so one
    // failing action does not stop the rest.
    ~Undo() {
        if (m_done)
            return;
        for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
            try {
                (*it)();
            } catch (const db::DbError &) {
                // Undoing goes on: the error that stopped the create is the one to report.
            }
        }
    }
    // Actions are run newest first. Folders are added shallowest first, so rmdir, which removes
    // only empty folders, meets the deepest one first.
    void add(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    void done() { m_done = true; }

private:
    std::vector<std::function<void()>> m_actions;
    bool m_done = false;
};

} // namespace

QString CompanySetup::generalPath() const {
    return dataDir + QStringLiteral("/datos/general.fdb");
}

QString CompanySetup::companyPath() const {
    return dataDir + QStringLiteral("/datos/") + company + QStringLiteral("/talmera.fdb");
}

// The embedded engine or a server on this machine: the files are ours to move and remove.
bool CompanySetup::local() const {
    return server.isEmpty() || server.startsWith(QStringLiteral("127.0.0.1")) ||
           server.startsWith(QStringLiteral("localhost"));
}

// Example: server "host/3051" and path "/srv/datos/general.fdb" give
// "host/3051:/srv/datos/general.fdb".
QString CompanySetup::connectionString(const QString &path) const {
    return server.isEmpty() ? path : server + QLatin1Char(':') + path;
}

void CompanySetup::attach(db::Connection &connection, const QString &path) const {
    connection.attach(connectionString(path), user, password);
}

// A database without tables (left by a create stopped before its first script) does not count.
CompanySetup::State CompanySetup::state(const QString &path) const {
    // Locally, a missing or zero-length file is decided without attaching. Remotely, a missing
    // file only shows as io_error when attaching.
    if (local()) {
        const QFileInfo file(path);
        if (!file.exists())
            return State::Missing;
        if (file.size() == 0)
            return State::Empty;
    }
    db::Connection probe;
    try {
        attach(probe, path);
    } catch (const db::DbError &error) {
        if (!local() && error.hasCode(db::gds::io_error))
            return State::Missing;
        // Any other attach failure propagates to the caller.
        throw;
    }
    // Counts user tables only; the engine's system relations are excluded.
    const int tables = probe
                           .queryValue(QStringLiteral("select count(*) from rdb$relations "
                                                      "where coalesce(rdb$system_flag, 0) = 0"))
                           .toInt();
    return tables == 0 ? State::Empty : State::Exists;
}

void CompanySetup::drop(const QString &path) const {
    // Locally the file is removed and the result ignored, so a missing file is not an error.
    // Remotely the database is attached and dropped, and io_error on attach means there is nothing
    // to drop.
    if (local()) {
        QFile::remove(path);
        return;
    }
    db::Connection connection;
    try {
        attach(connection, path);
    } catch (const db::DbError &error) {
        if (error.hasCode(db::gds::io_error))
            return;
        throw;
    }
    ISC_STATUS_ARRAY status;
    if (isc_drop_database(status, connection.handle()))
        throw db::DbError::fromStatus(status);
}

// Scripts in order: the schema, then the demo rows, then, on the company database only, the demo
// documents. On the general database the demo's company code 'empresa1' is renamed to this
// company. Roles are granted last, once every table exists.
void CompanySetup::build(db::Connection &connection, const QString &path, bool general) const {
    connection.create(connectionString(path), user, password);
    const QString scripts = general ? generalScripts : companyScripts;
    db::applyScripts(connection, scripts, schemaVersion, afterStep);
    if (demo) {
        db::applyScripts(connection, scripts + QStringLiteral("/demo"), demoVersion, afterStep);
        if (!general && demoDocuments)
            db::applyScripts(connection, scripts + demoDocumentsFolder, demoDocumentsVersion,
                             afterStep);
        if (general)
            connection.execute(QStringLiteral("update compania set comp_cod = :cod "
                                              "where comp_cod = 'empresa1'"),
                               {{QStringLiteral("cod"), company}});
    }
    db::grantRoles(connection, general);
}

// Read-only transaction, sorted by code. Codes are trimmed, and administrator means usua_admin is
// "S".
CompanySetup::Users CompanySetup::users(db::Connection &general) {
    Users result;
    db::Transaction tr(general, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr,
                     QStringLiteral("select usua_cod, usua_admin from usuario order by usua_cod"));
    st.execute();
    while (st.next())
        result.emplace_back(st.value(0).toString().trimmed(),
                            st.value(1).toString() == QLatin1String("S"));
    tr.commit();
    return result;
}

void CompanySetup::grantUsers(db::Connection &connection, const Users &users) {
    for (const auto &[code, admin] : users)
        db::grantUserRole(connection, code, admin);
}

// Rejected examples: "" and "  " as missing, and "a/b", ".x", ".." and " ACME" as invalid.
void CompanySetup::checkCompany() const {
    if (company.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("Falta el nombre de la compañía: escriba el nombre de su "
                                         "carpeta de datos."));
    if (company.contains(QLatin1Char('/')) || company.startsWith(QLatin1Char('.')) ||
        company != company.trimmed())
        throw db::DbError(QStringLiteral("Nombre de compañía no válido: \"%1\"").arg(company));
}

// Attaches to a database that must already be there: a missing one is named as such.
void CompanySetup::attachExisting(db::Connection &connection, const QString &path,
                                  bool general) const {
    // Locally, missing means ENOENT or ENOTDIR. Through a server it means an io_error whose first
    // argument is "open". Every other error is rethrown unchanged.
    try {
        attach(connection, path);
    } catch (const db::DbError &error) {
        // Through a server the system's error number does not travel: a failed open is enough.
        const bool missing =
            error.osError() ? error.osError() == ENOENT || error.osError() == ENOTDIR
                            : error.arguments(db::gds::io_error).value(0) == QLatin1String("open");
        if (!error.hasCode(db::gds::io_error) || !missing)
            throw;
        throw db::DbError(general ? QStringLiteral("No existe la base de datos general %1: cree "
                                                   "primero una compañía con caja-admin create.")
                                        .arg(path)
                                  : QStringLiteral("No existe la compañía %1: no se encontró %2. "
                                                   "Revise el nombre o créela con caja-admin "
                                                   "create.")
                                        .arg(company, path));
    }
}

QStringList CompanySetup::create() const {
    checkCompany();
    QStringList report;
    Undo undo;

    // The folders must exist before the engine creates files in them; on a remote server they
    // are the server's business.
    if (local()) {
        const QString folder = dataDir + QStringLiteral("/datos/") + company;
        QStringList missing;
        QString existing = folder;
        // Walks up to the first existing ancestor. For DATADIR/datos/ACME with datos absent,
        // missing becomes [DATADIR/datos, DATADIR/datos/ACME].
        while (!QFileInfo::exists(existing)) {
            missing.prepend(existing);
            existing = QFileInfo(existing).path();
        }
        // A read-only ancestor gets a clear message here instead of a bare mkpath failure.
        if (!missing.isEmpty() && !QFileInfo(existing).isWritable())
            throw db::DbError(
                QStringLiteral("No se puede escribir en la carpeta %1 (solo lectura).")
                    .arg(existing));
        if (!QDir().mkpath(folder))
            throw db::DbError(QStringLiteral("No se pudo crear la carpeta %1.").arg(folder));
        // Only the folders this run made are removed on failure.
        for (const QString &made : missing)
            undo.add([made] { QDir().rmdir(made); });
        // Both files may be created here: general.fdb in DATADIR/datos and talmera.fdb in the
        // company folder.
        for (const QString &dir : {QFileInfo(generalPath()).path(), folder})
            if (!QFileInfo(dir).isWritable())
                throw db::DbError(
                    QStringLiteral("No se puede escribir en la carpeta %1 (solo lectura).")
                        .arg(dir));
        const QStorageInfo storage(folder);
        // When the volume cannot be queried, the space check is skipped.
        if (storage.isValid() && storage.bytesAvailable() < minimumFreeBytes)
            throw db::DbError(
                QStringLiteral("No hay espacio suficiente en %1: se necesitan al menos "
                               "%2 MB libres.")
                    .arg(storage.rootPath())
                    .arg(minimumFreeBytes / (1024 * 1024)));
    }

    try {
        // An existing company stops the run before any database is touched.
        const State companyState = state(companyPath());
        if (companyState == State::Exists)
            throw db::DbError(QStringLiteral("La compañía ya existe: %1").arg(companyPath()));
        const State generalState = state(generalPath());

        // On this machine a database is built beside its place and renamed into it when
        // complete; a remote server's files cannot be renamed, so there it is built in place.
        std::vector<std::pair<QString, QString>> moves; // built, final
        // Drops a table-less leftover. Locally it also removes ".nuevo" files from earlier runs
        // and builds under, for process 4242, "talmera.fdb.4242.nuevo". Every target is registered
        // for dropping on failure, and local ones for the rename at the end.
        const auto start = [&](const QString &path, State current) {
            if (current == State::Empty)
                drop(path);
            QString target = path;
            if (local()) {
                // Each run its own name: a server may still hold the file of a killed run open.
                const QFileInfo file(path);
                for (const QString &stale : file.dir().entryList(
                         {file.fileName() + QStringLiteral(".*.nuevo")}, QDir::Files))
                    QFile::remove(file.dir().filePath(stale));
                target =
                    QStringLiteral("%1.%2.nuevo").arg(path).arg(QCoreApplication::applicationPid());
            }
            undo.add([this, target] { drop(target); });
            if (local())
                moves.emplace_back(target, path);
            return target;
        };

        Users users;
        {
            db::Connection general;
            if (generalState == State::Exists) {
                attach(general, generalPath());
                // An existing general database is left as it is; only its user list is read.
                users = CompanySetup::users(general);
                report << QStringLiteral("ya existe %1").arg(generalPath());
            } else {
                build(general, start(generalPath(), generalState), true);
                users = CompanySetup::users(general);
                // A new general database receives roles for the users its scripts inserted.
                grantUsers(general, users);
                report << QStringLiteral("creada %1").arg(generalPath());
            }
        }
        if (afterStep)
            afterStep();

        {
            db::Connection companyDb;
            build(companyDb, start(companyPath(), companyState), false);
            // The company database gets the same roles as the users listed in the general one.
            grantUsers(companyDb, users);
            if (demo && !server.isEmpty()) {
                // CREATE USER takes no parameters; the names and passwords are the demo's own
                // constants.
                QStringList statements;
                for (const DemoUser &u : demoUsers)
                    statements << QStringLiteral("create or alter user \"%1\" password '%2' "
                                                 "using plugin Srp")
                                      .arg(QLatin1String(u.code), QLatin1String(u.password));
                db::runInOneTransaction(companyDb, statements);
                report << QStringLiteral("usuarios de demostración creados en el servidor");
            }
        }
        report << QStringLiteral("creada %1").arg(companyPath());
        if (afterStep)
            afterStep();

        // Renames happen only after both databases are complete. QFile::rename does not overwrite,
        // so an existing final file stops the run. Each successful rename registers removal of the
        // final file, so a later failure undoes the earlier one.
        for (const auto &[built, path] : moves) {
            if (!QFile::rename(built, path))
                throw db::DbError(
                    QFile::exists(path)
                        ? QStringLiteral("Ya existe el archivo %1.").arg(path)
                        : QStringLiteral("No se pudo mover %1 a %2.").arg(built, path));
            undo.add([path] { QFile::remove(path); });
            if (afterStep)
                afterStep();
        }
    } catch (const db::DbError &error) {
        // Messages without an engine code pass through unchanged. Engine errors gain the company
        // name and keep their codes.
        if (error.gdscode() == 0)
            throw;
        throw db::DbError(
            QStringLiteral("No se pudo crear la compañía %1: %2").arg(company, error.message()),
            error.gdscode(), error.sqlcode());
    }
    // Reached only after every rename succeeded; from here the destructor undoes nothing.
    undo.done();
    return report;
}

QStringList CompanySetup::upgrade() const {
    checkCompany();
    QStringList report;
    Users users;
    // General first, because its user list is granted on the company database in the next
    // iteration.
    const std::pair<QString, bool> targets[] = {{generalPath(), true}, {companyPath(), false}};
    for (const auto &[path, general] : targets) {
        const QString scripts = general ? generalScripts : companyScripts;
        db::Connection connection;
        attachExisting(connection, path, general);
        int applied = db::applyScripts(connection, scripts, schemaVersion, afterStep);
        // Demo scripts run only where a demo version is already recorded, that is, on databases
        // created as demo.
        if (db::schemaVersion(connection, demoVersion) > 0)
            applied += db::applyScripts(connection, scripts + QStringLiteral("/demo"), demoVersion,
                                        afterStep);
        if (!general && db::schemaVersion(connection, demoDocumentsVersion) > 0)
            applied += db::applyScripts(connection, scripts + demoDocumentsFolder,
                                        demoDocumentsVersion, afterStep);
        // Companies made before the roles come onto them here; granting again changes nothing.
        db::grantRoles(connection, general);
        if (general)
            users = CompanySetup::users(connection);
        grantUsers(connection, users);
        // applied sums the schema and demo scripts run on this database; the version shown is the
        // schema's.
        report << QStringLiteral("%1: %2 scripts aplicados, versión %3")
                      .arg(path)
                      .arg(applied)
                      .arg(db::schemaVersion(connection));
    }
    return report;
}

QStringList CompanySetup::grant(const QString &userName, bool admin) const {
    checkCompany();
    // Lookups use the trimmed, upper-cased name, so " cajero " is checked as "CAJERO".
    const QString name = userName.trimmed().toUpper();
    QStringList report;
    for (const QString &path : {generalPath(), companyPath()}) {
        db::Connection connection;
        const bool general = path == generalPath();
        attachExisting(connection, path, general);
        // A role given to nobody would look like success: the user must be set up first.
        if (general) {
            const int known = connection
                                  .queryValue(QStringLiteral("select count(*) from usuario where "
                                                             "upper(trim(usua_cod)) = :usuario"),
                                              {{QStringLiteral("usuario"), name}})
                                  .toInt();
            if (known == 0)
                throw db::DbError(QStringLiteral("El usuario %1 no existe en la tabla USUARIO de "
                                                 "la base de datos general: agréguelo antes de "
                                                 "darle su rol.")
                                      .arg(name));
            // A server account is required only when a server is named.
            if (!server.isEmpty() &&
                connection
                        .queryValue(QStringLiteral("select count(*) from sec$users where "
                                                   "sec$user_name = :usuario"),
                                    {{QStringLiteral("usuario"), name}})
                        .toInt() == 0)
                throw db::DbError(QStringLiteral("El usuario %1 no tiene cuenta en el servidor "
                                                 "de base de datos: créela (create user) antes "
                                                 "de darle su rol.")
                                      .arg(name));
        }
        db::grantUserRole(connection, userName, admin);
        report << QStringLiteral("%1: %2 recibe el rol %3")
                      .arg(path, name, admin ? db::adminRole : db::userRole);
    }
    return report;
}
