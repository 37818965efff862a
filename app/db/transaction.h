#pragma once

#include "db/connection.h"

namespace db {

// A transaction with the system's fixed settings: read committed, record version, wait (for
// the connection's lock time-out at most). Rolls back on destruction unless committed, so an
// exception never leaves half a save behind. Starting one re-attaches a lost connection.
class Transaction {
public:
    enum class Mode { ReadWrite, ReadOnly };

    explicit Transaction(Connection &connection, Mode mode = Mode::ReadWrite);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_handle != 0; }
    Connection &connection() { return m_connection; }
    unsigned *handle() { return &m_handle; }

    // Runs one statement in this transaction.
    void execute(const QString &sql, const Params &params = {});

private:
    Connection &m_connection;
    unsigned m_handle = 0;
};

} // namespace db
