/*
 * Runs db::Connection, db::Transaction and db::Statement against the company database that
 * FirebirdTest attaches, where SetUp adds the table prueba with one column of each type tested.
 * The tests write through bound parameters and read back, checking exact decimals, timestamps that
 * keep their wall time, rollback when a commit is never reached, and the gdscode, sqlcode and
 * message that DbError carries. They count engine calls through engineCalls() to show how the
 * connection's statement cache reuses and drops prepared statements. Others cover values too wide
 * for a parameter, lock time-outs between two attachments, a refused detach and a killed client
 * process.
 */
#include "db/connection.h"
#include "db/dates.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QProcess>

#include <gtest/gtest.h>

using db::Transaction;
using db::Value;

namespace {

class FirebirdTest : public DatabaseTest {
protected:
    // Stops when the base setup failed, so nothing is attached or created without a database.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(cn);
        cn.execute(q("create table prueba (id integer not null primary key, monto decimal(15,2), "
                     "texto varchar(80), corto smallint, grande bigint, letra char(3), "
                     "fecha date, momento timestamp, notas blob sub_type text)"));
    }

    // The table name is concatenated into the SQL, so it takes only names the tests spell out.
    int count(const QString &table) {
        return cn.queryValue(q("select count(*) from ") + table).toInt();
    }

    db::Connection cn;
};

TEST_F(FirebirdTest, DecimalsTravelExactly) {
    // The value fills all fifteen digits of DECIMAL(15,2).
    const Currency big = *Currency::parse(q("1234567890123.45"));
    cn.execute(q("insert into prueba (id, monto) values (1, :m)"), {{q("m"), big}});
    const Value back = cn.queryValue(q("select monto from prueba where id = 1"));
    // The column comes back as a Decimal value, and its text keeps both decimals.
    EXPECT_EQ(back.type(), Value::Type::Decimal);
    EXPECT_EQ(back.toCurrency(), big);
    EXPECT_EQ(back.toString(), q("1234567890123.45"));

    // Ten thousand lines of 0.10 sum to exactly 1,000.00 on the server, and 0.10 + 0.20 is 0.30.
    Transaction tr(cn);
    {
        // One statement is prepared and then rebound and executed 10,000 times, for ids 2 through
        // 10001.
        db::Statement ins(tr, q("insert into prueba (id, monto) values (:id, :m)"));
        for (int i = 2; i <= 10001; ++i) {
            ins.bind(q("id"), i).bind(q("m"), *Currency::parse(q("0.10")));
            ins.execute();
        }
    }
    // Row 2 becomes 0.30, so rows 3 to 10001 are 9,999 rows of 0.10 whose sum is 999.90, checked
    // below as 999 plus 0.90.
    tr.execute(q("update prueba set monto = monto + :m where id = 2"),
               {{q("m"), *Currency::parse(q("0.20"))}});
    tr.commit();
    EXPECT_EQ(cn.queryValue(q("select sum(monto) from prueba where id > 2")).toCurrency(),
              Currency::fromUnits(999) + *Currency::parse(q("0.90")));
    EXPECT_EQ(cn.queryValue(q("select monto from prueba where id = 2")).toCurrency(),
              *Currency::parse(q("0.30")));
}

TEST_F(FirebirdTest, EveryColumnTypeRoundTrips) {
    const QDate date(2026, 2, 28);
    const QDateTime moment(QDate(1999, 12, 31), QTime(23, 59, 58, 125));
    // Twenty thousand characters go to the blob text column, well beyond any of the varchar
    // columns.
    const QString longText = QString(20000, QChar(u'ñ'));
    // The quotes, semicolons and comment marks in texto travel as a bound value and come back
    // unchanged.
    cn.execute(
        q("insert into prueba (id, monto, texto, corto, grande, letra, fecha, momento, notas) "
          "values (:id, :monto, :texto, :corto, :grande, :letra, :fecha, :momento, :notas)"),
        {{q("id"), 7},
         {q("monto"), *Currency::parse(q("-0.05"))},
         {q("texto"), q("O'Brien; DROP TABLE prueba; -- COMPAÑÍA \"x\"")},
         {q("corto"), -32768},
         {q("grande"), int64_t(9007199254740993)},
         {q("letra"), q("é")},
         {q("fecha"), date},
         {q("momento"), moment},
         {q("notas"), longText}});
    Transaction tr(cn, Transaction::Mode::ReadOnly);
    db::Statement st(tr, q("select * from prueba where id = :id"));
    // The SQL names the parameter :id but it is bound as "ID", so parameter names match whatever
    // their case.
    st.bind(q("ID"), 7).execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(q("monto")).toCurrency(), *Currency::parse(q("-0.05")));
    EXPECT_EQ(st.value(q("texto")).toString(), q("O'Brien; DROP TABLE prueba; -- COMPAÑÍA \"x\""));
    EXPECT_EQ(st.value(q("corto")).toInt(), -32768);
    EXPECT_EQ(st.value(q("grande")).toInt64(), int64_t(9007199254740993));
    // CHAR(3) pads the single letter with two blanks.
    EXPECT_EQ(st.value(q("letra")).toString(), q("é  ")); // CHAR keeps its declared width
    EXPECT_EQ(st.value(q("fecha")).toDate(), date);
    // A timestamp has no zone: its date and time come back as they were written.
    const QDateTime read = st.value(q("momento")).toDateTime();
    EXPECT_EQ(read.date(), moment.date());
    EXPECT_EQ(read.time(), moment.time());
    EXPECT_EQ(st.value(q("notas")).toString(), longText);
    // Column metadata gives the declared length of varchar(80) and the scale of decimal(15,2).
    EXPECT_EQ(st.column(st.indexOf(q("texto"))).length, 80);
    EXPECT_EQ(st.column(st.indexOf(q("monto"))).scale, 2);
    EXPECT_FALSE(st.next());
    EXPECT_EQ(count(q("prueba")), 1);

    // NULL both ways, and an unbound parameter travels as NULL.
    cn.execute(q("insert into prueba (id, texto, fecha) values (:id, :t, :f)"),
               {{q("id"), 8}, {q("t"), Value()}});
    // Row 8 is written after tr started and this read in tr still expects to find it, with fecha
    // unbound and monto never named, so all three columns are NULL.
    db::Statement nulls(tr, q("select texto, fecha, monto from prueba where id = 8"));
    nulls.execute();
    ASSERT_TRUE(nulls.next());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(nulls.value(i).isNull()) << i;
}

TEST_F(FirebirdTest, TimestampsAreNotMovedByTheLocalTimeZone) {
    // Half past midnight of 1992-05-03 does not exist in Bogota (daylight saving began), and
    // the suite runs with TZ=America/Bogota; the database holds it all the same.
    cn.execute(q("insert into prueba (id, momento) values (1, timestamp '1992-05-03 00:30:00')"));
    // The value read is the wall time as stored, and toText shows it even though that hour does
    // not exist in the suite's zone.
    const QDateTime leido =
        cn.queryValue(q("select momento from prueba where id = 1")).toDateTime();
    EXPECT_EQ(dates::toText(leido), q("1992/05/03 00:30:00"));
    // Writing the value read back and casting it to text shows it was not moved by an hour.
    cn.execute(q("update prueba set momento = :m where id = 1"), {{q("m"), leido}});
    const QString guardado =
        cn.queryValue(q("select cast(momento as varchar(30)) from prueba where id = 1")).toString();
    EXPECT_EQ(guardado, q("1992-05-03 00:30:00.0000"));
}

TEST_F(FirebirdTest, FailureOnLastStatementLeavesNothingWritten) {
    // The third insert repeats id 1 and throws before commit; the count of zero shows the first
    // two inserts were not kept either.
    EXPECT_THROW(
        {
            Transaction tr(cn);
            tr.execute(q("insert into prueba (id, texto) values (1, 'uno')"));
            tr.execute(q("insert into prueba (id, texto) values (2, 'dos')"));
            tr.execute(q("insert into prueba (id, texto) values (1, 'repetido')"));
            tr.commit();
        },
        db::DbError);
    EXPECT_EQ(count(q("prueba")), 0);
}

TEST_F(FirebirdTest, ServerErrorsCarryCodesAndText) {
    cn.execute(q("insert into prueba (id) values (1)"));
    try {
        cn.execute(q("insert into prueba (id) values (1)"));
        FAIL() << "duplicate key accepted";
    } catch (const db::DbError &e) {
        // A duplicate key gives its gds code and sqlcode -803, and the message names the table in
        // upper case.
        EXPECT_EQ(e.gdscode(), db::gds::unique_key_violation);
        EXPECT_EQ(e.sqlcode(), -803);
        EXPECT_TRUE(e.message().contains(q("PRUEBA"))) << e.message().toStdString();
    }

    // A user exception's text, accents included, reaches the message together with the procedure
    // name.
    cn.execute(q("create exception e_caja 'La caja no tiene efectivo: revise la compañía'"));
    cn.execute(q("create procedure falla (monto decimal(15,2)) as begin "
                 "if (monto > 0) then exception e_caja; end"));
    // With 0 the condition is false, so the procedure returns without raising.
    cn.execute(q("execute procedure falla(0)"));
    try {
        cn.execute(q("execute procedure falla(:m)"), {{q("m"), Currency::fromUnits(5)}});
        FAIL() << "exception not raised";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.gdscode(), db::gds::exception);
        EXPECT_TRUE(e.message().contains(q("La caja no tiene efectivo: revise la compañía")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(q("FALLA"))) << e.message().toStdString();
    }

    try {
        cn.execute(q("select * from no_existe"));
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_NE(e.gdscode(), 0);
        // An unknown table gives sqlcode -204.
        EXPECT_EQ(e.sqlcode(), -204);
    }
}

TEST_F(FirebirdTest, ProceduresGiveNamedOutputsAndRows) {
    Transaction tr(cn);
    // An executed procedure's outputs are read by name with no next(); running the same statement
    // again gives the next id.
    db::Statement id(tr, q("execute procedure cambie_id_recicaja"));
    id.execute();
    const int first = id.value(q("ID")).toInt();
    id.execute();
    EXPECT_EQ(id.value(q("ID")).toInt(), first + 1);
    tr.commit();

    // A selectable procedure yields one row per suspend: 2.5, 5.00 and 7.5 for n = 3, summing to
    // 15.
    cn.execute(
        q("create procedure serie (n integer) returns (i integer, doble decimal(15,2)) as "
          "begin i = 1; while (i <= n) do begin doble = i * 2.5; suspend; i = i + 1; end end"));
    Transaction rt(cn, Transaction::Mode::ReadOnly);
    db::Statement rows(rt, q("select * from serie(:n)"));
    rows.bind(q("n"), 3).execute();
    Currency total;
    int n = 0;
    while (rows.next()) {
        total += rows.value(q("doble")).toCurrency();
        ++n;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(total, Currency::fromUnits(15));
}

TEST_F(FirebirdTest, PreparedStatementsAreReusedAcrossTransactions) {
    const QString sql = q("select count(*) from tipo_documento where tido_cod = :c");
    // The first look-up prepares and caches the text, so the second costs only the four calls
    // counted below.
    cn.queryValue(sql, {{q("c"), 61}});
    const quint64 before = cn.engineCalls();
    EXPECT_EQ(cn.queryValue(sql, {{q("c"), 61}}).toInt(), 1);
    // start, execute, first fetch, commit: no second prepare.
    EXPECT_EQ(cn.engineCalls() - before, 4u);

    // Two cursors over the same text at once get two handles.
    Transaction tr(cn, Transaction::Mode::ReadOnly);
    // Both statements have the same text but separate cursors: after a moves to 62, b still stands
    // on 61.
    db::Statement a(tr,
                    q("select tido_cod from tipo_documento where tido_cod in (61, 62) order by 1"));
    db::Statement b(tr,
                    q("select tido_cod from tipo_documento where tido_cod in (61, 62) order by 1"));
    a.execute();
    b.execute();
    ASSERT_TRUE(a.next());
    ASSERT_TRUE(b.next());
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toInt(), 62);
    EXPECT_EQ(b.value(0).toInt(), 61);
}

TEST_F(FirebirdTest, StatementCacheDropsTheLeastRecentlyUsed) {
    cn.setStatementCacheLimit(2);
    const QString a = q("select count(*) from prueba where id = :v");
    const QString b = q("select count(*) from prueba where corto = :v");
    const QString c = q("select count(*) from prueba where grande = :v");
    // Calls into the engine of one look-up: start, execute, first fetch, commit, plus a prepare
    // when the text is not in the cache.
    auto calls = [&](const QString &sql) {
        const quint64 before = cn.engineCalls();
        cn.queryValue(sql, {{q("v"), 1}});
        return cn.engineCalls() - before;
    };
    // Trace with limit 2: a and b each prepare (5); a then hits (4) and becomes the newest; c
    // prepares and drops b; a hits again; b prepares anew. With limit 0 the cache empties and
    // every look-up prepares.
    EXPECT_EQ(calls(a), 5u);
    EXPECT_EQ(calls(b), 5u);
    EXPECT_EQ(calls(a), 4u); // a is now the most recent
    EXPECT_EQ(calls(c), 5u); // b goes
    EXPECT_EQ(cn.cachedStatements(), 2);
    EXPECT_EQ(calls(a), 4u);
    EXPECT_EQ(calls(b), 5u);
    cn.setStatementCacheLimit(0);
    EXPECT_EQ(cn.cachedStatements(), 0);
    EXPECT_EQ(calls(a), 5u);
}

// Values a parameter cannot hold: a query matches nothing (a look-up of an unknown code), any
// other statement fails naming the parameter before anything is sent.
TEST_F(FirebirdTest, ValuesThatDoNotFitTheirParameter) {
    // The one row matched by the queries below: letra 'ABC', corto 5.
    cn.execute(q("insert into prueba (id, letra, corto) values (1, 'ABC', 5)"));
    struct Case {
        const char *sql;
        Value value;
        bool row;
    } queries[] = {
        {"select id from prueba where letra = :v", Value(q("ABC")), true},
        {"select id from prueba where letra = :v", Value(q("ABC     ")), true}, // blanks drop
        {"select id from prueba where letra = :v", Value(q("ABCD")), false},
        {"select id from prueba where texto like :v", Value(QString(90, QLatin1Char('x'))), false},
        {"select id from prueba where corto = :v", Value(int64_t(5)), true},
        {"select id from prueba where corto = :v", Value(int64_t(70000)), false},
        {"select id from prueba where id = :v", Value(int64_t(1) << 40), false},
        // Codes typed as text for an integer column.
        {"select id from prueba where corto = :v", Value(q(" 5 ")), true},
        {"select id from prueba where corto = :v", Value(q("70000")), false},
        {"select id from prueba where id = :v", Value(q("99999999999999999999999")), false},
    };
    // A value that cannot fit its parameter makes a query find no row rather than throw: a fourth
    // letter for CHAR(3), 90 characters for varchar(80), 70000 for a smallint, 1 << 40 for an
    // integer id, or such numbers typed as text.
    for (const Case &c : queries) {
        SCOPED_TRACE(c.sql + (q(" ") + c.value.toString()).toStdString());
        Transaction tr(cn, Transaction::Mode::ReadOnly);
        // Each case has its own read-only transaction, so a failure in one leaves the others
        // untouched.
        db::Statement st(tr, q(c.sql));
        st.bind(q("v"), c.value);
        st.execute();
        EXPECT_EQ(st.next(), c.row);
    }

    struct Write {
        const char *sql;
        Value value;
        long code;
    } writes[] = {
        {"insert into prueba (id, letra) values (2, :letra)", Value(q("ABCD")),
         db::gds::string_truncation},
        {"insert into prueba (id, letra) values (2, :letra)", Value(q("ñáéí")),
         db::gds::string_truncation},
        {"insert into prueba (id, corto) values (2, :corto)", Value(int64_t(-40000)),
         db::gds::numeric_out_of_range},
        // A block is a row source too, but it writes: never skipped.
        {"execute block (letra char(3) = :letra) returns (n integer) as begin "
         "insert into prueba (id, letra) values (2, :letra); n = 1; suspend; end",
         Value(q("ABCD")), db::gds::string_truncation},
    };
    // A write with a value that does not fit throws a DbError that carries the truncation or range
    // code, counts as a value error and names the parameter.
    for (const Write &w : writes) {
        SCOPED_TRACE(w.sql);
        Transaction tr(cn);
        db::Statement st(tr, q(w.sql));
        // Each write has a single parameter, so the first name is the one bound and expected in
        // the error.
        const QString name = st.parameterNames().front();
        st.bind(name, w.value);
        try {
            // executeSingleton is used because the block returns one row while it writes.
            st.executeSingleton();
            ADD_FAILURE() << "no error";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.hasCode(w.code)) << e.message().toStdString();
            EXPECT_TRUE(e.isValueError());
            EXPECT_EQ(e.parameter(), name);
        }
    }
    // Characters count, not bytes: three accented letters fit a CHAR(3).
    cn.execute(q("insert into prueba (id, letra) values (2, :letra)"), {{q("letra"), q("ñáé")}});
    // Three accented letters fit CHAR(3) though "ñáéí" above is refused: the width counts
    // characters.
    EXPECT_EQ(cn.queryValue(q("select letra from prueba where id = 2")).toString(), q("ñáé"));
    EXPECT_EQ(count(q("prueba")), 2);
}

TEST_F(FirebirdTest, LockWaitsEndAfterTheTimeOut) {
    cn.execute(q("insert into prueba (id, texto) values (1, 'uno')"));
    db::Connection otro;
    attachCompany(otro);
    Transaction retiene(otro);
    // Setting texto to itself still takes the row lock, which retiene holds until its commit.
    retiene.execute(q("update prueba set texto = texto where id = 1"));

    // With a lock time-out set, the conflicting update gives up and throws a lock conflict instead
    // of waiting for retiene.
    cn.setLockTimeout(1);
    {
        Transaction tr(cn);
        try {
            tr.execute(q("update prueba set texto = 'dos' where id = 1"));
            ADD_FAILURE() << "the update did not wait for the lock";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
            EXPECT_FALSE(e.isConnectionLost());
        }
    }
    // Reads never wait for the writer.
    EXPECT_EQ(cn.queryValue(q("select texto from prueba where id = 1")).toString(), q("uno"));
    // Once retiene commits, the lock is gone and the same update goes through.
    retiene.commit();
    cn.execute(q("update prueba set texto = 'dos' where id = 1"));
    EXPECT_EQ(cn.queryValue(q("select texto from prueba where id = 1")).toString(), q("dos"));
}

TEST_F(FirebirdTest, FailedDetachKeepsTheHandleForARetry) {
    {
        Transaction tr(cn);
        try {
            // Detaching with tr open throws, yet the connection is not reported lost and stays
            // attached.
            cn.detach();
            ADD_FAILURE() << "detached with a transaction open";
        } catch (const db::DbError &e) {
            EXPECT_FALSE(e.isConnectionLost()) << e.message().toStdString();
        }
        EXPECT_TRUE(cn.isAttached());
    }
    // After tr leaves its scope the detach succeeds, and attaching again finds prueba still there
    // with no rows.
    cn.detach();
    EXPECT_FALSE(cn.isAttached());
    attachCompany(cn);
    EXPECT_EQ(count(q("prueba")), 0);
}

TEST_F(FirebirdTest, KilledClientLeavesNoRowBehind) {
    cn.execute(
        q("create table prueba_kill (id integer not null primary key, monto decimal(15,2))"));
    // The embedded engine opens a file from one process at a time.
    cn.detach();

    QProcess child;
    // The helper gets the database path, the admin user and password, and 500.
    child.start(q(KILL_HELPER), {companyDatabase(), TestTarget::adminUser(),
                                 TestTarget::adminPassword(), q("500")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().toStdString();
    // The kill comes only after the helper reports "ready" on its standard output.
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("ready"));
    child.kill();
    ASSERT_TRUE(child.waitForFinished());

    attachCompany(cn);
    // After the kill the table is empty, and the insert below succeeds without a lock conflict.
    EXPECT_EQ(count(q("prueba_kill")), 0);
    cn.execute(q("insert into prueba_kill (id) values (1)")); // no lock left behind
    EXPECT_EQ(count(q("prueba_kill")), 1);
}

} // namespace
