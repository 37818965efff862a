#include "db/scriptrunner.h"

#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <ibase.h>

namespace db {

QStringList splitScript(const QString &script)
{
    static const QRegularExpression setTerm(
        QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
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
            j = std::min(j + 1, n); // a doubled quote is two adjacent quoted runs
            current += script.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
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
    flush();
    return statements;
}

std::vector<ScriptFile> scriptFiles(const QString &folder)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)_.*\\.sql$"));
    std::vector<ScriptFile> files;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files,
                                                     QDir::Name);
    for (const QString &name : names) {
        const auto m = numbered.match(name);
        if (m.hasMatch())
            files.push_back({m.captured(1).toInt(), folder + QLatin1Char('/') + name});
    }
    std::sort(files.begin(), files.end(),
              [](const ScriptFile &a, const ScriptFile &b) { return a.version < b.version; });
    return files;
}

static void executeImmediate(Connection &connection, const QString &sql)
{
    Transaction tr(connection);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    connection.countCall();
    if (isc_dsql_execute_immediate(status, connection.handle(), tr.handle(), 0, text.constData(),
                                   3, nullptr)) {
        DbError error = DbError::fromStatus(status);
        throw DbError(error.message() + QStringLiteral("\n-- en la sentencia:\n") + sql,
                      error.gdscode(), error.sqlcode());
    }
    tr.commit();
}

void runScript(Connection &connection, const QString &script)
{
    for (const QString &statement : splitScript(script))
        executeImmediate(connection, statement);
}

static bool tableExists(Connection &connection, const QString &table)
{
    return connection
               .queryValue(QStringLiteral("select count(*) from rdb$relations "
                                          "where rdb$relation_name = :tabla"),
                           {{QStringLiteral("tabla"), table.toUpper()}})
               .toInt() > 0;
}

int schemaVersion(Connection &connection, const QString &versionTable)
{
    if (!tableExists(connection, versionTable))
        return 0;
    return connection.queryValue(QStringLiteral("select max(version) from ") + versionTable).toInt();
}

int applyScripts(Connection &connection, const QString &folder, const QString &versionTable)
{
    if (!tableExists(connection, versionTable))
        executeImmediate(connection, QStringLiteral("create table %1 (version integer not null "
                                                    "primary key, aplicado timestamp default "
                                                    "current_timestamp)")
                                         .arg(versionTable));
    int current = schemaVersion(connection, versionTable);
    int applied = 0;
    for (const ScriptFile &file : scriptFiles(folder)) {
        if (file.version <= current)
            continue;
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("No se pudo leer el archivo %1").arg(file.path));
        runScript(connection, QString::fromUtf8(f.readAll()));
        connection.execute(QStringLiteral("insert into %1 (version) values (:v)").arg(versionTable),
                           {{QStringLiteral("v"), file.version}});
        current = file.version;
        ++applied;
    }
    return applied;
}

void grantToPublic(Connection &connection)
{
    QStringList grants;
    {
        Transaction tr(connection, Transaction::Mode::ReadOnly);
        auto collect = [&](const QString &sql, const QString &pattern) {
            Statement st(tr, sql);
            st.execute();
            while (st.next()) {
                QString name = st.value(0).toString().trimmed();
                name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                grants << pattern.arg(QLatin1Char('"') + name + QLatin1Char('"'));
            }
        };
        collect(QStringLiteral("select rdb$relation_name from rdb$relations "
                               "where coalesce(rdb$system_flag, 0) = 0"),
                QStringLiteral("grant all on %1 to public"));
        collect(QStringLiteral("select rdb$procedure_name from rdb$procedures "
                               "where coalesce(rdb$system_flag, 0) = 0"),
                QStringLiteral("grant execute on procedure %1 to public"));
        collect(QStringLiteral("select rdb$generator_name from rdb$generators "
                               "where coalesce(rdb$system_flag, 0) = 0"),
                QStringLiteral("grant usage on generator %1 to public"));
        collect(QStringLiteral("select rdb$exception_name from rdb$exceptions "
                               "where coalesce(rdb$system_flag, 0) = 0"),
                QStringLiteral("grant usage on exception %1 to public"));
        tr.commit();
    }
    for (const QString &grant : grants)
        executeImmediate(connection, grant);
}

} // namespace db
