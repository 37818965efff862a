#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

// Creates and upgrades the databases of a company: DATADIR/datos/general.fdb, shared by all
// companies, and DATADIR/datos/COMPANY/talmera.fdb.
struct CompanySetup {
    QString dataDir; // as the engine sees it (the server's path in server mode)
    QString company; // folder name of the company
    QString server;  // "host" or "host/port"; empty for the embedded engine
    QString user;    // administrator of the databases (SYSDBA on a server)
    QString password;
    bool demo = false;
    // With demo: also the demo's saved cash documents. The tests' template company leaves them
    // out, so that each test's documents, numbers and vouchers start from empty books.
    bool demoDocuments = false;
    // Called after every script applied and every database completed; lets a test stop the
    // process part-way.
    std::function<void()> afterStep;

    QString generalPath() const;
    QString companyPath() const;
    // What the client attaches to for a database path: the path, or "server:path".
    QString connectionString(const QString &path) const;

    // Creates what is missing; refuses when the company database already exists. Each database
    // is built under a temporary name and takes its own only when complete; a failure removes
    // what this run made. Returns a report line per step for the console.
    QStringList create() const;
    // Applies the scripts newer than each database's recorded version, and grants the roles.
    QStringList upgrade() const;
    // Grants the user the administrator or the user role in both databases.
    QStringList grant(const QString &userName, bool admin) const;

private:
    enum class State { Missing, Empty, Exists };
    using Users = std::vector<std::pair<QString, bool>>; // code, administrator

    bool local() const;
    // Refuses a blank company name, or one that would leave the data folder.
    void checkCompany() const;
    void attachExisting(db::Connection &connection, const QString &path, bool general) const;
    void attach(db::Connection &connection, const QString &path) const;
    State state(const QString &path) const;
    void drop(const QString &path) const;
    void build(db::Connection &connection, const QString &path, bool general) const;
    static Users users(db::Connection &general);
    static void grantUsers(db::Connection &connection, const Users &users);
};
