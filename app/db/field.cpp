/*
 * Implements a dataset column's reads and writes by delegating to its ClientDataSet. The current
 * value comes from the dataset by field index. A given record yields its pending edit values when
 * it has an edit, otherwise the value decoded from the record's packet at the field's statement
 * column. parse turns user text into a typed Value or throws DataSetError naming the field.
 */
#include "db/field.h"

#include "db/clientdataset.h"
#include "db/dates.h"

namespace db {

Field::Field(ClientDataSet &dataSet, int index, const QString &name, Value::Type type)
    : m_dataSet(dataSet), m_index(index), m_name(name), m_type(type) {}

Value Field::value() const {
    return m_dataSet.currentValue(m_index);
}

Value Field::of(const Record &record) const {
    // Edit values are held by field index, so an index past the edit's end gives null rather than
    // falling back to the original.
    if (record.edit)
        return m_index < int(record.edit->values.size()) ? record.edit->values[m_index] : Value();
    return originalOf(record);
}

Value Field::originalOf(const Record &record) const {
    // Client-only fields keep column -1 and therefore never have an original value.
    return m_column >= 0 ? packet::read(record.packet, m_column) : Value();
}

QString Field::displayText() const {
    const Value v = value();
    if (v.isNull())
        return {};
    if (m_type == Value::Type::Decimal && !displayFormat.isEmpty())
        return v.toCurrency().format(displayFormat);
    return v.toString();
}

void Field::setValue(const Value &value) {
    m_dataSet.setCurrentValue(*this, value);
}

Value Field::parse(const QString &text) const {
    const QString trimmed = text.trimmed();
    // Text keeps the untrimmed input so its spaces survive; every other type works on the trimmed
    // text, and blank text means null.
    if (m_type == Value::Type::Text)
        return Value(text);
    if (trimmed.isEmpty())
        return {};
    auto invalid = [&]() {
        return DataSetError(
            DataSetError::Kind::InvalidValue,
            QStringLiteral("'%1' no es un valor válido para el campo %2").arg(text, label()),
            {m_name}, &m_dataSet);
    };
    switch (m_type) {
    case Value::Type::Decimal: {
        // Rounded once, to the column's scale (a client-only amount keeps four decimals).
        const auto amount = Currency::parse(trimmed, scale > 0 ? scale : 4);
        if (!amount)
            throw invalid();
        // With scale 0, "1.23456" is parsed to four decimals and the value is then tagged with
        // two; with scale 3 both steps use three.
        return Value(*amount).withDecimals(scale > 0 ? scale : 2);
    }
    case Value::Type::Integer: {
        bool ok = false;
        const qlonglong v = trimmed.toLongLong(&ok);
        if (!ok)
            throw invalid();
        return Value(int64_t(v));
    }
    case Value::Type::Date: {
        const QDate d = dates::fromUserText(trimmed);
        if (!d.isValid())
            throw invalid();
        return Value(d);
    }
    default:
        // Any other type is built from the text, and any exception becomes the same InvalidValue
        // error.
        try {
            return Value(trimmed);
        } catch (...) {
            throw invalid();
        }
    }
}

} // namespace db
