/*
 * Turns a DbError about the environment into a Spanish message for the user, or an empty string
 * when no rule fits. The environment cases are lock conflicts, lost connections, unknown hosts or
 * servers, bad logins, shut-down or busy databases, full disks, missing rights, missing or damaged
 * files, and other I/O failures. environmentMessage tries the rules in order and uses the first
 * whose test holds. The text functions take the file, host or port from the error's arguments, its
 * message or its connection string.
 */
#include "db/errortext.h"

#include "db/connection.h"

#include <cerrno>
#include <initializer_list>

namespace db {

namespace {

// The text between the quotes that follow `after` (or the first quotes when absent); with no
// closing quote, the rest of the message.
QString quoted(const QString &message, const QString &after) {
    // With message `... host "srv1" ...` and after "host ", the search finds `host "` and returns
    // srv1. When `after` is not found, the first quote in the message is used instead.
    int start = after.isEmpty() ? -1 : message.indexOf(after + QLatin1Char('"'));
    start = start >= 0 ? start + int(after.size()) : message.indexOf(QLatin1Char('"'));
    if (start < 0)
        return {};
    const int end = message.indexOf(QLatin1Char('"'), start + 1);
    return end < 0 ? message.mid(start + 1) : message.mid(start + 1, end - start - 1);
}

bool anyOf(const DbError &e, std::initializer_list<long> codes) {
    for (long code : codes)
        if (e.hasCode(code))
            return true;
    return false;
}

// The database file concerned: as the engine named it, else the path of the connection string.
QString file(const DbError &e) {
    // An I/O error carries the operation and then the file; a no_priv error carries the file
    // third.
    const QStringList io = e.arguments(gds::io_error);
    if (io.size() >= 2)
        return io[1];
    for (long code : {gds::bad_db_format, gds::bad_ods, gds::db_corrupt, gds::shutdown}) {
        const QStringList args = e.arguments(code);
        if (!args.isEmpty())
            return args.front();
    }
    const QStringList priv = e.arguments(gds::no_priv);
    if (priv.size() >= 3)
        return priv[2];
    const QString db = e.database();
    // When Connection::isRemote holds, the server part before the first colon is dropped:
    // "srv:/data/a.fdb" gives "/data/a.fdb".
    return Connection::isRemote(db) ? db.mid(db.indexOf(QLatin1Char(':')) + 1) : db;
}

bool unreachable(const DbError &e) {
    return anyOf(e, {gds::net_connect_err, gds::net_lookup_err, gds::connect_reject});
}

// True only for an I/O error whose OS error number is one of those listed.
bool ioWith(const DbError &e, std::initializer_list<int> errors) {
    if (!e.hasCode(gds::io_error))
        return false;
    for (int os : errors)
        if (e.osError() == os)
            return true;
    return false;
}

QString ioOperation(const DbError &e) {
    return e.arguments(gds::io_error).value(0);
}

struct Rule {
    bool (*applies)(const DbError &);
    QString (*text)(const DbError &);
};

// First match wins: a lost connection also carries network codes, an I/O error on open of a
// file another process holds also carries the I/O code.
const Rule rules[] = {
    {[](const DbError &e) { return e.isLockConflict(); },
     [](const DbError &) {
         return QStringLiteral("Otro usuario está modificando el mismo registro. Espere un "
                               "momento y grabe de nuevo.");
     }},
    {[](const DbError &e) {
         // conn_lost always counts. The other lost-connection codes count unless the server was
         // never reached, which the host and server rules below cover, or the database was shut
         // down while a connection string is known, which the shutdown rule names.
         return e.hasCode(gds::conn_lost) ||
                (e.isConnectionLost() && !unreachable(e) &&
                 !(e.hasCode(gds::shutdown) && !e.database().isEmpty()));
     },
     [](const DbError &) {
         return QStringLiteral("Se perdió la conexión con el servidor de base de datos. Los "
                               "datos de la ventana se conservan: cuando el servidor vuelva a "
                               "estar disponible, intente de nuevo.");
     }},
    {[](const DbError &e) { return e.hasCode(gds::net_lookup_err); },
     [](const DbError &e) {
         return QStringLiteral("No se encontró el equipo servidor con nombre ") +
                quoted(e.message(), QStringLiteral("host "));
     }},
    {unreachable,
     [](const DbError &e) {
         // A local connection has no port, so the default 3050 is shown.
         const QString port = serverPort(e.database());
         return QStringLiteral("No se encontró el servidor Interbase/Firebird. Verifique "
                               "Servidor en panel de control y puerto TCP %1.")
             .arg(port.isEmpty() ? QStringLiteral("3050") : port);
     }},
    {[](const DbError &e) { return e.hasCode(gds::login); },
     [](const DbError &) {
         return QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
     }},
    {[](const DbError &e) { return e.hasCode(gds::shutdown); },
     [](const DbError &e) {
         return QStringLiteral("La base de datos %1 está cerrada por el administrador. Espere "
                               "a que la abra de nuevo e intente otra vez.")
             .arg(file(e));
     }},
    {[](const DbError &e) { return e.hasCode(gds::already_opened); },
     [](const DbError &e) {
         return QStringLiteral("La base de datos ") + quoted(e.message(), QStringLiteral("file ")) +
                QStringLiteral(" está en uso por otro programa. Ciérrelo e intente de nuevo.");
     }},
    {[](const DbError &e) {
         return ioWith(e, {ENOSPC, EDQUOT, EFBIG});
     },
     [](const DbError &e) {
         return QStringLiteral("No hay espacio libre en el disco de la base de datos %1. Libere "
                               "espacio en ese disco y vuelva a intentarlo.")
             .arg(file(e));
     }},
    {[](const DbError &e) {
         const QStringList priv = e.arguments(gds::no_priv);
         // Also matches when the engine refused read-write access to the database.
         return ioWith(e, {EACCES, EPERM, EROFS}) ||
                (priv.size() >= 2 && priv[0] == QLatin1String("read-write") &&
                 priv[1] == QLatin1String("database"));
     },
     [](const DbError &e) {
         return QStringLiteral("No se puede escribir en la carpeta de la base de datos %1: es de "
                               "solo lectura o el servidor de base de datos no tiene permiso de "
                               "escritura en ella. Pida al administrador del equipo que le dé "
                               "ese permiso.")
             .arg(file(e));
     }},
    {[](const DbError &e) {
         // An open that failed with no OS error is also taken as a missing file.
         return ioWith(e, {ENOENT, ENOTDIR}) || (e.hasCode(gds::io_error) && !e.osError() &&
                                                 ioOperation(e) == QLatin1String("open"));
     },
     [](const DbError &e) {
         return QStringLiteral("No se encontró el archivo o la ruta ") + file(e);
     }},
    {[](const DbError &e) { return e.hasCode(gds::bad_ods); },
     [](const DbError &e) {
         return QStringLiteral("El archivo %1 no es una base de datos de esta versión de "
                               "Firebird, o está dañado. Restáurelo desde la última copia de "
                               "seguridad.")
             .arg(file(e));
     }},
    // A file shorter than its header says (an empty or cut copy) fails to read without a
    // system error.
    {[](const DbError &e) {
         // Also matches a read that failed with no OS error.
         return anyOf(e, {gds::bad_db_format, gds::db_corrupt, gds::bug_check, gds::no_crypt_plugin,
                          gds::decrypt_error}) ||
                (e.hasCode(gds::io_error) && !e.osError() &&
                 ioOperation(e) == QLatin1String("read"));
     },
     [](const DbError &e) {
         return QStringLiteral("El archivo %1 está dañado o no es una base de datos. Restáurelo "
                               "desde la última copia de seguridad.")
             .arg(file(e));
     }},
    {[](const DbError &e) { return e.hasCode(gds::io_error); },
     [](const DbError &e) {
         return QStringLiteral("No se pudo leer o escribir el archivo de la base de datos %1. "
                               "Revise el disco (espacio libre, permisos) y vuelva a intentarlo.")
             .arg(file(e));
     }},
};

} // namespace

// Returns the port between the slash and the colon: "srv/3051:/db.fdb" gives "3051" and
// "srv:/db.fdb" gives "3050". A string with no colon, a colon first, or a leading slash gives an
// empty result.
QString serverPort(const QString &database) {
    const int colon = database.indexOf(QLatin1Char(':'));
    if (colon <= 0 || database.startsWith(QLatin1Char('/')))
        return {};
    const QString server = database.left(colon);
    const int slash = server.indexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("3050") : server.mid(slash + 1);
}

// Empty when no rule applies to the error.
QString environmentMessage(const DbError &error) {
    for (const Rule &rule : rules)
        if (rule.applies(error))
            return rule.text(error);
    return {};
}

} // namespace db
