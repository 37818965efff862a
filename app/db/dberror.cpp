/*
 * Holds a Firebird failure as its text, its first gds code, its sqlcode, every gds code of the
 * status vector, and the text arguments each code carried. fromStatus walks the vector to fill
 * these lists in parallel. hasCode, arguments and the isLockConflict, isConnectionLost and
 * isValueError groupings all read from them.
 */
#include "db/dberror.h"

#include <QStringList>

#include <ibase.h>

#include <algorithm>

namespace db {

DbError::DbError(const QString &message, long gdscode, int sqlcode)
    : std::runtime_error(message.toStdString()), m_message(message), m_gdscode(gdscode),
      m_sqlcode(sqlcode) {
    if (gdscode)
        m_codes.push_back(gdscode);
}

bool DbError::hasCode(long code) const {
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

QStringList DbError::arguments(long code) const {
    const auto it = std::find(m_codes.begin(), m_codes.end(), code);
    // Arguments are found by the position of the first occurrence of the code; a code with no
    // recorded list gives an empty result.
    if (it == m_codes.end() || size_t(it - m_codes.begin()) >= m_arguments.size())
        return {};
    return m_arguments[size_t(it - m_codes.begin())];
}

bool DbError::isLockConflict() const {
    return hasCode(gds::lock_conflict) || hasCode(gds::lock_timeout) ||
           hasCode(gds::update_conflict) || hasCode(gds::concurrent_update);
}

bool DbError::isConnectionLost() const {
    for (long code :
         {gds::network_error, gds::net_read_err, gds::net_write_err, gds::conn_lost,
          gds::lost_db_connection, gds::shutdown, gds::att_shutdown, gds::bad_db_handle})
        if (hasCode(code))
            return true;
    return false;
}

bool DbError::isValueError() const {
    for (long code : {gds::arith_except, gds::convert_error, gds::string_truncation,
                      gds::numeric_out_of_range, gds::integer_overflow})
        if (hasCode(code))
            return true;
    return false;
}

DbError DbError::fromStatus(const intptr_t *status, const QString &context) {
    const ISC_STATUS *sv = reinterpret_cast<const ISC_STATUS *>(status);
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *cursor = sv;
    // fb_interpret advances the cursor one message at a time; the messages are joined one per
    // line.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    QString text = parts.join(QLatin1Char('\n'));
    // The context text is used only when the library produced no text.
    if (!context.isEmpty() && text.isEmpty())
        text = context;
    const long code = sv[0] == isc_arg_gds ? long(sv[1]) : 0;
    DbError error(text, code, int(isc_sqlcode(sv)));
    // Collect every gds code of the vector: a PSQL exception or a constraint can be
    // wrapped by the code of the statement that failed.
    error.m_codes.clear();
    for (const ISC_STATUS *p = sv; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        // Each gds code opens a new argument list, so m_arguments stays aligned with m_codes.
        // Strings seen before any code are ignored, and only the first OS error number is kept.
        if (arg == isc_arg_gds) {
            error.m_codes.push_back(long(*p));
            error.m_arguments.emplace_back();
        } else if (!error.m_arguments.empty() &&
                   (arg == isc_arg_string || arg == isc_arg_interpreted)) {
            error.m_arguments.back() << QString::fromUtf8(reinterpret_cast<const char *>(*p));
        } else if (!error.m_arguments.empty() && arg == isc_arg_cstring) {
            error.m_arguments.back()
                << QString::fromUtf8(reinterpret_cast<const char *>(p[1]), qsizetype(p[0]));
        } else if (arg == isc_arg_unix && !error.m_osError) {
            error.m_osError = int(*p);
        }
        // A counted string takes two slots, its length and then its pointer; every other entry
        // takes one.
        p += arg == isc_arg_cstring ? 2 : 1;
    }
    return error;
}

} // namespace db
