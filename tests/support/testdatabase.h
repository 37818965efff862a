#pragma once

#include "db/connection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Where the database tests run: the embedded engine, or the private server when
// TALMERA_SERVER_DIR names its folder (port and SYSDBA password are read from there).
struct TestTarget {
    static bool serverMode();
    static QString server(); // "127.0.0.1/PORT"
    static QString adminUser();
    static QString adminPassword();
    // Connection string of a local file for the current mode.
    static QString connectionString(const QString &localPath);
};

// Gives each test its own copy of the template company built from db/ at the start of the run.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    QString dataDir() const { return m_dir.path(); }
    QString companyFile() const;
    QString generalFile() const;
    QString companyDatabase() const { return TestTarget::connectionString(companyFile()); }
    QString generalDatabase() const { return TestTarget::connectionString(generalFile()); }
    // Attaches as the database administrator.
    void attachCompany(db::Connection &connection) const;
    void attachGeneral(db::Connection &connection) const;
    // Creates the server login (or sets its password) with the administrator's connection.
    // The test programs run side by side against the private server's one security database,
    // so a change of the same login by another of them is retried.
    static void serverUser(db::Connection &admin, const QString &user, const QString &password);

private:
    QTemporaryDir m_dir;
};
