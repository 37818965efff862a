#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as text are always "yyyy/mm/dd", whatever the system locale.
namespace dates {
QString toText(const QDate &date);
// Accepts "yyyy/mm/dd" (also "yyyy-mm-dd", one separator throughout; month and day may have one
// digit; surrounding spaces ignored); anything else, or a day that does not exist, gives an
// invalid date.
QDate fromText(const QString &text);
// A date as users type it: what fromText reads, the eight digits "yyyymmdd", or "dd/mm/yyyy"
// (also with "-"); invalid otherwise.
QDate fromUserText(const QString &text);
// The eight-digit form "yyyymmdd" of configuration values; invalid date when malformed.
QDate fromCompact(const QString &digits);
QString toText(const QDateTime &timestamp); // "yyyy/mm/dd hh:mm:ss"
// A timestamp without zone, as the database keeps it: the date and time as they are, never
// shifted by the local time zone (a wall time that a daylight-saving change skips stays).
QDateTime timestamp(const QDate &date, const QTime &time);
} // namespace dates
