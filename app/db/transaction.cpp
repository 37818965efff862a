#include "db/transaction.h"

#include "db/dberror.h"
#include "db/statement.h"

#include <ibase.h>

namespace db {

namespace {
// Transaction existence block of isc_start_multiple (not declared by ibase.h).
struct Teb {
    isc_db_handle *db_ptr;
    long tpb_len;
    const char *tpb_ptr;
};
} // namespace

Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection)
{
    static const char writeTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_wait};
    static const char readTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_wait};
    const bool write = mode == Mode::ReadWrite;
    Teb teb;
    teb.db_ptr = connection.handle();
    teb.tpb_len = write ? sizeof writeTpb : sizeof readTpb;
    teb.tpb_ptr = write ? writeTpb : readTpb;
    if (!connection.isAttached())
        throw DbError(QStringLiteral("No hay conexión con la base de datos."));
    ISC_STATUS_ARRAY status;
    connection.countCall();
    if (isc_start_multiple(status, &m_handle, 1, &teb)) {
        m_handle = 0;
        throw DbError::fromStatus(status);
    }
}

Transaction::~Transaction()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
}

void Transaction::commit()
{
    if (!m_handle)
        throw DbError(QStringLiteral("La transacción ya terminó."));
    ISC_STATUS_ARRAY status;
    m_connection.countCall();
    if (isc_commit_transaction(status, &m_handle))
        throw DbError::fromStatus(status);
    m_handle = 0;
}

void Transaction::rollback()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    m_connection.countCall();
    const bool failed = isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
    if (failed)
        throw DbError::fromStatus(status);
}

void Transaction::execute(const QString &sql, const Params &params)
{
    Statement st(*this, sql);
    st.bind(params);
    st.execute();
}

} // namespace db
