// The data grid over a 1,000,000-row dataset on the embedded engine, offscreen: opening the
// grid up to its first paint (one packet of 1000 rows, widths set per column, never measured
// over rows), and Ctrl+End to the last row (every row fetched, the footer's sum over all of
// them painted), with the resident memory per loaded row. The scratch database goes to
// $TALMERA_BENCH_DIR (or a temporary folder).

#include "benchsupport.h"
#include "datagrid.h"
#include "db/clientdataset.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "gridfooter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace bench;

constexpr int kRows = 1000000;
using Clock = std::chrono::steady_clock;

struct Scratch {
    QString file;
    db::Connection connection;
};

std::unique_ptr<Scratch> g_scratch;
bool g_failed = false;
double g_openMs = -1, g_lastMs = -1, g_bytesPerRow = -1;

void fail(benchmark::State &state, const QString &message) {
    g_failed = true;
    state.SkipWithError(message.toStdString().c_str());
}

// Created once per run, filled on the engine's side by one statement.
Scratch *scratch(benchmark::State &state) {
    if (g_scratch)
        return g_scratch.get();
    try {
        auto s = std::make_unique<Scratch>();
        s->file = scratchFolder() + QStringLiteral("/bench_grid.fdb");
        QFile::remove(s->file);
        s->connection.create(s->file, QStringLiteral("SYSDBA"), QString());
        s->connection.execute(
            QStringLiteral("create table bench_mov (id integer not null primary key, fecha date, "
                           "documento varchar(20), tercero varchar(20), concepto varchar(60), "
                           "valor decimal(15,2))"));
        s->connection.execute(
            QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= %1) do begin "
                "insert into bench_mov values (:i, dateadd(mod(:i, 730) day to date '2023-01-01'), "
                "'RC-' || :i, mod(:i, 5000), 'Recaudo de cartera ' || mod(:i, 977), "
                "mod(:i, 1000000) / 100.00); i = i + 1; end end")
                .arg(kRows));
        g_scratch = std::move(s);
    } catch (const db::DbError &e) {
        fail(state, e.message());
        return nullptr;
    }
    return g_scratch.get();
}

// A list window's grid: the movements with their widths and the sum of the amounts.
struct Window {
    explicit Window(db::Connection &cn) {
        ds.setConnection(&cn);
        ds.setCommandText(QStringLiteral(
            "select id, fecha, documento, tercero, concepto, valor from bench_mov order by id"));
        ds.packetRecords = 1000;
        grid = std::make_unique<DataGrid>(ds);
        DataSetModel::Column valor{QStringLiteral("VALOR"), QStringLiteral("Valor"), 110};
        valor.sum = true;
        grid->setColumns({{QStringLiteral("ID"), QStringLiteral("Id"), 70},
                          {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 80},
                          {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100},
                          {QStringLiteral("TERCERO"), QStringLiteral("Tercero"), 80},
                          {QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), 220},
                          valor});
        grid->setReadOnly(true);
        grid->setFooterVisible(true);
        grid->resize(800, 600);
    }
    // Shows the grid and paints it now, as the first expose does.
    void paint() {
        grid->show();
        grid->view()->viewport()->repaint();
        grid->footer()->repaint();
    }

    db::ClientDataSet ds{nullptr, QStringLiteral("CMovimientos")};
    std::unique_ptr<DataGrid> grid;
};

void gridOpen(benchmark::State &state) {
    Scratch *s = scratch(state);
    if (!s)
        return;
    std::vector<double> ms;
    try {
        { // the statement is prepared once, as a window opened before would have left it
            Window warm(s->connection);
            warm.ds.open();
        }
        for (auto _ : state) {
            const auto start = Clock::now();
            Window w(s->connection);
            w.ds.open();
            w.paint();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1e3);
            if (w.grid->model()->rowCount() != 1000)
                return fail(state, QStringLiteral("the grid did not open on one packet"));
        }
    } catch (const db::DbError &e) {
        return fail(state, e.message());
    }
    g_openMs = median(ms);
    state.counters["first_paint_ms"] = g_openMs;
}

void gridScrollEnd(benchmark::State &state) {
    Scratch *s = scratch(state);
    if (!s)
        return;
    std::vector<double> ms, bytes;
    try {
        for (auto _ : state) {
            auto w = std::make_unique<Window>(s->connection);
            w->ds.open();
            w->paint();
            const long before = residentBytes();
            const auto start = Clock::now();
            QTest::keyClick(w->grid->view(), Qt::Key_End, Qt::ControlModifier);
            w->paint();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1e3);
            bytes.push_back(double(residentBytes() - before) / (kRows - 1000));
            if (w->grid->model()->rowCount() != kRows ||
                w->grid->view()->currentIndex().row() != kRows - 1)
                return fail(state, QStringLiteral("Ctrl+End did not reach the last row"));
            w.reset();
            malloc_trim(0); // the next run's memory figure starts from a trimmed heap
        }
    } catch (const db::DbError &e) {
        return fail(state, e.message());
    }
    g_lastMs = median(ms);
    g_bytesPerRow = bytes.empty() ? -1 : bytes.front(); // later runs reuse freed memory
    state.counters["scroll_end_ms"] = g_lastMs;
    state.counters["rss_bytes_per_row"] = g_bytesPerRow;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("grid_open/1m", gridOpen)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RegisterBenchmark("grid_scroll_end/1m", gridScrollEnd)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_openMs >= 0)
        std::printf("HEADLINE grid_open_1m_ms: %.1f\n", g_openMs);
    if (g_lastMs >= 0)
        std::printf("HEADLINE grid_scroll_end_1m_ms: %lld\n", std::llround(g_lastMs));
    if (g_bytesPerRow >= 0)
        std::printf("HEADLINE grid_bytes_per_row: %lld\n", std::llround(g_bytesPerRow));
    std::fflush(stdout);

    if (g_scratch) {
        try {
            g_scratch->connection.detach();
        } catch (const db::DbError &e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        }
        QFile::remove(g_scratch->file);
        g_scratch.reset();
    }
    return g_failed ? 1 : 0;
}
