#pragma once

#include "db/value.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

class DbError;
class PreparedStatement;
class Transaction;

// A named parameter of a statement: {"NOMBRE", value}. Names are matched without regard to case.
struct Param {
    QString name;
    Value value;
};
using Params = std::vector<Param>;

// One attachment to a Firebird database. A plain path opens the file with the embedded engine
// in this process; "host:path" and "host/port:path" reach a server. UTF8, dialect 3.
// Prepared statements are cached here and reused across transactions, the least recently used
// dropped beyond a bound. An attachment lost to the network or a server restart is replaced by
// a new one when the next transaction starts.
class Connection {
public:
    static constexpr int kDefaultLockTimeout = 5;     // seconds
    static constexpr int kDefaultConnectTimeout = 10; // seconds
    static constexpr int kDefaultStatementCache = 256;

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // A role names the SQL role the attachment works under; one the user does not hold leaves
    // the attachment without a role (CURRENT_ROLE 'NONE').
    void attach(const QString &database, const QString &user, const QString &password,
                const QString &role = {});
    // Creates the database (UTF8, dialect 3) and stays attached to it.
    void create(const QString &database, const QString &user, const QString &password,
                int pageSize = 8192);
    // A failure leaves the handle in place (open transactions, say), so detach can be retried;
    // only an attachment the server no longer knows is let go.
    void detach();
    bool isAttached() const { return m_handle != 0; }

    // Seconds a write waits for a row another transaction holds before it fails with a lock
    // conflict; the same bound keeps reads from waiting forever.
    void setLockTimeout(int seconds) { m_lockTimeout = std::max(1, seconds); }
    int lockTimeout() const { return m_lockTimeout; }
    // Seconds an attachment to a server may take before it fails; applies from the next attach.
    void setConnectTimeout(int seconds) { m_connectTimeout = std::max(1, seconds); }
    int connectTimeout() const { return m_connectTimeout; }
    // Prepared statements kept for reuse, at most; the least recently used go first.
    void setStatementCacheLimit(int statements);
    int cachedStatements() const { return m_cachedCount; }

    // Called when a transaction cannot start: with a lost attachment and the credentials of the
    // last attach, attaches again. True when a new attachment is in place; throws a DbError
    // that isConnectionLost() when the server is still unreachable.
    bool recover(const DbError &failure);
    // Attaches again after a lost connection; throws when there is no attachment to use.
    void ensureAttached();
    QString database() const { return m_database; }
    QString user() const { return m_user; }
    // True when the connection string names a server ("host:path", "host/port:path").
    static bool isRemote(const QString &database);

    // Runs one statement in its own read-write transaction and commits it.
    void execute(const QString &sql, const Params &params = {});
    // First column of the first row of a query in a read-only transaction; NULL when no row.
    Value queryValue(const QString &sql, const Params &params = {});

    // Calls into the client library that reach the engine (prepare, execute, first fetch of a
    // cursor, transaction start and end); on a server each is one network round trip.
    quint64 engineCalls() const { return m_engineCalls; }

    // Sets FIREBIRD_LOCK to a folder of the user's own when it is unset, so the embedded engine
    // never depends on the system lock folder of a server installation.
    static void ensureLockDirectory();

    unsigned *handle() { return &m_handle; }
    void countCall() { ++m_engineCalls; }

private:
    friend class Statement;
    std::unique_ptr<PreparedStatement> acquire(Transaction &tr, const QString &sql);
    void release(std::unique_ptr<PreparedStatement> statement);
    void dropCache();
    void trimCache();
    void open(const QString &database, const QString &user, const QString &password,
              const QString &role, bool create, int pageSize);
    void reattach();

    unsigned m_handle = 0;
    QString m_database;
    QString m_user;
    // Kept in memory only to attach again after a lost connection; never written anywhere.
    QString m_password;
    QString m_role;
    bool m_lost = false;
    int m_lockTimeout = kDefaultLockTimeout;
    int m_connectTimeout = kDefaultConnectTimeout;
    int m_cacheLimit = kDefaultStatementCache;
    int m_cachedCount = 0;
    quint64 m_engineCalls = 0;
    quint64 m_generation = 0;
    // std::hash<QString> hashes without a seed, which takes Qt's slow path: microseconds for
    // the text of a save's EXECUTE BLOCK, looked up twice per save.
    struct TextHash {
        size_t operator()(const QString &text) const noexcept {
            return qHash(text, QHashSeed::globalSeed());
        }
    };
    struct CacheEntry {
        QString text;
        std::vector<std::unique_ptr<PreparedStatement>> pool;
    };
    // Most recently used first; the map finds an entry of the list by its text.
    std::list<CacheEntry> m_lru;
    std::unordered_map<QString, std::list<CacheEntry>::iterator, TextHash> m_cache;
};

} // namespace db
