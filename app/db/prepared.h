#pragma once

// Internal to the Firebird layer: a prepared DSQL statement with its descriptors and buffers.

#include "db/statement.h"

#include <ibase.h>

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace db {

class PreparedStatement {
public:
    PreparedStatement(Connection &connection, Transaction &transaction, const QString &sql);
    ~PreparedStatement();

    QString key;            // cache key: the statement text as given
    quint64 generation = 0; // connection generation it was prepared in
    isc_stmt_handle handle = 0;
    int type = 0;           // isc_info_sql_stmt_*
    QStringList paramNames; // per placeholder, upper case
    std::vector<Column> columns;

    XSQLDA *in = nullptr;
    XSQLDA *out = nullptr;
    // Described parameter types, restored before each bind converts a value.
    std::vector<XSQLVAR> described;
    std::vector<QByteArray> inData;
    std::vector<short> inNull;
    std::vector<QByteArray> outData;
    std::vector<short> outNull;

    bool cacheable() const { return type != isc_info_sql_stmt_ddl; }

private:
    void describe(Transaction &transaction, const QByteArray &text, const QString &sql);
    void release();
};

} // namespace db
