#pragma once

#include "db/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <variant>

namespace db {

// One column or parameter value as it travels between the program and Firebird.
// Scaled numbers (NUMERIC, DECIMAL) are exact Currency values, never double.
class Value {
public:
    enum class Type { Null, Integer, Decimal, Double, Text, Date, Time, Timestamp, Bytes };

    Value() = default;
    Value(int v) : m_data(int64_t(v)) {}
    Value(int64_t v) : m_data(v) {}
    Value(Currency v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(const QString &v) : m_data(v) {}
    Value(const char *v) : m_data(QString::fromUtf8(v)) {}
    Value(const QDate &v);
    Value(const QTime &v);
    Value(const QDateTime &v);
    Value(const QByteArray &v) : m_data(v) {}

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions are lenient the way a grid expects: NULL gives 0, empty text or an invalid
    // date; text that does not hold the requested type throws DbError.
    int64_t toInt64() const;
    int toInt() const { return int(toInt64()); }
    Currency toCurrency() const;
    double toDouble() const;
    QString toString() const; // dates as "yyyy/mm/dd", decimals with "." and their scale
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;
    QByteArray toBytes() const;

    // Decimal places a Decimal value shows (the column's scale); 2 unless set.
    int decimals() const { return m_decimals; }
    Value &withDecimals(int d) {
        m_decimals = d;
        return *this;
    }

    bool operator==(const Value &o) const { return m_data == o.m_data; }

private:
    std::variant<std::monostate, int64_t, Currency, double, QString, QDate, QTime, QDateTime,
                 QByteArray>
        m_data;
    int m_decimals = 2;
};

} // namespace db
