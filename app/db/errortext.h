#pragma once

#include "db/dberror.h"

#include <QString>

namespace db {

// The Spanish sentence for a failure of the engine's surroundings rather than of the data: the
// server or the file cannot be reached, read or written, the file is not a sound database, the
// user or password is refused, the row is locked or the connection was lost. Each names the
// cause and what to do. Empty for other errors (rules, constraints, values), which the caller
// words itself.
QString environmentMessage(const DbError &error);

// The port a connection string reaches its server on ("host/port:path"; 3050 when not given);
// empty for the embedded engine.
QString serverPort(const QString &database);

} // namespace db
