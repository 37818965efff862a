// Write throughput of the Firebird layer, in process and on a server over loopback: prepared
// inserts of receipt lines in one transaction, and the cost of a one-row save with its commit.
// Scratch databases go to $TALMERA_BENCH_DIR (or a temporary folder); the server runs need
// $TALMERA_SERVER_DIR, the folder of scripts/fbserver.sh with its port and SYSDBA password.

#include "db/connection.h"
#include "db/currency.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "benchsupport.h"
#include <algorithm>
#include <cmath>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bench;

// One database per mode, created on first use and kept for the whole run so that creating it
// never falls inside a measurement.
struct Scratch {
    QString file;
    db::Connection connection;
    int nextId = 1;
};

std::unique_ptr<Scratch> g_scratch[2];
bool g_failed = false;

const QString kCreateTable = QStringLiteral(
    "create table bench_linea (id integer not null primary key, doc_id integer, item smallint, "
    "fopa_id integer, banco varchar(10), numero varchar(20), fecha date, monto decimal(15,2), "
    "texto varchar(60))");

const QString kInsert = QStringLiteral(
    "insert into bench_linea (id, doc_id, item, fopa_id, banco, numero, fecha, monto, texto) "
    "values (:id, :doc_id, :item, :fopa_id, :banco, :numero, :fecha, :monto, :texto)");

Scratch &scratch(Mode mode) {
    std::unique_ptr<Scratch> &slot = g_scratch[int(mode)];
    if (slot)
        return *slot;
    auto s = std::make_unique<Scratch>();
    s->file = scratchFolder() + QStringLiteral("/bench_%1.fdb").arg(QLatin1String(modeName(mode)));
    QFile::remove(s->file);
    if (mode == Mode::Embedded) {
        s->connection.create(s->file, QStringLiteral("SYSDBA"), QString());
    } else {
        const QString port = serverFile("port");
        if (port.isEmpty())
            throw db::DbError(QStringLiteral("no port file in TALMERA_SERVER_DIR"));
        s->connection.create(QStringLiteral("127.0.0.1/%1:%2").arg(port, s->file),
                             QStringLiteral("SYSDBA"), serverFile("sysdba.password"));
    }
    s->connection.execute(kCreateTable);
    slot = std::move(s);
    return *slot;
}

// Opens the scratch database of the mode, or marks the benchmark skipped and returns null.
Scratch *open(benchmark::State &state, Mode mode) {
    if (mode == Mode::Server && !serverAvailable()) {
        state.SkipWithError("TALMERA_SERVER_DIR is not set");
        return nullptr;
    }
    try {
        return &scratch(mode);
    } catch (const db::DbError &e) {
        g_failed = true;
        state.SkipWithError(e.message().toStdString().c_str());
        return nullptr;
    }
}

// Values vary per row the way a receipt's lines do: thirty lines per document, a few payment
// forms and banks, amounts with cents.
void bindLine(db::Statement &st, int id) {
    static const QString banks[] = {QStringLiteral("BANCOLOMB"), QStringLiteral("DAVIVIENDA"),
                                    QStringLiteral("BOGOTA"), QStringLiteral("OCCIDENTE")};
    static const QDate firstDay(2024, 1, 1);
    const QString numero = QString::number(1000000 + id);
    st.bind(QStringLiteral("id"), id);
    st.bind(QStringLiteral("doc_id"), id / 30 + 1);
    st.bind(QStringLiteral("item"), id % 30 + 1);
    st.bind(QStringLiteral("fopa_id"), id % 4 + 1);
    st.bind(QStringLiteral("banco"), banks[id % 4]);
    st.bind(QStringLiteral("numero"), numero);
    st.bind(QStringLiteral("fecha"), firstDay.addDays(id % 365));
    st.bind(QStringLiteral("monto"),
            Currency::fromUnits(1000 + id % 9000) + Currency::fromRaw(int64_t(id % 100) * 100));
    st.bind(QStringLiteral("texto"), QStringLiteral("Abono factura ") + numero);
    st.execute();
}

void failAndSkip(benchmark::State &state, const db::DbError &e) {
    g_failed = true;
    state.SkipWithError(e.message().toStdString().c_str());
}

// A batch of rows through one prepared statement in one transaction, committed at its end.
void insertBatch(benchmark::State &state, Mode mode) {
    Scratch *s = open(state, mode);
    if (!s)
        return;
    const int rows = int(state.range(0));
    try {
        for (auto _ : state) {
            db::Transaction tr(s->connection);
            {
                db::Statement st(tr, kInsert);
                for (int i = 0; i < rows; ++i)
                    bindLine(st, s->nextId++);
            }
            tr.commit();
        }
    } catch (const db::DbError &e) {
        failAndSkip(state, e);
        return;
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate);
}

// One row and its commit: what a single small save costs.
void commitOneRow(benchmark::State &state, Mode mode) {
    Scratch *s = open(state, mode);
    if (!s)
        return;
    try {
        for (auto _ : state) {
            db::Transaction tr(s->connection);
            {
                db::Statement st(tr, kInsert);
                bindLine(st, s->nextId++);
            }
            tr.commit();
        }
    } catch (const db::DbError &e) {
        failAndSkip(state, e);
        return;
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Headline figures, taken from the runs as reported: the median when repetitions were asked
// for, otherwise the single run.
struct Headline {
    std::string label;
    double value = 0;
    bool fromMedian = false;
};

class HeadlineReporter : public benchmark::ConsoleReporter {
public:
    HeadlineReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string &function = run.run_name.function_name;
            const auto slash = function.find('/');
            const std::string kind = function.substr(0, slash);
            const std::string mode = function.substr(slash + 1);
            Headline h;
            h.fromMedian = median;
            if (kind == "insert_batch") {
                h.label = "insert_rows_per_s_" + mode;
                h.value = run.counters.at("rows_per_s").value;
            } else if (kind == "commit_one_row") {
                h.label = "commit_one_row_us_" + mode;
                h.value = run.GetAdjustedRealTime(); // the benchmark reports microseconds
            } else {
                continue;
            }
            auto slot = std::find_if(m_headlines.begin(), m_headlines.end(),
                                     [&](const Headline &o) { return o.label == h.label; });
            if (slot == m_headlines.end())
                m_headlines.push_back(h);
            else if (!slot->fromMedian)
                *slot = h;
        }
    }

    void printHeadlines() const {
        for (const Headline &h : m_headlines)
            std::printf("HEADLINE %s: %lld\n", h.label.c_str(), std::llround(h.value));
        std::fflush(stdout);
    }

private:
    std::vector<Headline> m_headlines; // in the order the benchmarks ran
};

void registerBenchmarks() {
    for (Mode mode : {Mode::Embedded, Mode::Server}) {
        const std::string name = modeName(mode);
        benchmark::RegisterBenchmark(("insert_batch/" + name).c_str(), insertBatch, mode)
            ->Arg(1000)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("commit_one_row/" + name).c_str(), commitOneRow, mode)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(2.0);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerBenchmarks();
    HeadlineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printHeadlines();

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
    return g_failed ? 1 : 0;
}
