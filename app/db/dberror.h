#pragma once

#include <QString>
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
constexpr long exception = 335544517; // raised by EXCEPTION in PSQL
constexpr long update_conflict = 335544336;
constexpr long no_dup = 335544349;    // unique index violation
constexpr long not_valid = 335544347; // validation error (NOT NULL, CHECK)
constexpr long lock_conflict = 335544345;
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

    // Builds the error from a Firebird status vector (ISC_STATUS array).
    static DbError fromStatus(const intptr_t *status, const QString &context = {});

private:
    QString m_message;
    long m_gdscode;
    int m_sqlcode;
    std::vector<long> m_codes;
};

} // namespace db
