#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace db {

// Rights live in the databases as two roles. The user role reads everything and writes what
// the windows save, but only reads the tables of users, rights and settings; the
// administrator role may do everything.
inline const QString userRole = QStringLiteral("CAJA_USUARIO");
inline const QString adminRole = QStringLiteral("CAJA_ADMINISTRADOR");

// Tables of a company database only the administrator role writes; the user role writes the
// others. In the general database the user role writes nothing.
QStringList protectedTables();
// Tables of a company database the user role only reads, like the protected ones: the ledgers,
// the registers' movement, balances and held documents and the audit trail, which the
// procedures and triggers of the documents' saves and voids write.
QStringList ledgerTables();

// Procedures of a company database that only the documents' procedures and triggers call: they
// write the ledgers, balances, held documents and audit trail as a save or a void asks, so the
// user role does not execute them itself (the administrator role does).
QStringList internalProcedures();

// Attaches under the administrator role when the user holds it, else under the user role.
void attachWithRole(Connection &connection, const QString &database, const QString &user,
                    const QString &password);

// Creates the roles when missing, grants them every table, view, procedure and exception of the
// database (the internal procedures to the administrator role only), takes back what was granted
// to PUBLIC, and lets procedures and triggers that use a protected table or an internal
// procedure write or run it for whoever calls them. Generators are the administrator role's and
// the procedures' and triggers' that use them, never the user role's.
void grantRoles(Connection &connection, bool generalDatabase);

// Grants the user the administrator or the user role and takes back the other one.
// Throws when the name is not a valid user name.
void grantUserRole(Connection &connection, const QString &user, bool admin);

} // namespace db
