#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"
#include "ui/datasetmodel.h"

#include <gtest/gtest.h>

using db::ClientDataSet;
using db::DataSetError;
using db::Value;

namespace {

// A document with two line sets, as a receipt has paid documents and payment lines. A trigger
// records the transaction of every write so a test can tell a save used exactly one.
class ClientDataSetTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        attachCompany(cn);
        for (const char *ddl : {
                 "create table doc (doc_id integer not null primary key, numero varchar(6) not "
                 "null, "
                 "tercero varchar(20), monto decimal(15,2))",
                 "create table doc_linea (doc_id integer not null references doc, item smallint "
                 "not null, "
                 "concepto varchar(40) not null, valor decimal(15,2), primary key (doc_id, item))",
                 "create table doc_pago (doc_id integer not null references doc, item smallint not "
                 "null, "
                 "fopa varchar(4), monto decimal(15,2), primary key (doc_id, item))",
                 "create table bitacora (tx bigint, tabla varchar(20))",
             })
            cn.execute(q(ddl));
        for (const char *table : {"doc", "doc_linea", "doc_pago"})
            cn.execute(q("create trigger t_%1 for %1 after insert or update or delete as begin "
                         "insert into bitacora values (current_transaction, '%1'); end")
                           .arg(q(table)));
        cn.execute(q("insert into doc values (1, '000001', 'A', 30)"));
        cn.execute(q("insert into doc_linea values (1, 1, 'uno', 10)"));
        cn.execute(q("insert into doc_linea values (1, 2, 'dos', 20)"));
        cn.execute(q("insert into doc_pago values (1, 1, 'EF', 30)"));
        cn.execute(q("delete from bitacora"));

        header.setConnection(&cn);
        header.setCommandText(q("select * from doc where doc_id = :doc_id"));
        lines.setCommandText(q("select * from doc_linea where doc_id = :doc_id order by item"));
        payments.setCommandText(q("select * from doc_pago where doc_id = :doc_id order by item"));
        header.addDetail(&lines, {q("DOC_ID")});
        header.addDetail(&payments, {q("DOC_ID")});
    }

    int scalar(const char *sql) { return cn.queryValue(q(sql)).toInt(); }

    db::Connection cn;
    ClientDataSet header{nullptr, q("CDoc")};
    ClientDataSet lines{nullptr, q("CLineas")};
    ClientDataSet payments{nullptr, q("CPagos")};
};

TEST_F(ClientDataSetTest, HeaderAndLinesApplyInOneTransaction) {
    header.setParam(q("doc_id"), 1);
    header.open();
    ASSERT_EQ(header.recordCount(), 1);
    ASSERT_EQ(lines.recordCount(), 2);
    ASSERT_EQ(payments.recordCount(), 1);

    // Change a line, delete another, add one; add a payment line; change the header.
    lines.first();
    lines.edit();
    lines[q("VALOR")].setValue(money("12.50"));
    lines.post();
    lines.next();
    lines.remove();
    lines.append();
    lines[q("ITEM")].setValue(3);
    lines[q("CONCEPTO")].setValue(q("tres 'con' comillas"));
    lines[q("VALOR")].setValue(money("0.10"));
    lines.post();
    payments.append();
    payments[q("ITEM")].setValue(2);
    payments[q("FOPA")].setValue(q("CH"));
    payments[q("MONTO")].setValue(money("-17.40"));
    payments.post();
    EXPECT_EQ(header.state(), ClientDataSet::State::Edit); // lines put the document in edit
    header[q("MONTO")].setValue(money("12.60"));
    ASSERT_TRUE(header.hasChanges());

    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_FALSE(header.hasChanges());
    EXPECT_EQ(scalar("select count(distinct tx) from bitacora"), 1);
    EXPECT_EQ(cn.queryValue(q("select list(item || ':' || valor, ' ') from "
                              "(select item, valor from doc_linea order by item)"))
                  .toString(),
              q("1:12.50 3:0.10"));
    EXPECT_EQ(cn.queryValue(q("select concepto from doc_linea where item = 3")).toString(),
              q("tres 'con' comillas"));
    EXPECT_EQ(cn.queryValue(q("select sum(monto) from doc_pago")).toCurrency(), money("12.60"));
    EXPECT_EQ(cn.queryValue(q("select monto from doc")).toCurrency(), money("12.60"));

    // A second apply without changes writes nothing.
    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select count(distinct tx) from bitacora"), 1);
}

// Work of the caller joins the save's transaction: it commits with the cached changes, and when
// it fails nothing is written and the cache stays for another try.
TEST_F(ClientDataSetTest, CallersWorkCommitsWithTheChangesOrNothingDoes) {
    header.setParam(q("doc_id"), 1);
    header.open();
    lines.first();
    lines.edit();
    lines[q("VALOR")].setValue(money("11"));
    lines.post();
    const auto falla = [](db::Transaction &tr) {
        tr.execute(q("insert into bitacora values (current_transaction, 'extra')"));
        tr.execute(q("insert into doc_pago values (9, 1, 'EF', 1)")); // no document 9
    };
    db::ApplyResult r = header.apply(0, falla);
    EXPECT_FALSE(r.committed);
    ASSERT_EQ(r.errors(), 1);
    EXPECT_EQ(r.failures[0].dataSet, &header);
    EXPECT_TRUE(header.hasChanges());
    EXPECT_EQ(scalar("select count(*) from bitacora"), 0);
    EXPECT_EQ(cn.queryValue(q("select valor from doc_linea where item = 1")).toCurrency(),
              money("10"));

    r = lines.apply(0, [](db::Transaction &tr) {
        tr.execute(q("insert into bitacora values (current_transaction, 'extra')"));
    });
    EXPECT_TRUE(r.committed);
    EXPECT_FALSE(header.hasChanges());
    EXPECT_EQ(scalar("select count(distinct tx) from bitacora"), 1);
    EXPECT_EQ(scalar("select count(*) from bitacora where tabla = 'extra'"), 1);
    // With nothing cached the caller's work still runs.
    r = header.apply(0, [](db::Transaction &tr) {
        tr.execute(q("insert into bitacora values (current_transaction, 'extra')"));
    });
    EXPECT_TRUE(r.committed);
    EXPECT_EQ(scalar("select count(*) from bitacora where tabla = 'extra'"), 2);
}

// Work before the writes runs in the save's transaction and what it sets in the cache is what
// gets written: a new document takes its id from a generator there, and its lines follow it.
TEST_F(ClientDataSetTest, WorkBeforeTheWritesSetsWhatTheyWrite) {
    cn.execute(q("create generator gen_doc"));
    cn.execute(q("set generator gen_doc to 40"));
    header.setParam(q("doc_id"), 0);
    header.open();
    header.append();
    header[q("DOC_ID")].setValue(0);
    header[q("NUMERO")].setValue(q("000003"));
    header.post();
    for (int item : {1, 2}) {
        lines.append();
        lines[q("ITEM")].setValue(item);
        lines[q("CONCEPTO")].setValue(q("línea"));
        lines.post();
    }
    std::vector<QString> order;
    const auto tomarId = [&](db::Transaction &tr) {
        order.push_back(q("before"));
        tr.execute(q("insert into bitacora values (current_transaction, 'antes')"));
        db::Statement st(tr, q("select gen_id(gen_doc, 1) from rdb$database"));
        ASSERT_TRUE(st.executeSingleton());
        header.edit();
        header[q("DOC_ID")].setValue(st.value(0));
        header.post();
    };
    const auto despues = [&](db::Transaction &tr) {
        order.push_back(q("after"));
        // The writes are already there.
        db::Statement st(tr, q("select count(*) from doc_linea where doc_id = 41"));
        ASSERT_TRUE(st.executeSingleton());
        EXPECT_EQ(st.value(0).toInt(), 2);
    };

    // The writes fail (a number the table refuses): nothing stays, the id taken stays cached.
    cn.execute(q("alter table doc add constraint doc_numero unique (numero)"));
    cn.execute(q("insert into doc values (2, '000003', 'B', 0)"));
    db::ApplyResult r = header.apply(0, tomarId, despues);
    EXPECT_FALSE(r.committed);
    ASSERT_EQ(r.errors(), 1);
    EXPECT_EQ(r.failures[0].dataSet, &header);
    EXPECT_EQ(order, (std::vector<QString>{q("before")}));
    EXPECT_EQ(header[q("DOC_ID")].asInteger(), 41);
    EXPECT_EQ(scalar("select count(*) from bitacora where tabla = 'antes'"), 0);

    // What the work before throws ends the save the same way.
    cn.execute(q("delete from doc where doc_id = 2"));
    cn.execute(q("delete from bitacora"));
    order.clear();
    r = header.apply(
        0,
        [](db::Transaction &tr) { tr.execute(q("insert into doc_pago values (9, 1, 'EF', 1)")); },
        despues);
    EXPECT_FALSE(r.committed);
    ASSERT_EQ(r.errors(), 1);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(header.hasChanges());
    EXPECT_EQ(scalar("select count(*) from doc where numero = '000003'"), 0);

    // Once it can, everything commits at once with the id the work before took.
    header.edit();
    header[q("DOC_ID")].setValue(0);
    header.post();
    cn.execute(q("set generator gen_doc to 40"));
    r = header.apply(0, tomarId, despues);
    EXPECT_TRUE(r.committed);
    EXPECT_EQ(r.errors(), 0);
    EXPECT_EQ(order, (std::vector<QString>{q("before"), q("after")}));
    EXPECT_FALSE(header.hasChanges());
    EXPECT_EQ(scalar("select count(*) from doc_linea where doc_id = 41"), 2);
    EXPECT_EQ(scalar("select count(*) from doc where doc_id = 41 and numero = '000003'"), 1);
    EXPECT_EQ(scalar("select count(distinct tx) from bitacora"), 1);
    EXPECT_EQ(scalar("select count(*) from bitacora where tabla = 'antes'"), 1);
}

TEST_F(ClientDataSetTest, NewDocumentTakesItsIdJustBeforeSaving) {
    header.setParam(q("doc_id"), 0);
    header.open();
    EXPECT_EQ(header.recordCount(), 0);
    header.append();
    header[q("DOC_ID")].setValue(0);
    header[q("NUMERO")].setValue(q("000002"));
    header.post();
    for (int item : {1, 2}) {
        lines.append();
        lines[q("ITEM")].setValue(item);
        lines[q("CONCEPTO")].setValue(q("línea"));
        lines.post();
    }
    header.edit();
    header[q("DOC_ID")].setValue(77);
    header.post();
    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select count(*) from doc_linea where doc_id = 77"), 2);
}

TEST_F(ClientDataSetTest, FailingLastLineWritesNothingAndKeepsTheCache) {
    cn.execute(q("insert into doc values (2, '000002', 'B', 0)"));
    cn.execute(q("insert into doc_linea values (2, 5, 'ajena', 0)"));
    cn.execute(q("delete from bitacora"));
    header.setParam(q("doc_id"), 1);
    header.open();
    header.edit();
    header[q("TERCERO")].setValue(q("Z"));
    lines.append();
    lines[q("ITEM")].setValue(4);
    lines[q("CONCEPTO")].setValue(q("bien"));
    lines.post();
    // The last line points at the other document's existing key: the server refuses it.
    payments.first();
    payments.edit();
    payments[q("MONTO")].setValue(money("1.00"));
    payments.post();
    lines.append();
    lines[q("ITEM")].setValue(5);
    lines[q("CONCEPTO")].setValue(q("choca"));
    lines.post();
    lines.edit();
    lines[q("DOC_ID")].setValue(2); // overwritten by the header's key when saved...
    lines.post();
    lines.last();
    lines.edit();
    lines[q("ITEM")].setValue(1); // ...but item 1 of document 1 already exists
    lines.post();

    std::vector<QString> reported;
    header.onUpdateError = lines.onUpdateError = payments.onUpdateError =
        [&](ClientDataSet &ds, const DataSetError &e, db::UpdateKind, db::ErrorAction &) {
            reported.push_back(ds.objectName());
            ASSERT_TRUE(e.dbError().has_value());
            EXPECT_EQ(e.dbError()->gdscode(), db::gds::unique_key_violation);
        };
    EXPECT_EQ(header.applyUpdates(0), 1);
    EXPECT_EQ(reported, std::vector<QString>{q("CLineas")});
    EXPECT_EQ(scalar("select count(*) from bitacora"), 0);
    EXPECT_EQ(cn.queryValue(q("select tercero from doc where doc_id = 1")).toString(), q("A"));
    EXPECT_TRUE(header.hasChanges());
    EXPECT_EQ(lines.recordCount(), 4);
    EXPECT_EQ(header[q("TERCERO")].asString(), q("Z"));

    // Corrected, the same cache saves.
    lines.edit();
    lines[q("ITEM")].setValue(9);
    lines.post();
    EXPECT_EQ(header.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select count(*) from doc_linea where doc_id = 1"), 4);
    EXPECT_EQ(cn.queryValue(q("select tercero from doc where doc_id = 1")).toString(), q("Z"));
    EXPECT_EQ(cn.queryValue(q("select monto from doc_pago where doc_id = 1")).toCurrency(),
              money("1.00"));
}

// A save travels as few EXECUTE BLOCK statements: a receipt-sized document in one round trip
// between the transaction's start and commit, a long one in blocks of bounded size.
TEST_F(ClientDataSetTest, DocumentsSaveInFewRoundTrips) {
    header.setParam(q("doc_id"), 0);
    header.open();
    auto newDocument = [&](int id, int lineCount, int paymentCount) {
        header.append();
        header[q("DOC_ID")].setValue(id);
        header[q("NUMERO")].setValue(QString::number(id));
        header[q("MONTO")].setValue(money("1.00"));
        header.post();
        for (int item = 1; item <= lineCount; ++item) {
            lines.append();
            lines[q("ITEM")].setValue(item);
            lines[q("CONCEPTO")].setValue(q("línea %1").arg(item));
            lines[q("VALOR")].setValue(money("0.01"));
            lines.post();
        }
        for (int item = 1; item <= paymentCount; ++item) {
            payments.append();
            payments[q("ITEM")].setValue(item);
            payments[q("FOPA")].setValue(q("EF"));
            payments.post();
        }
    };
    struct Case {
        int id, lines, payments;
        quint64 maxCalls; // start and commit, and per block its prepare and execute
    };
    for (const Case &c : {Case{10, 10, 5, 4}, Case{11, 450, 2, 8}}) {
        SCOPED_TRACE(c.lines);
        cn.execute(q("delete from bitacora"));
        newDocument(c.id, c.lines, c.payments);
        const quint64 before = cn.engineCalls();
        ASSERT_EQ(header.applyUpdates(0), 0);
        EXPECT_LE(cn.engineCalls() - before, c.maxCalls);
        EXPECT_FALSE(header.hasChanges());
        EXPECT_EQ(scalar("select count(distinct tx) from bitacora"), 1);
        EXPECT_EQ(cn.queryValue(q("select sum(valor) from doc_linea where doc_id = %1").arg(c.id))
                      .toCurrency(),
                  Currency::fromRaw(100 * c.lines));
        EXPECT_EQ(
            cn.queryValue(q("select count(*) from doc_pago where doc_id = %1").arg(c.id)).toInt(),
            c.payments);
    }
}

// An UPDATE or DELETE that finds no row, because another user removed it, fails the save for
// the dataset of that row; nothing is written.
TEST_F(ClientDataSetTest, RowRemovedByAnotherUserFailsTheSave) {
    for (const db::UpdateKind kind : {db::UpdateKind::Modify, db::UpdateKind::Delete}) {
        SCOPED_TRACE(int(kind));
        header.close();
        header.setParam(q("doc_id"), 1);
        header.open();
        header.edit();
        header[q("TERCERO")].setValue(q("Z"));
        header.post();
        lines.last();
        if (kind == db::UpdateKind::Modify) {
            lines.edit();
            lines[q("VALOR")].setValue(money("5.00"));
            lines.post();
        } else {
            lines.remove();
        }
        cn.execute(q("delete from doc_linea where item = 2"));
        cn.execute(q("delete from bitacora"));

        std::vector<std::pair<QString, db::UpdateKind>> reported;
        header.onUpdateError = lines.onUpdateError = payments.onUpdateError =
            [&](ClientDataSet &ds, const DataSetError &e, db::UpdateKind k, db::ErrorAction &) {
                reported.emplace_back(ds.objectName(), k);
                EXPECT_EQ(e.kind(), DataSetError::Kind::RecordChanged);
                EXPECT_EQ(e.fields(), (QStringList{q("DOC_ID"), q("ITEM")}));
            };
        EXPECT_EQ(header.applyUpdates(0), 1);
        EXPECT_EQ(reported,
                  (std::vector<std::pair<QString, db::UpdateKind>>{{q("CLineas"), kind}}));
        EXPECT_EQ(scalar("select count(*) from bitacora"), 0);
        EXPECT_TRUE(header.hasChanges());
        cn.execute(q("insert into doc_linea values (1, 2, 'dos', 20)"));
    }
}

TEST_F(ClientDataSetTest, ClientSideChecksAreTyped) {
    header.setParam(q("doc_id"), 1);
    header.open();

    // Two required fields left empty are named in field order.
    lines.append();
    try {
        lines.post();
        FAIL() << "posted without required fields";
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::RequiredFieldsEmpty);
        EXPECT_EQ(e.fields(), (QStringList{q("ITEM"), q("CONCEPTO")}));
    }
    // A key already held by another line of the document.
    lines[q("ITEM")].setValue(2);
    lines[q("CONCEPTO")].setValue(q("x"));
    try {
        lines.post();
        FAIL() << "duplicate key posted";
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::KeyViolation);
        EXPECT_EQ(e.fields(), (QStringList{q("DOC_ID"), q("ITEM")}));
    }
    lines.cancel();
    EXPECT_EQ(lines.recordCount(), 2);

    // A header with lines cannot be deleted; with an error handler the caller sees a silent abort.
    int handled = 0;
    header.onDeleteError = [&](ClientDataSet &, const DataSetError &e, db::ErrorAction &a) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::DetailsExist);
        ++handled;
        a = db::ErrorAction::Abort;
    };
    EXPECT_THROW(header.remove(), db::AbortOperation);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(header.recordCount(), 1);

    // Text that is not an amount is refused before it reaches the record.
    lines.first();
    lines.edit();
    EXPECT_THROW(lines[q("VALOR")].setValue(q("12,50")), DataSetError);
    EXPECT_EQ(lines[q("VALOR")].asCurrency(), money("10"));
}

TEST_F(ClientDataSetTest, FieldChangeFromCodeRunsTheHandlerCascade) {
    header.setParam(q("doc_id"), 1);
    header.open();
    // Typing "7" pads to six digits, which fires the handler again for the padded number.
    std::vector<QString> seen;
    header[q("NUMERO")].onChange = [&](db::Field &f) {
        seen.push_back(f.asString());
        if (f.asString().size() <= 5)
            f.setValue(QString(6 - f.asString().size(), QLatin1Char('0')) + f.asString());
    };
    header.edit();
    header[q("NUMERO")].setValue(q("7"));
    EXPECT_EQ(header[q("NUMERO")].asString(), q("000007"));
    EXPECT_EQ(seen, (std::vector<QString>{q("7"), q("000007")}));
    header.cancel();
    EXPECT_EQ(header[q("NUMERO")].asString(), q("000001"));
    EXPECT_FALSE(header.hasChanges());
}

TEST_F(ClientDataSetTest, LargeTableOpensAfterItsFirstPacket) {
    cn.execute(q("create table grande (id integer not null primary key, valor decimal(15,2))"));
    cn.execute(q("execute block as declare i integer = 1; begin while (i <= 10000) do begin "
                 "insert into grande values (:i, 0.10); i = i + 1; end end"));
    ClientDataSet big(nullptr, q("CGrande"));
    big.setConnection(&cn);
    big.setCommandText(q("select * from grande order by id"));
    big.packetRecords = 1000;
    int fetches = 0;
    // A grid repainted by the busy message asks for more rows while a packet is read.
    big.beforeFetch = [&](ClientDataSet &ds) {
        ++fetches;
        EXPECT_EQ(ds.fetchMore(), 0);
    };
    big.open();
    EXPECT_EQ(big.recordCount(), 1000);
    EXPECT_FALSE(big.isFullyFetched());
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(big.locate(q("ID"), 2500));
    EXPECT_EQ(big.recordCount(), 3000);
    big.last();
    EXPECT_EQ(big.recordCount(), 10000);
    EXPECT_TRUE(big.isFullyFetched());
    Currency total;
    for (int row = 0; row < big.recordCount(); ++row)
        total += big.valueAt(row, big[q("VALOR")].index()).toCurrency();
    EXPECT_EQ(total, Currency::fromUnits(1000));
}

// Amounts set with more decimals than their column are rounded when set, so the cache, the
// footer and the database agree (two lines of 10.005 sum 20.02 everywhere).
TEST_F(ClientDataSetTest, AmountsAreRoundedToTheirColumnWhenSet) {
    cn.execute(q("create table importes (id integer not null primary key, "
                 "dos decimal(15,2), cuatro decimal(15,4))"));
    const struct {
        const char *typed;
        const char *two, *four; // as the 2- and 4-decimal columns keep it
    } cases[] = {
        {"10.005", "10.01", "10.005"},          {"10.005", "10.01", "10.005"},
        {"-0.125", "-0.13", "-0.125"},          {"1.23456", "1.23", "1.2346"},
        {"0.00005", "0.00", "0.0001"},          {"-2.345", "-2.35", "-2.345"},
        {"1,234.5649", "1234.56", "1234.5649"}, {"0.00495", "0.00", "0.005"}, // rounded once
    };
    ClientDataSet ds(nullptr, q("CImportes"));
    ds.setConnection(&cn);
    ds.setCommandText(q("select * from importes order by id"));
    ds.open();
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ds.append();
        ds[q("ID")].setValue(++id);
        ds[q("DOS")].setValue(q(c.typed));                      // typed text
        ds[q("CUATRO")].setValue(*Currency::parse(q(c.typed))); // set from code
        ds.post();
        EXPECT_EQ(ds[q("DOS")].asCurrency(), money(c.two));
        EXPECT_EQ(ds[q("CUATRO")].asCurrency(), money(c.four));
    }
    DataSetModel model(ds);
    ASSERT_EQ(ds.applyUpdates(0), 0);
    for (const char *column : {"DOS", "CUATRO"}) {
        SCOPED_TRACE(column);
        const int index = ds[q(column)].index();
        const Currency stored =
            cn.queryValue(q("select sum(%1) from importes").arg(q(column))).toCurrency();
        EXPECT_EQ(model.sum(model.columnOf(q(column))), stored);
        for (int row = 0; row < ds.recordCount(); ++row)
            EXPECT_EQ(ds.valueAt(row, index).toCurrency(),
                      cn.queryValue(
                            q("select %1 from importes where id = %2").arg(q(column)).arg(row + 1))
                          .toCurrency())
                << row;
    }
    EXPECT_EQ(model.footerText(model.columnOf(q("DOS"))), q("1,253.33"));
}

// A column under an alias is written to its base column, and its key found by base column;
// a value cleared on a new row is written as NULL, one never set gets the column's default;
// single-line texts lose control characters, long texts keep their lines.
TEST_F(ClientDataSetTest, SavesByBaseColumnWithClearedValuesAsNull) {
    cn.execute(q("create table notas (id integer not null primary key, "
                 "corta varchar(20) default 'POR DEFECTO', otra varchar(20) default 'OTRA', "
                 "larga blob sub_type text)"));
    cn.execute(q("insert into notas (id, corta) values (1, 'uno')"));
    ClientDataSet ds(nullptr, q("CNotas"));
    ds.setConnection(&cn);
    ds.setCommandText(q("select id as codigo, corta as nota, otra, larga as texto from notas "
                        "order by id"));
    ds.open();
    ds.edit();
    ds[q("NOTA")].setValue(q("cam\tbia\r\nda"));
    ds.post();
    EXPECT_EQ(ds[q("NOTA")].asString(), q("cambiada"));
    ds.append();
    ds[q("CODIGO")].setValue(2);
    ds[q("NOTA")].setValue(q("temporal"));
    ds[q("NOTA")].clear();
    ds[q("TEXTO")].setValue(q("línea 1\nlínea 2"));
    ds.post();
    ASSERT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(cn.queryValue(q("select corta from notas where id = 1")).toString(), q("cambiada"));
    EXPECT_TRUE(cn.queryValue(q("select corta from notas where id = 2")).isNull());
    EXPECT_EQ(cn.queryValue(q("select otra from notas where id = 2")).toString(), q("OTRA"));
    EXPECT_EQ(cn.queryValue(q("select larga from notas where id = 2")).toString(),
              q("línea 1\nlínea 2"));
    // The saved row is now the row as read: deleting it finds it by its aliased key.
    ds.remove();
    ASSERT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(scalar("select count(*) from notas"), 1);
}

// A required column with a default (its own or its domain's) may be left out of a new row: the
// database fills it in. Cleared on purpose, or without a default, it is still refused by name.
TEST_F(ClientDataSetTest, RequiredColumnsWithADefaultMayBeLeftOut) {
    cn.execute(q("create domain d_marca as varchar(1) default 'N' not null"));
    cn.execute(
        q("create table marcas (id integer not null primary key, "
          "activa varchar(1) default 'S' not null, exenta d_marca, nombre varchar(20) not null)"));
    ClientDataSet ds(nullptr, q("CMarcas"));
    ds.setConnection(&cn);
    ds.setCommandText(q("select id, activa, exenta, nombre from marcas"));
    ds.open();
    ds.append();
    ds[q("ID")].setValue(1);
    try {
        ds.post();
        FAIL() << "a required column without default was left empty";
    } catch (const db::DataSetError &e) {
        EXPECT_EQ(e.fields(), QStringList{q("NOMBRE")});
    }
    ds[q("NOMBRE")].setValue(q("UNO"));
    ds[q("ACTIVA")].setValue(q("N"));
    ds[q("ACTIVA")].clear();
    try {
        ds.post();
        FAIL() << "a required column cleared on purpose was accepted";
    } catch (const db::DataSetError &e) {
        EXPECT_EQ(e.fields(), QStringList{q("ACTIVA")});
    }
    ds.cancel();
    ds.append();
    ds[q("ID")].setValue(2);
    ds[q("NOMBRE")].setValue(q("DOS"));
    ds.post();
    ASSERT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(cn.queryValue(q("select activa || exenta from marcas where id = 2")).toString(),
              q("SN"));
}

// With no limit each change stands alone: the good rows are committed, the refused one stays
// pending in the cache, and its handler runs once the transaction has ended.
TEST_F(ClientDataSetTest, NegativeLimitSavesGoodRowsAndReportsTheBadOne) {
    cn.execute(q("create table prueba_limite (id integer not null primary key, "
                 "nombre varchar(10) not null check (nombre <> 'MALO'))"));
    ClientDataSet ds(nullptr, q("CCajas"));
    ds.setConnection(&cn);
    ds.setCommandText(q("select * from prueba_limite order by id"));
    ds.open();
    for (const auto &[id, name] : {std::pair{1, "BUENO"}, {2, "MALO"}, {3, "OTRO"}}) {
        ds.append();
        ds[q("ID")].setValue(id);
        ds[q("NOMBRE")].setValue(q(name));
        ds.post();
    }
    std::vector<int> seenCommitted;
    int reported = 0;
    ds.onUpdateError = [&](ClientDataSet &d, const DataSetError &e, db::UpdateKind kind,
                           db::ErrorAction &) {
        ++reported;
        EXPECT_EQ(&d, &ds);
        EXPECT_EQ(kind, db::UpdateKind::Insert);
        ASSERT_TRUE(e.dbError().has_value());
        // Only this check's own transaction is open on the connection.
        EXPECT_EQ(scalar("select count(*) from mon$transactions "
                         "where mon$attachment_id = current_connection"),
                  1);
        seenCommitted.push_back(scalar("select count(*) from prueba_limite"));
    };
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(seenCommitted, std::vector<int>{2});
    EXPECT_EQ(
        cn.queryValue(q("select list(nombre) from (select nombre from prueba_limite order by id)"))
            .toString(),
        q("BUENO,OTRO"));
    EXPECT_TRUE(ds.hasChanges());
    ds.locate(q("ID"), 2);
    ds.edit();
    ds[q("NOMBRE")].setValue(q("BIEN"));
    ds.post();
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_FALSE(ds.hasChanges());
    EXPECT_EQ(scalar("select count(*) from prueba_limite"), 3);
}

// Two users change the same document: the second save of a field the first one changed is
// refused and writes nothing; a field nobody else changed is saved.
TEST_F(ClientDataSetTest, SameFieldEditedByTwoConnectionsRefusesTheSecond) {
    db::Connection other;
    attachCompany(other);
    ClientDataSet mine(nullptr, q("CMio")), theirs(nullptr, q("CSuyo"));
    for (auto [ds, connection] : {std::pair{&mine, &cn}, {&theirs, &other}}) {
        ds->setConnection(connection);
        ds->setCommandText(q("select * from doc where doc_id = 1"));
        ds->open();
    }
    theirs.edit();
    theirs[q("TERCERO")].setValue(q("ELLOS"));
    ASSERT_EQ(theirs.applyUpdates(0), 0);
    cn.execute(q("delete from bitacora"));

    std::vector<QString> messages;
    mine.onUpdateError = [&](ClientDataSet &, const DataSetError &e, db::UpdateKind,
                             db::ErrorAction &) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::RecordChanged);
        messages.push_back(e.message());
    };
    mine.edit();
    mine[q("TERCERO")].setValue(q("YO"));
    mine[q("MONTO")].setValue(money("99"));
    EXPECT_EQ(mine.applyUpdates(0), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(
        messages[0].startsWith(q("El registro fue modificado o borrado por otro usuario.")));
    EXPECT_EQ(scalar("select count(*) from bitacora"), 0);
    EXPECT_EQ(cn.queryValue(q("select tercero from doc where doc_id = 1")).toString(), q("ELLOS"));
    EXPECT_EQ(mine[q("TERCERO")].asString(), q("YO")); // the edits stay in the window
    EXPECT_TRUE(mine.hasChanges());

    // Only the amount, which the other user left alone: saved.
    mine.cancelUpdates();
    mine.edit();
    mine[q("MONTO")].setValue(money("99"));
    EXPECT_EQ(mine.applyUpdates(0), 0);
    EXPECT_EQ(
        cn.queryValue(q("select tercero || ' ' || monto from doc where doc_id = 1")).toString(),
        q("ELLOS 99.00"));
    other.detach();
}

// Timestamps travel as the wall-clock time they are, even one a daylight-saving change skips
// in the local zone; and a scaled number too large for an amount is an error, not a wrap.
TEST_F(ClientDataSetTest, TimestampsAsTheyAreAndOversizedAmountsRefused) {
    cn.execute(q("create table horas (id integer not null primary key, cuando timestamp)"));
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    const QDateTime skipped(QDate(2024, 3, 10), QTime(2, 30), Qt::UTC);
    {
        ClientDataSet ds(nullptr, q("CHoras"));
        ds.setConnection(&cn);
        ds.setCommandText(q("select * from horas"));
        ds.open();
        ds.append();
        ds[q("ID")].setValue(1);
        ds[q("CUANDO")].setValue(skipped);
        ds.post();
        EXPECT_EQ(ds.applyUpdates(0), 0);
        EXPECT_EQ(cn.queryValue(q("select cast(cuando as varchar(30)) from horas")).toString(),
                  q("2024-03-10 02:30:00.0000"));
        ds.close();
        ds.open();
        EXPECT_EQ(ds[q("CUANDO")].value().toDateTime().time(), QTime(2, 30));
    }
    qputenv("TZ", zone);
    tzset();

    EXPECT_THROW(cn.queryValue(q("select cast(90000000000000000.0 as numeric(18,1)) "
                                 "from rdb$database")),
                 db::DbError);
}

} // namespace
