/*
 * Converts a Value between its stored alternative and the types callers ask for. type() is the
 * index of the variant's alternative, so each switch selects on what is held. Invalid dates and
 * times are never stored: the value stays Null. Most conversions throw DbError when text cannot be
 * read as the target, and return an empty result for types they do not handle.
 */
#include "db/value.h"

#include "db/dates.h"
#include "db/dberror.h"

namespace db {

Value::Value(const QDate &v) {
    // An invalid QDate leaves m_data as std::monostate, so the value reads back as Null, not as an
    // invalid date.
    if (v.isValid())
        m_data = v;
}

Value::Value(const QTime &v) {
    if (v.isValid())
        m_data = v;
}

// Timestamps carry no zone: the wall-clock date and time as given, kept and written as they
// are, so no local-time rule (a daylight-saving gap) ever moves them.
Value::Value(const QDateTime &v) {
    if (v.isValid())
        m_data = v.timeSpec() == Qt::UTC ? v : dates::timestamp(v.date(), v.time());
}

static DbError conversionError(const QString &text, const char *target) {
    return DbError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(target)));
}

int64_t Value::toInt64() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Integer:
        return std::get<int64_t>(m_data);
    case Type::Decimal:
        return std::get<Currency>(m_data).toScaled(0);
    case Type::Double:
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return int64_t(std::get<double>(m_data));
    case Type::Text: {
        // Text is trimmed first, so " 42 " gives 42, while "4.5" or "" fail to parse and throw.
        const QString text = std::get<QString>(m_data).trimmed();
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        if (!ok)
            throw conversionError(text, "integer");
        return v;
    }
    default:
        // Date, Time, Timestamp and Bytes land here and throw, quoting their text form.
        throw conversionError(toString(), "integer");
    }
}

Currency Value::toCurrency() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return Currency::fromUnits(std::get<int64_t>(m_data));
    case Type::Decimal:
        return std::get<Currency>(m_data);
    case Type::Text: {
        const auto parsed = Currency::parse(std::get<QString>(m_data));
        if (!parsed)
            throw conversionError(std::get<QString>(m_data), "amount");
        return *parsed;
    }
    // Double is not converted to Currency: it falls to this branch and throws, like dates and
    // bytes.
    default:
        throw conversionError(toString(), "amount");
    }
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Double:
        return std::get<double>(m_data);
    case Type::Integer:
        return double(std::get<int64_t>(m_data));
    case Type::Decimal:
        return std::get<Currency>(m_data).toDouble();
    case Type::Text: {
        bool ok = false;
        // Parsing uses the trimmed text, but the error quotes the text as stored.
        const double v = std::get<QString>(m_data).trimmed().toDouble(&ok);
        if (!ok)
            throw conversionError(std::get<QString>(m_data), "number");
        return v;
    }
    default:
        throw conversionError(toString(), "number");
    }
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(std::get<int64_t>(m_data));
    case Type::Decimal:
        // The decimals come from m_decimals (2 unless withDecimals set them), so the same amount
        // can print with different scales.
        return std::get<Currency>(m_data).toPlainString(m_decimals);
    case Type::Double:
        // Seventeen significant digits let the text read back to the same double: 0.1 prints as
        // 0.10000000000000001.
        return QString::number(std::get<double>(m_data), 'g', 17);
    case Type::Text:
        return std::get<QString>(m_data);
    case Type::Date:
        return dates::toText(std::get<QDate>(m_data));
    case Type::Time:
        return std::get<QTime>(m_data).toString(QStringLiteral("hh:mm:ss"));
    case Type::Timestamp:
        return dates::toText(std::get<QDateTime>(m_data));
    case Type::Bytes:
        return QString::fromUtf8(std::get<QByteArray>(m_data));
    }
    // Reached only if type() falls outside the enum.
    return {};
}

QDate Value::toDate() const {
    switch (type()) {
    case Type::Date:
        return std::get<QDate>(m_data);
    case Type::Timestamp:
        return std::get<QDateTime>(m_data).date();
    case Type::Text:
        // Only text is parsed as a date; numbers and Null give an invalid QDate rather than
        // throwing.
        return dates::fromText(std::get<QString>(m_data).trimmed());
    default:
        return {};
    }
}

QDateTime Value::toDateTime() const {
    switch (type()) {
    case Type::Timestamp:
        return std::get<QDateTime>(m_data);
    case Type::Date:
        // A Date becomes midnight UTC, matching the UTC timestamps the QDateTime constructor keeps
        // unchanged.
        return std::get<QDate>(m_data).startOfDay(Qt::UTC);
    default:
        return {};
    }
}

QTime Value::toTime() const {
    switch (type()) {
    case Type::Time:
        return std::get<QTime>(m_data);
    case Type::Timestamp:
        return std::get<QDateTime>(m_data).time();
    default:
        return {};
    }
}

QByteArray Value::toBytes() const {
    if (type() == Type::Bytes)
        return std::get<QByteArray>(m_data);
    // Every other type goes through toString(), so Null gives an empty array and a date gives its
    // "yyyy/mm/dd" text in UTF-8.
    return toString().toUtf8();
}

} // namespace db
