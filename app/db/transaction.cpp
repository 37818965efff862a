/*
 * Starts, ends and runs statements in a Firebird transaction through the client library's isc_*
 * calls, keeping the handle in m_handle, where zero means no open transaction. The constructor
 * starts the transaction and retries once on a recovered connection. commit() and rollback() zero
 * the handle, and the destructor rolls back whatever is still open.
 */
#include "db/transaction.h"

#include "db/dberror.h"
#include "db/statement.h"

#include <ibase.h>

namespace db {

namespace {
// Transaction existence block of isc_start_multiple (not declared by ibase.h).
struct Teb {
    // isc_start_multiple takes an array of these, one per database; every call here passes exactly
    // one.
    isc_db_handle *db_ptr;
    long tpb_len;
    const char *tpb_ptr;
};
} // namespace

Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection) {
    const bool write = mode == Mode::ReadWrite;
    // The parameter block stores the time-out as a length byte of 4 and then four bytes, low byte
    // first: a time-out of 10 gives 10, 0, 0, 0.
    const int timeout = connection.lockTimeout();
    // Waits for a row another transaction holds, but only for the connection's lock time-out.
    const char tpb[] = {isc_tpb_version3,
                        char(write ? isc_tpb_write : isc_tpb_read),
                        isc_tpb_read_committed,
                        isc_tpb_rec_version,
                        isc_tpb_wait,
                        isc_tpb_lock_timeout,
                        4,
                        char(timeout & 0xFF),
                        char((timeout >> 8) & 0xFF),
                        char((timeout >> 16) & 0xFF),
                        char((timeout >> 24) & 0xFF)};
    connection.ensureAttached();
    Teb teb;
    teb.db_ptr = connection.handle();
    teb.tpb_len = sizeof tpb;
    teb.tpb_ptr = tpb;
    ISC_STATUS_ARRAY status;
    connection.countCall();
    if (!isc_start_multiple(status, &m_handle, 1, &teb))
        return;
    // Zeroed so that isActive() is false and the destructor does not roll back a transaction that
    // never started.
    m_handle = 0;
    const DbError failure = DbError::fromStatus(status);
    // Nothing ran yet, so after a lost connection the transaction starts on a new attachment.
    if (!connection.recover(failure))
        throw failure;
    connection.countCall();
    // The retry is the only one: a second failure throws with the engine's status and the handle
    // left at zero.
    if (isc_start_multiple(status, &m_handle, 1, &teb)) {
        m_handle = 0;
        throw DbError::fromStatus(status);
    }
}

Transaction::~Transaction() {
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    // The status is ignored because a destructor must not throw, so a failed rollback here goes
    // unreported.
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
}

void Transaction::commit() {
    if (!m_handle)
        throw DbError(QStringLiteral("La transacción ya terminó."));
    ISC_STATUS_ARRAY status;
    m_connection.countCall();
    // On failure m_handle keeps its value, so the transaction stays active and is still rolled
    // back by rollback() or the destructor.
    if (isc_commit_transaction(status, &m_handle))
        throw DbError::fromStatus(status);
    m_handle = 0;
}

void Transaction::rollback() {
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    m_connection.countCall();
    const bool failed = isc_rollback_transaction(status, &m_handle);
    // Zeroed before the throw, so a failed rollback is not attempted again by the destructor.
    m_handle = 0;
    if (failed)
        throw DbError::fromStatus(status);
}

void Transaction::execute(const QString &sql, const Params &params) {
    Statement st(*this, sql);
    st.bind(params);
    st.execute();
}

} // namespace db
