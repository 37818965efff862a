/*
 * Manages one attachment to a Firebird database through the client C API: it builds the connection
 * parameter block, attaches or creates, detaches, and re-attaches after a lost connection with the
 * credentials of the last successful open. Prepared statements are pooled per SQL text in a map
 * whose entries point into a most-recently-used list; acquire takes one from a pool and release
 * gives it back. A generation counter, bumped on each attach and on each detach of a live handle,
 * keeps statements of an old handle out of the cache. execute and queryValue run a single
 * statement in a transaction of their own and commit it.
 */
#include "db/connection.h"

#include "db/dberror.h"
#include "db/prepared.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QDir>
#include <QStandardPaths>

#include <ibase.h>

#include <csignal>

namespace db {

namespace {

// The client library puts handlers of its own for SIGINT and SIGTERM in place on its first
// attachment; they detach every attachment under the running program. The program's own
// handling (or the system's default) is put back.
class KeepSignalHandlers {
public:
    // A null new action only reads the current disposition of each signal, so nothing changes
    // here.
    KeepSignalHandlers() {
        for (int i = 0; i < 2; ++i)
            sigaction(kSignals[i], nullptr, &m_saved[i]);
    }
    // Runs when open leaves its scope, after the engine call, whether it succeeded or threw.
    ~KeepSignalHandlers() {
        for (int i = 0; i < 2; ++i)
            sigaction(kSignals[i], &m_saved[i], nullptr);
    }
    KeepSignalHandlers(const KeepSignalHandlers &) = delete;
    KeepSignalHandlers &operator=(const KeepSignalHandlers &) = delete;

private:
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    struct sigaction m_saved[2];
};

class DpbBuilder {
public:
    // Every block starts with the version byte; each item then follows as tag, length byte and
    // value bytes.
    DpbBuilder() { m_bytes.append(char(isc_dpb_version1)); }
    void text(char item, const QString &value) {
        const QByteArray bytes = value.toUtf8();
        // The length is a single byte, so a longer UTF-8 value cannot be encoded.
        if (bytes.size() > 255)
            throw DbError(QStringLiteral("Parámetro de conexión demasiado largo"));
        m_bytes.append(item);
        m_bytes.append(char(bytes.size()));
        m_bytes.append(bytes);
    }
    // Numbers take four bytes, least significant first: 3 becomes 03 00 00 00.
    void number(char item, int value) {
        m_bytes.append(item);
        m_bytes.append(char(4));
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xFF));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

DpbBuilder connectionDpb(const QString &user, const QString &password, const QString &role = {}) {
    DpbBuilder dpb;
    if (!user.isEmpty())
        dpb.text(isc_dpb_user_name, user);
    if (!password.isEmpty())
        dpb.text(isc_dpb_password, password);
    if (!role.isEmpty())
        dpb.text(isc_dpb_sql_role_name, role);
    // The character set and dialect are always sent, whatever the caller passed.
    dpb.text(isc_dpb_lc_ctype, QStringLiteral("UTF8"));
    dpb.number(isc_dpb_sql_dialect, 3);
    return dpb;
}

} // namespace

Connection::Connection() = default;

// A destructor must not throw, so a failed detach is dropped here.
Connection::~Connection() {
    try {
        detach();
    } catch (const DbError &) {
        // The engine already reported the failure to whoever used the connection last.
    }
}

// A lock folder already chosen in the environment stands; otherwise one under the user's cache
// location (or the temp folder) is created and exported before open talks to the engine.
void Connection::ensureLockDirectory() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = base + QStringLiteral("/talmera/firebird-lock");
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

// "server:/data/a.fdb" has a colon at 6 and no leading slash, so it is remote; "/data/a.fdb" and
// "a.fdb" are local.
bool Connection::isRemote(const QString &database) {
    // "C:..." style drive letters do not occur on this platform, so any colon before the first
    // slash-rooted path part marks a server name.
    const int colon = database.indexOf(QLatin1Char(':'));
    return colon > 0 && !database.startsWith(QLatin1Char('/'));
}

void Connection::attach(const QString &database, const QString &user, const QString &password,
                        const QString &role) {
    open(database, user, password, role, false, 0);
}

void Connection::create(const QString &database, const QString &user, const QString &password,
                        int pageSize) {
    open(database, user, password, {}, true, pageSize);
}

void Connection::open(const QString &database, const QString &user, const QString &password,
                      const QString &role, bool create, int pageSize) {
    // The engine fills in a handle that must start at zero, and any previous attachment and its
    // cached statements are let go first.
    detach();
    ensureLockDirectory();
    DpbBuilder dpb = connectionDpb(user, password, role);
    // Without it a server that accepts the connection but never answers holds the caller for
    // the engine's default of three minutes.
    dpb.number(isc_dpb_connect_timeout, m_connectTimeout);
    if (create) {
        dpb.number(isc_dpb_page_size, pageSize);
        dpb.text(isc_dpb_set_db_charset, QStringLiteral("UTF8"));
    }
    const QByteArray path = database.toUtf8();
    ISC_STATUS_ARRAY status;
    ++m_engineCalls;
    const KeepSignalHandlers keep;
    const ISC_STATUS failed =
        create ? isc_create_database(status, short(path.size()), path.constData(), &m_handle,
                                     short(dpb.bytes().size()), dpb.bytes().constData(), 0)
               : isc_attach_database(status, short(path.size()), path.constData(), &m_handle,
                                     short(dpb.bytes().size()), dpb.bytes().constData());
    if (failed) {
        // A failed call leaves the connection detached.
        m_handle = 0;
        DbError error = DbError::fromStatus(status);
        error.setDatabase(database);
        throw error;
    }
    // Credentials are kept only after success, so reattach always retries the last values that
    // worked.
    m_database = database;
    m_user = user;
    m_password = password;
    m_role = role;
    m_lost = false;
    ++m_generation;
}

void Connection::dropCache() {
    // Clearing the list destroys the pooled statements it owns.
    m_cache.clear();
    m_lru.clear(); // each PreparedStatement frees its handle
    m_cachedCount = 0;
}

void Connection::trimCache() {
    // Evicts from the back (least recently used) until both the pooled statement count and the
    // number of texts are within the limit; with limit 2 and pools of 3 and 1, the back pool goes
    // first.
    while (!m_lru.empty() && (m_cachedCount > m_cacheLimit || int(m_lru.size()) > m_cacheLimit)) {
        m_cachedCount -= int(m_lru.back().pool.size());
        m_cache.erase(m_lru.back().text);
        m_lru.pop_back();
    }
}

void Connection::setStatementCacheLimit(int statements) {
    m_cacheLimit = std::max(0, statements);
    trimCache();
}

void Connection::detach() {
    if (!m_handle)
        return;
    // Cached statements belong to this handle, so they go before it does.
    dropCache();
    ISC_STATUS_ARRAY status;
    ++m_engineCalls;
    ++m_generation;
    if (isc_detach_database(status, &m_handle)) {
        const DbError error = DbError::fromStatus(status);
        // Any other failure propagates before the handle is cleared.
        if (!error.isConnectionLost())
            throw error;
        // The server already forgot this attachment: nothing is left to retry.
    }
    m_handle = 0;
    m_lost = false;
}

bool Connection::recover(const DbError &failure) {
    // Only a lost connection with a known database is retried; reattach throws when the server is
    // still unreachable.
    if (!failure.isConnectionLost() || m_database.isEmpty())
        return false;
    try {
        detach();
    } catch (const DbError &) {
        // A handle the client library refuses to let go; the new attachment replaces it.
    }
    m_handle = 0;
    m_lost = true;
    reattach();
    return true;
}

void Connection::reattach() {
    try {
        open(m_database, m_user, m_password, m_role, false, 0);
    } catch (const DbError &error) {
        m_lost = true;
        // Rethrown as a lost connection so callers handle it like the first loss, and
        // ensureAttached tries again on the next call.
        throw DbError(error.message(), gds::conn_lost, error.sqlcode());
    }
}

void Connection::ensureAttached() {
    // A connection marked lost re-attaches lazily, on the next use.
    if (!m_handle && m_lost)
        reattach();
    if (!m_handle)
        throw DbError(QStringLiteral("No hay conexión con la base de datos."));
}

std::unique_ptr<PreparedStatement> Connection::acquire(Transaction &tr, const QString &sql) {
    if (!m_handle)
        throw DbError(QStringLiteral("No hay conexión con la base de datos."));
    auto it = m_cache.find(sql);
    // A hit moves its text to the front and hands out the last pooled statement; an empty pool
    // falls through to a fresh prepare.
    if (it != m_cache.end() && !it->second->pool.empty()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        std::unique_ptr<PreparedStatement> found = std::move(it->second->pool.back());
        it->second->pool.pop_back();
        --m_cachedCount;
        return found;
    }
    auto prepared = std::make_unique<PreparedStatement>(*this, tr, sql);
    // Stamped with the current handle's generation so release can tell it apart after a re-attach.
    prepared->generation = m_generation;
    return prepared;
}

void Connection::release(std::unique_ptr<PreparedStatement> statement) {
    // A statement prepared before a re-attach belongs to a handle that no longer exists.
    if (!m_handle || statement->generation != m_generation || !statement->cacheable() ||
        m_cacheLimit == 0)
        return;
    auto it = m_cache.find(statement->key);
    if (it == m_cache.end()) {
        m_lru.push_front(CacheEntry{statement->key, {}});
        it = m_cache.emplace(statement->key, m_lru.begin()).first;
    } else {
        m_lru.splice(m_lru.begin(), m_lru, it->second);
    }
    auto &pool = it->second->pool;
    // At most four statements are pooled per text; a fifth is destroyed, though its text still
    // becomes most recent.
    if (pool.size() < 4) {
        pool.push_back(std::move(statement));
        ++m_cachedCount;
        trimCache();
    }
}

void Connection::execute(const QString &sql, const Params &params) {
    Transaction tr(*this);
    tr.execute(sql, params);
    tr.commit();
}

Value Connection::queryValue(const QString &sql, const Params &params) {
    // Returns the first column of the first row, or an empty Value when there is no row or no
    // column.
    Transaction tr(*this, Transaction::Mode::ReadOnly);
    Statement st(tr, sql);
    st.bind(params);
    st.execute();
    Value result;
    if (st.next() && st.columnCount() > 0)
        result = st.value(0);
    st.close();
    tr.commit();
    return result;
}

} // namespace db
