/*
 * Converts dates and timestamps to and from a fixed year-first text form that does not depend on
 * the locale. fromUserText tries fromText, then fromCompact, then a day-first form, and returns
 * the first valid date.
 */
#include "db/dates.h"

#include <QRegularExpression>

namespace dates {

QString toText(const QDate &date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

QDate fromText(const QString &text) {
    // [0-9], not \d: \d also matches non-ASCII digits.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})([/-])([0-9]{1,2})\\2([0-9]{1,2})")));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // QDate rejects dates that do not exist: "2023/2/30" matches the pattern but gives an invalid
    // date.
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

QDate fromUserText(const QString &text) {
    const QString limpio = text.trimmed();
    if (const QDate d = fromText(limpio); d.isValid())
        return d;
    if (const QDate d = fromCompact(limpio); d.isValid())
        return d;
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,2})([/-])([0-9]{1,2})\\2([0-9]{4})")));
    const QRegularExpressionMatch m = re.match(limpio);
    if (!m.hasMatch())
        return {};
    // Day-first captures are reordered: "05/03/2024" gives 5 March 2024.
    return QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
}

QDate fromCompact(const QString &digits) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
    if (!re.match(digits).hasMatch())
        return {};
    // "20240229" gives 29 February 2024; "20230229" gives an invalid date.
    return QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

QString toText(const QDateTime &timestamp) {
    return timestamp.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QDateTime timestamp(const QDate &date, const QTime &time) {
    // UTC has no gaps or overlaps, so the face value is kept exactly.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace dates
