/*
 * Shared helpers for the benchmark programs, all driven by two environment variables:
 * TALMERA_SERVER_DIR holds the files the private server's start script writes, and
 * TALMERA_BENCH_DIR, when set, replaces a temporary scratch folder. Besides those lookups, it
 * reads this process's resident memory, takes medians of samples, turns a database's forced writes
 * off through a direct engine attach, and builds a large company book once so later runs can reuse
 * the file.
 */
#include "benchsupport.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/scriptrunner.h"

#include <ibase.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <unistd.h>

namespace bench {

const char *modeName(Mode mode) {
    return mode == Mode::Embedded ? "embedded" : "server";
}

QString serverFile(const char *name) {
    QFile f(qEnvironmentVariable("TALMERA_SERVER_DIR") + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool serverAvailable() {
    return !qEnvironmentVariable("TALMERA_SERVER_DIR").isEmpty();
}

QString scratchFolder() {
    // Created only when TALMERA_BENCH_DIR is unset, and kept until the process exits, so every
    // call in a run returns the same folder.
    static std::optional<QTemporaryDir> temporary;
    const QString configured = qEnvironmentVariable("TALMERA_BENCH_DIR");
    if (!configured.isEmpty())
        return configured;
    if (!temporary)
        temporary.emplace();
    return temporary->path();
}

long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages: 25,000 pages of 4,096 bytes give
    // 102,400,000.
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    // For an even count this is the upper of the two middle values: {4, 1, 3, 2} gives 3.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void writeAsync(const QString &database, const QString &user, const QString &password) {
    // The parameter block is a version byte followed by items, each a tag, a one-byte length and
    // the value's bytes.
    QByteArray dpb(1, char(isc_dpb_version1));
    auto text = [&](char item, const QString &value) {
        const QByteArray bytes = value.toUtf8();
        dpb += item;
        dpb += char(bytes.size());
        dpb += bytes;
    };
    text(isc_dpb_user_name, user);
    if (!password.isEmpty())
        text(isc_dpb_password, password);
    // force_write item with a one-byte value of 0, which turns forced writes off.
    dpb += char(isc_dpb_force_write);
    dpb += char(1);
    dpb += char(0);
    const QByteArray path = database.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    // The setting is applied by the attach itself, so the handle is detached at once.
    if (isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()),
                            dpb.constData()))
        throw db::DbError::fromStatus(status);
    isc_detach_database(status, &handle);
}

void libro_grande(db::Connection &cn, const QString &archivo, const std::function<bool()> &completo,
                  const std::function<void()> &llenar, const QString &tabla) {
    // A file from an earlier run is reused only if it attaches and completo says it is whole; an
    // attach error counts as not whole.
    if (QFile::exists(archivo)) {
        bool lleno = false;
        try {
            cn.attach(archivo, QStringLiteral("SYSDBA"), QString());
            lleno = completo();
        } catch (const db::DbError &) {
        }
        if (lleno)
            return;
        // Detached first, so the file can be removed and created again on the same connection.
        if (cn.isAttached())
            cn.detach();
    }
    QFile::remove(archivo);
    cn.create(archivo, QStringLiteral("SYSDBA"), QString());
    db::applyScripts(cn, QStringLiteral(":/db/company"));
    llenar();
    // Recomputes the selectivity of every index on tabla after the fill, since the indexes were
    // created while the table was empty.
    cn.execute(QStringLiteral("execute block (tabla varchar(63) = :tabla) as "
                              "declare n varchar(63); begin "
                              "for select rdb$index_name from rdb$indices where "
                              "rdb$relation_name = :tabla into :n do "
                              "execute statement 'set statistics index ' || trim(n); end"),
               {{QStringLiteral("tabla"), tabla}});
}

} // namespace bench
