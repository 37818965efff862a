#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>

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

// Runs every statement of a script, each committed on its own so that later statements see the
// tables earlier ones created. Values never pass through here: scripts are the program's own.
void runScript(Connection &connection, const QString &script);

// The version recorded in the version table (one of the program's own names, SCHEMA_VERSION
// unless given); 0 for a database without it.
int schemaVersion(Connection &connection, const QString &versionTable = QStringLiteral("SCHEMA_VERSION"));
// Applies the scripts of the folder newer than the recorded version, recording each one.
// Returns how many were applied.
int applyScripts(Connection &connection, const QString &folder,
                 const QString &versionTable = QStringLiteral("SCHEMA_VERSION"));
// Grants every table, view, procedure and generator of the database to PUBLIC, so users other
// than the owner (sign-in uses each user's own name) can work with them.
void grantToPublic(Connection &connection);

} // namespace db
