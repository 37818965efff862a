#pragma once

#include "db/value.h"

#include <QString>

#include <functional>

namespace db {

class ClientDataSet;
struct Record;

// A column of a client dataset: its description and, through the dataset, the value of the
// current record. Setting a value from code runs the same path, and fires the same change event,
// as typing it in a bound widget or grid.
class Field {
public:
    Field(ClientDataSet &dataSet, int index, const QString &name, Value::Type type);

    QString name() const { return m_name; }
    int index() const { return m_index; }
    Value::Type type() const { return m_type; }
    ClientDataSet &dataSet() const { return m_dataSet; }

    int size = 0;          // characters of text fields
    int scale = 0;         // decimals of scaled numbers
    bool required = false; // must hold a value when the record is posted
    bool key = false;      // part of the key that identifies the row for updates
    bool readOnly = false;
    bool visible = true;
    bool calculated = false; // kept only in the client, never written to the database
    QString origin;          // table the column comes from; empty for client-only fields
    QString originColumn;    // its column in that table, which an alias may rename
    QString displayLabel;    // heading and name shown to users; the field name when empty
    QString displayFormat;   // picture for amounts, e.g. "#,###.00"
    // Runs after the value of the field changed, in the current record.
    std::function<void(Field &)> onChange;

    QString label() const { return displayLabel.isEmpty() ? m_name : displayLabel; }
    // The column a save writes: the base column, or the field's name when it has none.
    QString baseColumn() const { return originColumn.isEmpty() ? m_name : originColumn; }

    Value value() const;
    // The value of this field in a given record of its dataset (filters, sums), and the value
    // it had when read or last saved.
    Value of(const Record &record) const;
    Value originalOf(const Record &record) const;
    // Position among the statement's columns; -1 for client-only fields.
    int column() const { return m_column; }
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    int asInteger() const { return value().toInt(); }
    int64_t asInt64() const { return value().toInt64(); }
    Currency asCurrency() const { return value().toCurrency(); }
    QDate asDate() const { return value().toDate(); }
    // Text as a grid or edit shows it: amounts with the display format, dates "yyyy/mm/dd".
    QString displayText() const;

    // The dataset must be in edit or insert state.
    void setValue(const Value &value);
    void clear() { setValue(Value()); }

    // Converts user text to this field's type (amounts with the program's own parser, dates
    // "yyyy/mm/dd"); throws DataSetError when the text does not fit.
    Value parse(const QString &text) const;

private:
    friend class ClientDataSet;
    ClientDataSet &m_dataSet;
    int m_column = -1;
    int m_index;
    QString m_name;
    Value::Type m_type;
};

} // namespace db
