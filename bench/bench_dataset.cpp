// Client datasets against the raw Firebird layer, in process and on a server over loopback:
// saving a receipt-shaped document (a header, ten paid documents and five payment lines) through
// ClientDataSet::applyUpdates against the same rows inserted with prepared statements in one
// transaction, and against one EXECUTE BLOCK per document; and a 1,000,000-row dataset: time to
// its first packet, memory per fetched row, its fetch against a plain client-library loop and
// the time closing it takes the calling thread. Scratch databases (forced writes off, see
// writeAsync) go to $TALMERA_BENCH_DIR (or a temporary folder); the server runs need
// $TALMERA_SERVER_DIR, the folder of scripts/fbserver.sh with its port and password.

#include "db/clientdataset.h"
#include "db/connection.h"
#include "db/currency.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <benchmark/benchmark.h>

#include <ibase.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include "benchsupport.h"
#include <algorithm>
#include <chrono>
#include <cmath>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bench;

// Paid documents and payment lines in each receipt; saveRaw, saveRawBlock and
// ReceiptDataSets::type all loop item from 1 up to these counts.
constexpr int kLines = 10;
constexpr int kPayments = 5;
// Rows loaded into bench_mov; fetchAll and fetchVsRaw fail the run when a full fetch returns any
// other count.
constexpr int kBigRows = 1000000;

// Run in order on each new scratch database. The line and payment tables reference bench_recibo,
// so every save inserts the header before its lines. bench_mov is created without a key, which
// ensureBigTable adds after loading.
const char *const kSchema[] = {
    "create table bench_recibo (doc_id integer not null primary key, prefijo varchar(4) not null, "
    "numero integer not null, fecha date not null, tercero varchar(20), concepto varchar(60), "
    "monto decimal(15,2), cajero varchar(10))",
    "create table bench_recibo_doc (doc_id integer not null references bench_recibo, "
    "item smallint not null, tipo varchar(4), documento varchar(20), fecha date, "
    "valor decimal(15,2), descuento decimal(15,2), detalle varchar(60), primary key (doc_id, "
    "item))",
    "create table bench_recibo_pago (doc_id integer not null references bench_recibo, "
    "item smallint not null, fopa varchar(4), banco varchar(10), numero varchar(20), fecha date, "
    "monto decimal(15,2), primary key (doc_id, item))",
    "create table bench_mov (id integer not null, fecha date, documento varchar(20), "
    "tercero integer, concepto varchar(40), valor decimal(15,2))",
};

// One database per mode, created on first use and kept for the whole run.
struct Scratch {
    // Path of the database file, removed before creation and again at the end of main.
    QString file;
    db::Connection connection;
    // Next doc_id to hand out; every save takes a fresh one, so receipts from every path and
    // iteration share one database without key clashes.
    int nextDoc = 1;
    // Set once ensureBigTable has loaded bench_mov, so the million rows are inserted only once per
    // mode.
    bool bigTable = false;
};

// One slot per Mode, indexed by its integer value; main detaches and deletes whatever these slots
// hold.
std::unique_ptr<Scratch> g_scratch[2];
// Set only by fail; main then exits with 1. Skipping for an unset TALMERA_SERVER_DIR leaves it
// alone.
bool g_failed = false;

// Builds the database on first use. The slot is filled only at the end, so after a throw it stays
// empty and a later benchmark tries again from scratch.
Scratch &scratch(Mode mode) {
    std::unique_ptr<Scratch> &slot = g_scratch[int(mode)];
    if (slot)
        return *slot;
    auto s = std::make_unique<Scratch>();
    s->file = scratchFolder() +
              QStringLiteral("/bench_dataset_%1.fdb").arg(QLatin1String(modeName(mode)));
    // Drops a file left by an earlier run, since create needs a database that does not exist yet.
    QFile::remove(s->file);
    QString database = s->file;
    QString password;
    // A server database is named host/port:path, with the port and the SYSDBA password read from
    // files in TALMERA_SERVER_DIR.
    if (mode == Mode::Server) {
        const QString port = serverFile("port");
        if (port.isEmpty())
            throw db::DbError(QStringLiteral("no port file in TALMERA_SERVER_DIR"));
        database = QStringLiteral("127.0.0.1/%1:%2").arg(port, s->file);
        password = serverFile("sysdba.password");
    }
    const QString user = QStringLiteral("SYSDBA");
    s->connection.create(database, user, password);
    // writeAsync works on the database while this connection is detached; after reattaching, the
    // query below confirms the change took effect and throws if it did not.
    s->connection.detach();
    writeAsync(database, user, password);
    s->connection.attach(database, user, password);
    if (s->connection.queryValue(QStringLiteral("select mon$forced_writes from mon$database"))
            .toInt())
        throw db::DbError(QStringLiteral("forced writes are still on"));
    for (const char *ddl : kSchema)
        s->connection.execute(QString::fromUtf8(ddl));
    slot = std::move(s);
    return *slot;
}

// Marks the whole run as failed, not only this benchmark, before skipping it with the message.
void fail(benchmark::State &state, const QString &message) {
    g_failed = true;
    state.SkipWithError(message.toStdString().c_str());
}

// Returns null when the benchmark must not run: no server folder for a server run, or a scratch
// database that could not be built.
Scratch *open(benchmark::State &state, Mode mode) {
    if (mode == Mode::Server && qEnvironmentVariable("TALMERA_SERVER_DIR").isEmpty()) {
        state.SkipWithError("TALMERA_SERVER_DIR is not set");
        return nullptr;
    }
    try {
        return &scratch(mode);
    } catch (const db::DbError &e) {
        fail(state, e.message());
        return nullptr;
    }
}

// --- the receipt ---------------------------------------------------------------------------------

// Column values of the header, a paid document and a payment line; both paths write exactly
// these rows.
using Row = std::vector<std::pair<QString, db::Value>>;

// Every value is derived from doc. For doc 7: FECHA is 2024-01-08, TERCERO is "800123456-7" and
// MONTO is 1007 units.
Row headerRow(int doc) {
    return {
        {QStringLiteral("DOC_ID"), doc},
        {QStringLiteral("PREFIJO"), QStringLiteral("RC")},
        {QStringLiteral("NUMERO"), doc},
        {QStringLiteral("FECHA"), QDate(2024, 1, 1).addDays(doc % 365)},
        {QStringLiteral("TERCERO"), QStringLiteral("800123456-%1").arg(doc % 10)},
        {QStringLiteral("CONCEPTO"), QStringLiteral("Recaudo de cartera ") + QString::number(doc)},
        {QStringLiteral("MONTO"), Currency::fromUnits(1000 + doc % 5000)},
        {QStringLiteral("CAJERO"), QStringLiteral("CAJA01")}};
}

// For doc 7 and item 3: DOCUMENTO is "703", VALOR is 103 units plus fromRaw(2500), and DESCUENTO
// is 0, because 3 % 3 is 0.
Row lineRow(int doc, int item) {
    return {{QStringLiteral("DOC_ID"), doc},
            {QStringLiteral("ITEM"), item},
            {QStringLiteral("TIPO"), QStringLiteral("FV")},
            {QStringLiteral("DOCUMENTO"), QString::number(doc * 100 + item)},
            {QStringLiteral("FECHA"), QDate(2023, 12, 1).addDays(item)},
            {QStringLiteral("VALOR"), Currency::fromUnits(100 + item) + Currency::fromRaw(2500)},
            {QStringLiteral("DESCUENTO"), Currency::fromUnits(item % 3)},
            {QStringLiteral("DETALLE"), QStringLiteral("Abono factura ") + QString::number(item)}};
}

// Item 1 pays with "EF" and the rest with "CH". For doc 7 and item 2, NUMERO is 5000072.
Row paymentRow(int doc, int item) {
    return {{QStringLiteral("DOC_ID"), doc},
            {QStringLiteral("ITEM"), item},
            {QStringLiteral("FOPA"), item == 1 ? QStringLiteral("EF") : QStringLiteral("CH")},
            {QStringLiteral("BANCO"), QStringLiteral("BOGOTA")},
            {QStringLiteral("NUMERO"), QString::number(5000000 + doc * 10 + item)},
            {QStringLiteral("FECHA"), QDate(2024, 2, 1).addDays(item)},
            {QStringLiteral("MONTO"), Currency::fromUnits(200 + item)}};
}

// Only the names in the row are used. Each placeholder is named after its column, so
// Statement::bind can bind by column name, as in "insert into bench_recibo (DOC_ID, …) values
// (:DOC_ID, …)".
QString insertText(const QString &table, const Row &row) {
    QStringList columns, placeholders;
    for (const auto &[name, value] : row) {
        columns << name;
        placeholders << QLatin1Char(':') + name;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

// The raw path: three prepared inserts (from the connection's cache) in one transaction.
void saveRaw(db::Connection &cn, int doc) {
    // Built once from doc 0, because insertText reads only the column names; the text stays the
    // same for every document.
    static const QString header = insertText(QStringLiteral("bench_recibo"), headerRow(0));
    static const QString line = insertText(QStringLiteral("bench_recibo_doc"), lineRow(0, 0));
    static const QString payment =
        insertText(QStringLiteral("bench_recibo_pago"), paymentRow(0, 0));
    // Binds every column by name and runs the insert, so one prepared Statement serves all ten
    // lines or five payments in turn.
    auto bind = [](db::Statement &st, const Row &row) {
        for (const auto &[name, value] : row)
            st.bind(name, value);
        st.execute();
    };
    // All sixteen inserts share this one transaction, committed only once the payments are
    // written.
    db::Transaction tr(cn);
    {
        // Each statement lives in its own scope and is gone before commit. The header comes first
        // because the other two tables reference it.
        db::Statement st(tr, header);
        bind(st, headerRow(doc));
    }
    {
        db::Statement st(tr, line);
        for (int item = 1; item <= kLines; ++item)
            bind(st, lineRow(doc, item));
    }
    {
        db::Statement st(tr, payment);
        for (int item = 1; item <= kPayments; ++item)
            bind(st, paymentRow(doc, item));
    }
    tr.commit();
}

// The fair baseline of a batched save: the same rows in one EXECUTE BLOCK, its parameters
// typed as their columns, prepared once and bound per document, in one transaction.
void saveRawBlock(db::Connection &cn, int doc) {
    // Pairs a table name with a sample row, used only to list the table's columns in the block
    // text.
    struct Table {
        QString name;
        Row row;
    };
    // The block text is built once. Its parameters run P1, P2 and so on across every inserted row:
    // 8 for the header, 8 × 10 for the lines and 7 × 5 for the payments, 123 in all.
    static const QString text = [] {
        const std::vector<Table> tables = {{QStringLiteral("bench_recibo"), headerRow(0)},
                                           {QStringLiteral("bench_recibo_doc"), lineRow(0, 0)},
                                           {QStringLiteral("bench_recibo_pago"), paymentRow(0, 0)}};
        QStringList declarations;
        QString body;
        for (const Table &t : tables) {
            // One insert for the header, kLines inserts for lines and kPayments for payments,
            // matching how many rows a document writes.
            const int copies = t.name == QLatin1String("bench_recibo")       ? 1
                               : t.name == QLatin1String("bench_recibo_doc") ? kLines
                                                                             : kPayments;
            for (int copy = 0; copy < copies; ++copy) {
                QStringList columns, values;
                for (const auto &[column, value] : t.row) {
                    // Numbering follows the declaration count, so it carries on across copies and
                    // tables without repeating a name.
                    const QString name = QStringLiteral("P%1").arg(declarations.size() + 1);
                    // Each parameter takes the type of its target column, as in "P1 type of column
                    // bench_recibo.DOC_ID = :P1".
                    declarations << name + QStringLiteral(" type of column ") + t.name +
                                        QLatin1Char('.') + column + QStringLiteral(" = :") + name;
                    columns << column;
                    values << QLatin1Char(':') + name;
                }
                body += QStringLiteral("insert into %1 (%2) values (%3);\n")
                            .arg(t.name, columns.join(QStringLiteral(", ")),
                                 values.join(QStringLiteral(", ")));
            }
        }
        return QStringLiteral("execute block (") + declarations.join(QStringLiteral(", ")) +
               QStringLiteral(")\nas\nbegin\n") + body + QStringLiteral("end");
    }();
    db::Transaction tr(cn);
    {
        db::Statement st(tr, text);
        int position = 0;
        auto bind = [&](const Row &row) {
            for (const auto &[name, value] : row)
                st.bindAt(position++, value);
        };
        bind(headerRow(doc));
        for (int item = 1; item <= kLines; ++item)
            bind(lineRow(doc, item));
        for (int item = 1; item <= kPayments; ++item)
            bind(paymentRow(doc, item));
        st.execute();
    }
    tr.commit();
}

// A receipt window's datasets: the header and its two line sets, opened empty for a new
// document.
struct ReceiptDataSets {
    // Only the header gets a connection and a parameter; lines and payments are attached to it as
    // details on DOC_ID. A doc_id of -1 is never issued, since nextDoc starts at 1 and only grows,
    // so opening shows an empty new document.
    explicit ReceiptDataSets(db::Connection &cn) {
        header.setConnection(&cn);
        header.setCommandText(QStringLiteral("select * from bench_recibo where doc_id = :doc_id"));
        header.setParam(QStringLiteral("doc_id"), -1);
        lines.setCommandText(
            QStringLiteral("select * from bench_recibo_doc where doc_id = :doc_id order by item"));
        payments.setCommandText(
            QStringLiteral("select * from bench_recibo_pago where doc_id = :doc_id order by item"));
        header.addDetail(&lines, {QStringLiteral("DOC_ID")});
        header.addDetail(&payments, {QStringLiteral("DOC_ID")});
    }

    // Adds one record, sets each column by field name and posts it. These posted rows are what
    // applyUpdates later writes.
    static void append(db::ClientDataSet &ds, const Row &row) {
        ds.append();
        for (const auto &[name, value] : row)
            ds.field(name).setValue(value);
        ds.post();
    }

    // Types a new document into the datasets.
    void type(int doc) {
        append(header, headerRow(doc));
        for (int item = 1; item <= kLines; ++item)
            append(lines, lineRow(doc, item));
        for (int item = 1; item <= kPayments; ++item)
            append(payments, paymentRow(doc, item));
    }

    // Types and saves a new document; false when the save reported errors.
    bool save(int doc) {
        type(doc);
        // Success means applyUpdates returned 0.
        return header.applyUpdates(0) == 0;
    }

    // The three datasets are created with a null parent; the struct owns them as members.
    db::ClientDataSet header{nullptr, QStringLiteral("CRecibo")};
    db::ClientDataSet lines{nullptr, QStringLiteral("CDocumentos")};
    db::ClientDataSet payments{nullptr, QStringLiteral("CPagos")};
};

// Each iteration saves one document each way (raw statements, raw block, datasets), in rotating
// order, so that every path sees the same load of a shared machine; the figures are medians. A
// document is typed into datasets opened empty, as a receipt window does; opening is not part of
// the save and runs outside the clocks.
void saveReceipt(benchmark::State &state, Mode mode) {
    // Returns early when open already skipped the benchmark.
    Scratch *s = open(state, mode);
    if (!s)
        return;
    using Clock = std::chrono::steady_clock;
    // Every sample is in microseconds. typing is the part of each dataset sample spent before
    // applyUpdates.
    std::vector<double> raw, block, dataset,
        typing; // microseconds per save; typing is part of dataset
    // Engine calls summed over iterations for the raw and dataset paths. The block path is not
    // counted.
    quint64 rawCalls = 0, dataSetCalls = 0;
    try {
        ReceiptDataSets ds(s->connection);
        // Opened once before the warm-up saves, so the datasets can take the first document.
        ds.header.open();
        // The first save of each kind prepares its statements and looks up the keys.
        saveRaw(s->connection, s->nextDoc++);
        saveRawBlock(s->connection, s->nextDoc++);
        // Returning through fail both marks the run as failed and leaves the benchmark.
        if (!ds.save(s->nextDoc++))
            return fail(state, QStringLiteral("the first save failed"));
        // Picks which path starts each iteration. It cycles 0, 1, 2, so over three iterations each
        // path goes first, second and third once.
        int first = 0;
        for (auto _ : state) {
            // Reopening empties the datasets for a new document. It happens before any clock
            // starts, and manual time counts only the three saves.
            ds.header.close();
            ds.header.open();
            double seconds = 0;
            for (int turn = 0; turn < 3; ++turn) {
                // With first = 1 the order is raw block, datasets, raw; with first = 2 it is
                // datasets, raw, raw block.
                const int path = (first + turn) % 3; // 0 raw, 1 raw block, 2 datasets
                const quint64 calls = s->connection.engineCalls();
                const auto start = Clock::now();
                if (path == 0) {
                    saveRaw(s->connection, s->nextDoc++);
                } else if (path == 1) {
                    saveRawBlock(s->connection, s->nextDoc++);
                } else {
                    ds.type(s->nextDoc++);
                    // Measured after typing and before applyUpdates, so this sample excludes the
                    // writes to the database.
                    typing.push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - start).count());
                    if (ds.header.applyUpdates(0) != 0)
                        return fail(state, QStringLiteral("a save failed"));
                }
                // Seconds feed the iteration time, while the per-path sample is stored in
                // microseconds.
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                seconds += elapsed;
                (path == 0 ? raw : path == 1 ? block : dataset).push_back(elapsed * 1e6);
                if (path != 1)
                    (path == 0 ? rawCalls : dataSetCalls) += s->connection.engineCalls() - calls;
            }
            // Manual time: the sum of the three saves only, leaving out the reopening and the
            // bookkeeping.
            state.SetIterationTime(seconds);
            first = (first + 1) % 3;
        }
    } catch (const db::DbError &e) {
        return fail(state, e.message());
    } catch (const db::DataSetError &e) {
        return fail(state, e.message());
    }
    // Each iteration saves exactly one document per path, so dividing by iterations gives engine
    // calls per document.
    const double n = double(state.iterations());
    state.counters["raw_us"] = median(raw);
    state.counters["dataset_us"] = median(dataset);
    state.counters["typing_us"] = median(typing);
    state.counters["raw_block_us"] = median(block);
    // A ratio above 1 means the dataset save took longer than the raw one; 1.5 means half as long
    // again.
    state.counters["ratio"] = median(dataset) / median(raw);
    state.counters["ratio_block"] = median(dataset) / median(block);
    state.counters["raw_calls"] = double(rawCalls) / n;
    state.counters["dataset_calls"] = double(dataSetCalls) / n;
}

// --- a million rows ------------------------------------------------------------------------------

bool ensureBigTable(benchmark::State &state, Scratch &s) {
    if (s.bigTable)
        return true;
    try {
        // One statement fills the table on the engine's side; the primary key comes after,
        // built by one sort instead of a million index insertions.
        s.connection.execute(
            QStringLiteral(
                "execute block (n integer = :n) as declare i integer = 1; begin "
                "while (i <= :n) do begin "
                "insert into bench_mov (id, fecha, documento, tercero, concepto, valor) values "
                "(:i, dateadd(mod(:i, 730) day to date '2023-01-01'), 'RC-' || :i, mod(:i, 5000), "
                "'Recaudo de cartera ' || mod(:i, 977), mod(:i, 1000000) / 100.00); "
                "i = i + 1; end end"),
            {{QStringLiteral("n"), kBigRows}});
        // Runs after the load, as the comment above explains.
        s.connection.execute(QStringLiteral("alter table bench_mov add primary key (id)"));
    } catch (const db::DbError &e) {
        fail(state, e.message());
        return false;
    }
    s.bigTable = true;
    return true;
}

// With packets of 1000, opening fetches only the first 1000 rows; the others arrive on fetchAll.
void configureBig(db::ClientDataSet &ds, db::Connection &cn) {
    ds.setConnection(&cn);
    ds.setCommandText(QStringLiteral("select * from bench_mov order by id"));
    ds.packetRecords = 1000;
}

void firstPacket(benchmark::State &state, Mode mode) {
    Scratch *s = open(state, mode);
    if (!s || !ensureBigTable(state, *s))
        return;
    try {
        db::ClientDataSet ds(nullptr, QStringLiteral("CMovimientos"));
        configureBig(ds, s->connection);
        ds.open(); // prepares the query
        ds.close();
        for (auto _ : state) {
            ds.open();
            if (ds.recordCount() != 1000)
                return fail(state, QStringLiteral("the first packet is not 1000 rows"));
            // Closing is left out of the timing, so each iteration measures only the open and its
            // first packet.
            state.PauseTiming();
            ds.close();
            state.ResumeTiming();
        }
    } catch (const db::DbError &e) {
        fail(state, e.message());
    }
}

// Resident memory the fetched rows add to the process, and the heap bytes in use for them.
// On the server this is the dataset alone; in process the engine's page cache grows as well.
void fetchAll(benchmark::State &state, Mode mode) {
    // Runs once, registered with Iterations(1), so the counters come from that single fetch.
    Scratch *s = open(state, mode);
    if (!s || !ensureBigTable(state, *s))
        return;
    double rss = 0;
    double heap = 0;
    double closeMs = 0;
    try {
        for (auto _ : state) {
            db::ClientDataSet ds(nullptr, QStringLiteral("CMovimientos"));
            configureBig(ds, s->connection);
            malloc_trim(0); // gives back what earlier runs freed, so growth is this run's
            const long rssBefore = residentBytes();
            // Heap bytes currently handed out by malloc, read before the open so the difference
            // covers the fetched rows.
            const size_t heapBefore = mallinfo2().uordblks;
            ds.open();
            ds.fetchAll();
            if (ds.recordCount() != kBigRows)
                return fail(state, QStringLiteral("fetched %1 rows").arg(ds.recordCount()));
            // Growth is divided by the row count; a growth of 200,000,000 bytes gives 200 bytes
            // per row.
            rss = double(residentBytes() - rssBefore) / kBigRows;
            heap = double(mallinfo2().uordblks - heapBefore) / kBigRows;
            state.PauseTiming();
            // What closing costs the thread that closes (the GUI thread in the program).
            const auto start = std::chrono::steady_clock::now();
            ds.close();
            closeMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            // Runs before timing resumes, after the close has been timed, so the wait and the trim
            // count neither toward the close nor toward the next fetch.
            db::ClientDataSet::waitForFreedRows();
            malloc_trim(0);
            state.ResumeTiming();
        }
    } catch (const db::DbError &e) {
        return fail(state, e.message());
    }
    state.counters["rss_bytes_per_row"] = rss;
    state.counters["heap_bytes_per_row"] = heap;
    state.counters["close_ms"] = closeMs;
    // kIsRate divides the million rows per iteration by the elapsed time.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(state.iterations()) * kBigRows, benchmark::Counter::kIsRate);
}

// The fetch of the million rows through a dataset against a plain client-library loop that
// fetches the same rows into one fixed buffer and keeps nothing: same process, same read-only
// read-committed transaction, alternating which goes first; the ratio is of the medians of five
// runs each.
long rawFetch(db::Connection &cn) {
    // Read-only transaction on the same connection as the dataset runs.
    db::Transaction tr(cn, db::Transaction::Mode::ReadOnly);
    ISC_STATUS_ARRAY status;
    isc_stmt_handle stmt = 0;
    auto check = [&](ISC_STATUS rc) {
        if (rc)
            throw db::DbError::fromStatus(status);
    };
    check(isc_dsql_allocate_statement(status, cn.handle(), &stmt));
    // Room for 16 columns; bench_mov has six, so prepare describes every column without needing a
    // larger descriptor.
    std::vector<char> area(XSQLDA_LENGTH(16));
    auto *out = reinterpret_cast<XSQLDA *>(area.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 16;
    const char *sql = "select * from bench_mov order by id";
    long rows = 0;
    try {
        // Dialect 3. Prepare fills out with the type and length of each column.
        check(isc_dsql_prepare(status, tr.handle(), &stmt, 0, sql, 3, out));
        // One static area is overwritten on every fetch, so no row is kept and memory does not
        // grow with the count.
        static char buffer[4096];
        static short nulls[16];
        size_t offset = 0;
        for (int i = 0; i < out->sqld; ++i) {
            out->sqlvar[i].sqldata = buffer + offset;
            out->sqlvar[i].sqlind = &nulls[i];
            // Each slot takes the column length plus 2 (a varchar's length prefix), rounded up to
            // 8; varchar(20) takes 24 bytes, decimal(15,2) takes 16.
            offset += (size_t(out->sqlvar[i].sqllen) + 2 + 7) & ~size_t(7);
        }
        check(isc_dsql_execute(status, tr.handle(), &stmt, 1, nullptr));
        for (;;) {
            const ISC_STATUS rc = isc_dsql_fetch(status, &stmt, 1, out);
            // isc_dsql_fetch returns 100 when the cursor has no more rows; any other non-zero code
            // throws through check.
            if (rc == 100)
                break;
            check(rc);
            ++rows;
        }
    } catch (...) {
        // Frees the statement before the error goes on, so a failed prepare or fetch leaves no
        // statement on the connection.
        isc_dsql_free_statement(status, &stmt, DSQL_drop);
        throw;
    }
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    tr.commit();
    return rows;
}

// Returns early when the benchmark was skipped or the table could not be loaded.
void fetchVsRaw(benchmark::State &state, Mode mode) {
    Scratch *s = open(state, mode);
    if (!s || !ensureBigTable(state, *s))
        return;
    using Clock = std::chrono::steady_clock;
    std::vector<double> raw, dataset;
    bool rawFirst = true;
    try {
        for (auto _ : state) {
            double seconds = 0;
            for (int turn = 0; turn < 2; ++turn) {
                // On the first iteration raw goes first; rawFirst flips after each one, so the
                // order alternates.
                const bool rawTurn = (turn == 0) == rawFirst;
                // Also built on raw turns and left unopened there, so both turns pay the same
                // construction cost and close it afterwards.
                db::ClientDataSet ds(nullptr, QStringLiteral("CMovimientos"));
                configureBig(ds, s->connection);
                const auto start = Clock::now();
                long rows = 0;
                if (rawTurn) {
                    rows = rawFetch(s->connection);
                } else {
                    ds.open();
                    ds.fetchAll();
                    rows = ds.recordCount();
                }
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                // The count is checked before the sample is kept, so a short fetch fails the run
                // instead of lowering a median.
                if (rows != kBigRows)
                    return fail(state, QStringLiteral("fetched %1 rows").arg(rows));
                seconds += elapsed;
                (rawTurn ? raw : dataset).push_back(elapsed * 1e3);
                // Closing and waiting for the freed rows come after elapsed was taken, so neither
                // enters the samples or the iteration time.
                ds.close();
                db::ClientDataSet::waitForFreedRows();
            }
            // Manual time is the two fetches alone.
            state.SetIterationTime(seconds);
            rawFirst = !rawFirst;
        }
    } catch (const db::DbError &e) {
        return fail(state, e.message());
    }
    state.counters["raw_ms"] = median(raw);
    state.counters["dataset_ms"] = median(dataset);
    state.counters["ratio"] = median(dataset) / median(raw);
}

// --- report --------------------------------------------------------------------------------------

// Figures of each benchmark as reported: the median when repetitions were asked for,
// otherwise the single run.
class HeadlineReporter : public benchmark::ConsoleReporter {
public:
    // Tabular output puts each counter in its own column.
    HeadlineReporter() : ConsoleReporter(OO_Tabular) {}

    // Keeps figures per function name. Failed runs and aggregates other than the median are
    // skipped. Once a median is stored, later single runs no longer overwrite it, while without
    // repetitions the single run is kept.
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Figures &f = m_figures[run.run_name.function_name];
            if (f.fromMedian && !median)
                continue;
            f.fromMedian = median;
            f.present = true;
            // Adjusted time is in the run's unit. Dividing by the unit's multiplier gives seconds,
            // then milliseconds: 12.5 in kMillisecond becomes 12.5.
            f.ms =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto &[name, counter] : run.counters)
                f.counters[name] = counter.value;
        }
    }

    // Prints a line only for benchmarks that reported. Most lines use the server figures; the
    // embedded run appears only in the first ratio.
    void printHeadlines() const {
        for (const char *mode : {"embedded", "server"})
            if (const Figures *f = find(std::string("save_receipt/") + mode))
                std::printf("HEADLINE save_receipt_vs_raw_%s: %.2f\n", mode,
                            f->counters.at("ratio"));
        if (const Figures *f = find("save_receipt/server")) {
            std::printf("HEADLINE save_receipt_vs_raw_block_server: %.2f\n",
                        f->counters.at("ratio_block"));
            // Dataset engine calls per saved document, rounded to a whole number.
            std::printf("HEADLINE save_receipt_round_trips_server: %lld\n",
                        std::llround(f->counters.at("dataset_calls")));
        }
        if (const Figures *f = find("dataset_first_packet_1m/server"))
            std::printf("HEADLINE dataset_first_packet_1m_ms: %.1f\n", f->ms);
        if (const Figures *f = find("dataset_fetch_all_1m/server")) {
            std::printf("HEADLINE dataset_bytes_per_row: %lld\n",
                        std::llround(f->counters.at("rss_bytes_per_row")));
            std::printf("HEADLINE dataset_close_1m_ms: %.1f\n", f->counters.at("close_ms"));
        }
        if (const Figures *f = find("dataset_fetch_vs_raw_1m/server"))
            std::printf("HEADLINE dataset_fetch_all_vs_raw: %.2f\n", f->counters.at("ratio"));
        std::fflush(stdout);
    }

private:
    // Figures kept for one benchmark: whether any run reported, whether the stored values come
    // from a median, the adjusted real time in milliseconds and the counters by name.
    struct Figures {
        bool present = false;
        bool fromMedian = false;
        double ms = 0;
        std::map<std::string, double> counters;
    };

    // Null for names never reported, so printHeadlines skips benchmarks that were filtered out or
    // failed.
    const Figures *find(const std::string &name) const {
        const auto it = m_figures.find(name);
        return it != m_figures.end() && it->second.present ? &it->second : nullptr;
    }

    std::map<std::string, Figures> m_figures;
};

void registerBenchmarks() {
    // The fetch of a million rows runs first, so the heap it measures starts fresh.
    for (Mode mode : {Mode::Server, Mode::Embedded})
        benchmark::RegisterBenchmark(
            (std::string("dataset_fetch_all_1m/") + modeName(mode)).c_str(), fetchAll, mode)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    // Five iterations give five runs of each path, the medians the ratio is built from.
    for (Mode mode : {Mode::Server, Mode::Embedded})
        benchmark::RegisterBenchmark(
            (std::string("dataset_fetch_vs_raw_1m/") + modeName(mode)).c_str(), fetchVsRaw, mode)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    // The receipt save and first-packet benchmarks are registered per mode, embedded before
    // server, after both fetch benchmarks.
    for (Mode mode : {Mode::Embedded, Mode::Server}) {
        const std::string name = modeName(mode);
        benchmark::RegisterBenchmark(("save_receipt/" + name).c_str(), saveReceipt, mode)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("dataset_first_packet_1m/" + name).c_str(), firstPacket, mode)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown options end the run with exit code 1 before anything is registered.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerBenchmarks();
    HeadlineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed after Shutdown, once the reporter has seen every run.
    reporter.printHeadlines();

    // Detaches and deletes each scratch database that was built. A detach error is only printed,
    // and the file is removed anyway.
    for (std::unique_ptr<Scratch> &s : g_scratch) {
        if (!s)
            continue;
        try {
            s->connection.detach();
        } catch (const db::DbError &e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        }
        QFile::remove(s->file);
        s.reset();
    }
    // Exits with 1 when any benchmark failed through fail.
    return g_failed ? 1 : 0;
}
