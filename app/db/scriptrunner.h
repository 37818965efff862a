#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {

// Splits an isql-style script into statements: ";" ends a statement until "SET TERM x ;"
// changes the terminator; quoted text and comments are respected.
QStringList splitScript(const QString &script);

struct ScriptFile {
    int version = 0; // the number the file name starts with
    QString path;
};
// The numbered scripts "NNN_name.sql" of a folder (a Qt resource folder works too), in order.
std::vector<ScriptFile> scriptFiles(const QString &folder);

// Runs statements of the program's own (DDL or DML) in one transaction, committed once. Values
// never pass through here.
void runInOneTransaction(Connection &connection, const QStringList &statements);

// The version recorded in the version table (one of the program's own names, SCHEMA_VERSION
// unless given); 0 for a database without it.
int schemaVersion(Connection &connection,
                  const QString &versionTable = QStringLiteral("SCHEMA_VERSION"));
// Applies the scripts of the folder newer than the recorded version, in order. A script is one
// transaction with its version row; one that both defines objects and writes rows is two, all
// its definitions first (Firebird cannot use a table in the transaction that created it), then
// all its rows. The first records the definitions as done, so a re-run after failed rows redoes
// only the rows. Calls afterScript after each script. Returns how many were applied.
int applyScripts(Connection &connection, const QString &folder,
                 const QString &versionTable = QStringLiteral("SCHEMA_VERSION"),
                 const std::function<void()> &afterScript = {});

} // namespace db
