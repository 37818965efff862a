#include "db/dberror.h"

#include <QStringList>

#include <ibase.h>

#include <algorithm>

namespace db {

DbError::DbError(const QString &message, long gdscode, int sqlcode)
    : std::runtime_error(message.toStdString()), m_message(message), m_gdscode(gdscode),
      m_sqlcode(sqlcode)
{
    if (gdscode)
        m_codes.push_back(gdscode);
}

bool DbError::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

DbError DbError::fromStatus(const intptr_t *status, const QString &context)
{
    const ISC_STATUS *sv = reinterpret_cast<const ISC_STATUS *>(status);
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *cursor = sv;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    QString text = parts.join(QLatin1Char('\n'));
    if (!context.isEmpty() && text.isEmpty())
        text = context;
    const long code = sv[0] == isc_arg_gds ? long(sv[1]) : 0;
    DbError error(text, code, int(isc_sqlcode(sv)));
    // Collect every gds code of the vector: a PSQL exception or a constraint can be
    // wrapped by the code of the statement that failed.
    error.m_codes.clear();
    for (const ISC_STATUS *p = sv; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        if (arg == isc_arg_gds)
            error.m_codes.push_back(long(*p));
        p += arg == isc_arg_cstring ? 2 : 1;
    }
    return error;
}

} // namespace db
