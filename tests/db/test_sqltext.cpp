/*
 * Tests the SQL text helpers. parseNamedParameters turns each :name placeholder into ? and returns
 * the names, upper-cased, in order. splitScript cuts a script into statements.
 */
#include "db/scriptrunner.h"
#include "db/statement.h"

#include <gtest/gtest.h>

TEST(NamedParameters, PlaceholdersOutsideQuotesAndComments) {
    struct Case {
        const char *sql;
        const char *text;
        QStringList names;
    };
    // The names are upper-cased and repeats are kept ({"A", "B", "A"}). Colons inside single or
    // double quotes, comments and the '10:30' literal are left as they are. In an execute block
    // only the :n of the parameter list becomes ?, while the :n in the body stays.
    const Case cases[] = {
        {"select * from cajas where caja_id = :id",
         "select * from cajas where caja_id = ?",
         {"ID"}},
        {"update t set a = :A, b = :b where k = :a",
         "update t set a = ?, b = ? where k = ?",
         {"A", "B", "A"}},
        {"select ':x', \":y\" from t where c = :caja_id",
         "select ':x', \":y\" from t where c = ?",
         {"CAJA_ID"}},
        {"select 'it''s :no' from t where c=:v", "select 'it''s :no' from t where c=?", {"V"}},
        {"select 1 -- :comentario\nfrom t where a = :a",
         "select 1 -- :comentario\nfrom t where a = ?",
         {"A"}},
        {"select /* :nada */ 1 from t", "select /* :nada */ 1 from t", {}},
        {"select cast('10:30' as time) from t", "select cast('10:30' as time) from t", {}},
        {"execute block (n integer = :n) as declare i integer = 0; begin i = :n; end",
         "execute block (n integer = ?) as declare i integer = 0; begin i = :n; end",
         {"N"}},
    };
    for (const Case &c : cases) {
        const db::ParsedSql parsed = db::parseNamedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

TEST(ScriptSplitting, TerminatorsQuotesAndComments) {
    // Semicolons in comments and quotes do not end a statement. SET TERM switches the terminator
    // to ^ and back without being a statement itself, which leaves four statements with their
    // terminators removed.
    const QString script = QStringLiteral("-- a comment; with a semicolon\n"
                                          "create table a (x varchar(10) default ';');\n"
                                          "/* block; comment */ insert into a values ('x;y');\n"
                                          "SET TERM ^ ;\n"
                                          "create procedure p returns (id integer) as\n"
                                          "begin\n  id = 1;\nend^\n"
                                          "SET TERM ; ^\n"
                                          "insert into a values ('it''s');\n");
    const QStringList statements = db::splitScript(script);
    ASSERT_EQ(statements.size(), 4) << statements.join(QStringLiteral("\n|\n")).toStdString();
    EXPECT_EQ(statements[0], QStringLiteral("create table a (x varchar(10) default ';')"));
    EXPECT_EQ(statements[1], QStringLiteral("insert into a values ('x;y')"));
    EXPECT_TRUE(statements[2].startsWith(QStringLiteral("create procedure p")));
    // The body keeps its inner semicolon because ^ was the terminator there.
    EXPECT_TRUE(statements[2].endsWith(QStringLiteral("id = 1;\nend")));
    EXPECT_EQ(statements[3], QStringLiteral("insert into a values ('it''s')"));
}
