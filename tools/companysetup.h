#pragma once

#include <QString>

// Creates and upgrades the databases of a company: DATADIR/datos/general.fdb, shared by all
// companies, and DATADIR/datos/COMPANY/talmera.fdb.
struct CompanySetup {
    QString dataDir;  // as the engine sees it (the server's path in server mode)
    QString company;  // folder name of the company
    QString server;   // "host" or "host/port"; empty for the embedded engine
    QString user;     // administrator of the databases (SYSDBA on a server)
    QString password;
    bool demo = false;

    QString generalPath() const;
    QString companyPath() const;

    // Creates what is missing; refuses when the company database already exists.
    // Returns a report line per step for the console.
    QStringList create() const;
    // Applies the scripts newer than each database's recorded version.
    QStringList upgrade() const;

private:
    QString connectionString(const QString &path) const;
    bool exists(const QString &path) const;
};
