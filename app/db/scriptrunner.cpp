/*
 * Applies numbered SQL scripts to a Firebird database and records each one in a version table.
 * splitScript cuts a script into statements, splitParts sorts them into object definitions and
 * data statements, and runUnit runs a group through executeImmediate in one transaction,
 * optionally writing the version row before the commit. applyScripts ties these together: it
 * creates the version table when it is absent, reads the highest finished version, then runs every
 * newer file from scriptFiles in ascending version order. A script with both kinds of statement
 * runs as two committed units, and a version row with NULL APLICADO marks that the first unit
 * finished.
 */
#include "db/scriptrunner.h"

#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <ibase.h>

namespace db {

// Scans one character at a time. Quoted runs are copied whole, so a terminator inside quotes does
// not split a statement. Line comments are dropped, and each block comment becomes one space.
// Example: "SET TERM ^ ;" ends at ";" and is not kept; after it, "a;b^" gives the single statement
// "a;b".
QStringList splitScript(const QString &script) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    // Trims the pending text and either adopts it as the new terminator, when it is a SET TERM
    // line, or keeps it as a statement. Empty pieces, such as the gap in ";;", are dropped.
    auto flush = [&]() {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty())
            return;
        const auto m = setTerm.match(text);
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements << text;
    };
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && script[j] != c)
                ++j;
            // An unclosed quote runs to the end of the script.
            j = std::min(j + 1, n); // a doubled quote is two adjacent quoted runs
            current += script.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // The newline itself is not skipped; the next pass copies it, so the line break stays
            // in the statement.
            int j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int j = script.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            current += QLatin1Char(' ');
        } else if (script.mid(i, terminator.size()) == terminator) {
            i += int(terminator.size());
            flush();
        } else {
            current += c;
            ++i;
        }
    }
    // Text after the last terminator still becomes a statement.
    flush();
    return statements;
}

// Only names made of digits, an underscore and a ".sql" ending are taken; the leading number is
// the version, so "010_x.sql" is version 10. Sorting by number puts "10_a.sql" after "9_b.sql",
// although the name-ordered listing puts it first.
std::vector<ScriptFile> scriptFiles(const QString &folder) {
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)_.*\\.sql$"));
    std::vector<ScriptFile> files;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const auto m = numbered.match(name);
        if (m.hasMatch())
            files.push_back({m.captured(1).toInt(), folder + QLatin1Char('/') + name});
    }
    std::sort(files.begin(), files.end(),
              [](const ScriptFile &a, const ScriptFile &b) { return a.version < b.version; });
    return files;
}

// Runs one statement text without a prepared handle, in SQL dialect 3. On failure it throws a new
// error whose message has the statement appended, and it keeps the engine's gdscode and sqlcode.
static void executeImmediate(Connection &connection, Transaction &tr, const QString &sql) {
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    connection.countCall();
    if (isc_dsql_execute_immediate(status, connection.handle(), tr.handle(), 0, text.constData(), 3,
                                   nullptr)) {
        DbError error = DbError::fromStatus(status);
        throw DbError(error.message() + QStringLiteral("\n-- en la sentencia:\n") + sql,
                      error.gdscode(), error.sqlcode());
    }
}

// Used for the version table, so the table is committed before any later transaction reads it.
static void executeImmediate(Connection &connection, const QString &sql) {
    Transaction tr(connection);
    executeImmediate(connection, tr, sql);
    tr.commit();
}

namespace {

// A statement that reads or writes rows; anything else defines objects.
bool isDataStatement(const QString &statement) {
    // Only the first word is checked, so "EXECUTE BLOCK" and "EXECUTE PROCEDURE" both count as
    // data, and so does a "WITH" query.
    static const QRegularExpression data(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|SELECT|WITH|EXECUTE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return data.match(statement).hasMatch();
}

// The two units of a script. Firebird cannot use a table in the transaction that created it
// ("Table unknown"), so definitions commit first and the rows follow in a second transaction.
struct ScriptParts {
    QStringList definitions;
    QStringList data;
};

// Each group keeps script order, but the relative order between a definition and a data statement
// is not kept.
ScriptParts splitParts(const QString &script) {
    ScriptParts parts;
    for (const QString &statement : splitScript(script))
        (isDataStatement(statement) ? parts.data : parts.definitions) << statement;
    return parts;
}

// With no statements and nothing to record, no transaction is started. The record statement runs
// last in the same transaction, so the version row commits only together with the script's work.
void runUnit(Connection &connection, const QStringList &statements, const QString &recordSql = {},
             const Params &recordParams = {}) {
    if (statements.isEmpty() && recordSql.isEmpty())
        return;
    Transaction tr(connection);
    for (const QString &statement : statements)
        executeImmediate(connection, tr, statement);
    if (!recordSql.isEmpty())
        tr.execute(recordSql, recordParams);
    tr.commit();
}

} // namespace

void runInOneTransaction(Connection &connection, const QStringList &statements) {
    runUnit(connection, statements);
}

// The name is upper-cased because rdb$relations stores unquoted identifiers in upper case.
static bool tableExists(Connection &connection, const QString &table) {
    return connection
               .queryValue(QStringLiteral("select count(*) from rdb$relations "
                                          "where rdb$relation_name = :tabla"),
                           {{QStringLiteral("tabla"), table.toUpper()}})
               .toInt() > 0;
}

// A row without APLICADO marks a script whose definitions are committed and whose rows are not.
int schemaVersion(Connection &connection, const QString &versionTable) {
    if (!tableExists(connection, versionTable))
        return 0;
    return connection
        .queryValue(QStringLiteral("select max(version) from ") + versionTable +
                    QStringLiteral(" where aplicado is not null"))
        .toInt();
}

// True when the definitions unit of this version has committed and its data unit has not.
static bool definitionsDone(Connection &connection, const QString &versionTable, int version) {
    return connection
               .queryValue(QStringLiteral("select count(*) from ") + versionTable +
                               QStringLiteral(" where version = :v and aplicado is null"),
                           {{QStringLiteral("v"), version}})
               .toInt() > 0;
}

int applyScripts(Connection &connection, const QString &folder, const QString &versionTable,
                 const std::function<void()> &afterScript) {
    // The table is created and committed in its own transaction; the version queries below read it
    // in separate transactions.
    if (!tableExists(connection, versionTable))
        executeImmediate(connection, QStringLiteral("create table %1 (version integer not null "
                                                    "primary key, aplicado timestamp default "
                                                    "current_timestamp)")
                                         .arg(versionTable));
    // Half-done scripts have NULL APLICADO and are left out of the maximum, so they are run again.
    const int current = schemaVersion(connection, versionTable);
    int applied = 0;
    for (const ScriptFile &file : scriptFiles(folder)) {
        if (file.version <= current)
            continue;
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("No se pudo leer el archivo %1").arg(file.path));
        const ScriptParts parts = splitParts(QString::fromUtf8(f.readAll()));
        const Params version{{QStringLiteral("v"), file.version}};
        const QString done = QStringLiteral("update or insert into %1 (version, aplicado) values "
                                            "(:v, current_timestamp) matching (version)")
                                 .arg(versionTable);
        // A script with only one kind of statement runs as a single unit. An empty file also lands
        // here and still records its version.
        if (parts.data.isEmpty() || parts.definitions.isEmpty()) {
            runUnit(connection, parts.definitions + parts.data, done, version);
        } else {
            // On a re-run after failed rows, the committed definitions are skipped.
            if (!definitionsDone(connection, versionTable, file.version))
                runUnit(connection, parts.definitions,
                        QStringLiteral("insert into %1 (version, aplicado) values (:v, null)")
                            .arg(versionTable),
                        version);
            // "update or insert ... matching (version)" turns the half-done row into a stamped
            // one, or inserts a new row when none exists.
            runUnit(connection, parts.data, done, version);
        }
        // afterScript runs only after the script's last commit.
        ++applied;
        if (afterScript)
            afterScript();
    }
    return applied;
}

} // namespace db
