#pragma once

#include "db/connection.h"
#include "db/rowpacket.h"
#include "db/value.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {

class Transaction;

struct Column {
    QString name;     // column or procedure output name (the base column, whatever the alias)
    QString alias;    // name the statement gives it; used for look-up
    QString relation; // table it comes from, when any
    Value::Type type = Value::Type::Null;
    int scale = 0;  // decimal places of scaled numbers
    int length = 0; // characters of text columns
    bool nullable = true;
};

// A statement with ":name" parameters bound by value, run in a transaction.
// Selects and selectable procedures are row sources (next()); EXECUTE PROCEDURE fills one row of
// named outputs at execute(). The prepared form comes from the connection's cache.
class Statement {
public:
    Statement(Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(const QString &name, const Value &value);
    Statement &bind(const Params &params);
    // Binds the placeholder at a position (0-based, in text order) without a search by name:
    // statements with hundreds of placeholders bind in linear time.
    Statement &bindAt(int position, const Value &value);
    bool hasParameter(const QString &name) const;
    QStringList parameterNames() const;

    void execute();
    // Runs a statement that yields at most one row (a block with one SUSPEND) and takes that
    // row in the same call: one round trip where execute() and next() take two. False when it
    // yielded no row.
    bool executeSingleton();
    // Moves to the next row; false at the end. After EXECUTE PROCEDURE the outputs are the
    // current row at once and next() is not needed.
    bool next();
    // Moves to the next row and encodes it into `out` (see rowpacket.h) without building its
    // values; false at the end.
    bool nextPacket(packet::Buffer &out);
    // Closes an open cursor early.
    void close();

    int columnCount() const;
    const Column &column(int index) const;
    int indexOf(const QString &name) const; // -1 when absent
    const Value &value(int index) const;
    const Value &value(const QString &name) const; // throws DbError when absent
    std::vector<Value> row() const { return m_row; }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int rowsAffected();
    bool isSelect() const;

private:
    // Binds every input; false for a query with a value its parameter cannot hold (it yields
    // no row), throws DbError naming the parameter for any other statement.
    bool bindInputs();
    // One row into the output area; false (and the cursor closed) at the end.
    bool fetchNext();
    void fetchRow();
    Transaction &m_transaction;
    std::unique_ptr<PreparedStatement> m_prepared;
    std::vector<Value> m_bound;
    std::vector<bool> m_isBound;
    std::vector<Value> m_row;
    bool m_cursorOpen = false;
    bool m_firstFetch = true;
};

// Splits ":name" parameters out of statement text, outside quotes and comments. Returns the
// text with "?" in their place and the name of each placeholder in order (upper case).
struct ParsedSql {
    QString text;
    QStringList names;
};
ParsedSql parseNamedParameters(const QString &sql);

} // namespace db
