#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace db {

// Firebird error codes the program reacts to (gdscode, from iberror.h).
namespace gds {
constexpr long unique_key_violation = 335544665;
constexpr long foreign_key = 335544466;
constexpr long login = 335544472;
constexpr long io_error = 335544344;
constexpr long already_opened = 335545107; // embedded: the file is open in another process
constexpr long network_error = 335544721;
constexpr long net_lookup_err = 335544704; // host name not found
constexpr long net_connect_err = 335544722;
constexpr long connect_reject = 335544421; // also what a connect time-out ends in
constexpr long exception = 335544517;      // raised by EXCEPTION in PSQL
constexpr long update_conflict = 335544336;
constexpr long no_dup = 335544349;    // unique index violation
constexpr long not_valid = 335544347; // validation error (NOT NULL, CHECK)
constexpr long lock_conflict = 335544345;
constexpr long lock_timeout = 335544510;
constexpr long concurrent_update = 335544451; // "update conflicts with concurrent update"
// A value that does not fit where it goes.
constexpr long arith_except = 335544321;
constexpr long convert_error = 335544334;
constexpr long string_truncation = 335544914;
constexpr long numeric_out_of_range = 335544916;
constexpr long integer_overflow = 335544779;
// The attachment is gone: network failure, server shut down or restarted.
constexpr long bad_db_handle = 335544324;
constexpr long shutdown = 335544528;
constexpr long conn_lost = 335544648;
constexpr long net_read_err = 335544726;
constexpr long net_write_err = 335544727;
constexpr long lost_db_connection = 335544741;
constexpr long att_shutdown = 335544856;
// The file is not a sound database of this engine.
constexpr long bad_db_format = 335544323;
constexpr long bug_check = 335544333; // internal consistency check
constexpr long db_corrupt = 335544335;
constexpr long bad_ods = 335544379; // on-disk structure of another engine version
constexpr long no_crypt_plugin = 335545039;
constexpr long decrypt_error = 335545043;
constexpr long no_priv = 335544352; // refused by the user's rights (or a read-only file)
} // namespace gds

// A failure reported by the Firebird client library, or by this layer for misuse.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, long gdscode = 0, int sqlcode = 0);

    QString message() const { return m_message; }
    long gdscode() const { return m_gdscode; }
    int sqlcode() const { return m_sqlcode; }
    // Every code the status vector carried, first to last.
    bool hasCode(long code) const;
    // Another transaction holds the row (the lock wait ran out, or it committed a change).
    bool isLockConflict() const;
    // The attachment no longer reaches the server; a new one is needed.
    bool isConnectionLost() const;
    // A value too long, out of range or not convertible for its column or parameter.
    bool isValueError() const;

    // The text arguments the status vector gave with `code` (the operation and file of an I/O
    // error, say); empty when the code is not there.
    QStringList arguments(long code) const;
    // The operating system's error number (errno) the vector carried; 0 when none.
    int osError() const { return m_osError; }
    // The connection string of the attachment that failed; empty for other failures.
    QString database() const { return m_database; }
    void setDatabase(const QString &database) { m_database = database; }

    // The statement parameter whose value did not fit, upper case; empty when not known.
    QString parameter() const { return m_parameter; }
    void setParameter(const QString &name) { m_parameter = name; }

    // Builds the error from a Firebird status vector (ISC_STATUS array).
    static DbError fromStatus(const intptr_t *status, const QString &context = {});

private:
    QString m_message;
    long m_gdscode;
    int m_sqlcode;
    std::vector<long> m_codes;
    std::vector<QStringList> m_arguments; // per code of m_codes
    int m_osError = 0;
    QString m_parameter;
    QString m_database;
};

} // namespace db
