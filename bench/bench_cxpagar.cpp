// The payables consultation on a large book: the first rows of cxpagar_proveedor for a supplier
// with 5,000 open documents in a ledger of 1,000,000 documents (and 500,000 payments), read
// through a client dataset as the list window reads them, in process. The whole list (what the
// footer sums need) is measured too. The company database is built from db/ once per run in
// $TALMERA_BENCH_DIR (or a temporary folder) and reused when a previous run left it complete.

#include "db/clientdataset.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "dm.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDocumentos = 1000000;
constexpr int kLote = 50000;
constexpr int kAbiertos = 5000; // of the supplier listed
const QString kProveedor = QStringLiteral("900000000");

// Documents [desde, hasta]: 200 suppliers of 5,000 documents each, by id; the one listed
// (900000000, ids divisible by 200) owes all of its documents, every other supplier's odd
// documents are paid in full. Dates spread over two years.
const QString kLlenar = QStringLiteral(
    "execute block (desde integer = :desde, hasta integer = :hasta) as "
    "declare i integer; declare f date; declare nit varchar(20); "
    "begin "
    "  i = desde; "
    "  while (i <= hasta) do begin "
    "    f = dateadd(mod(i * 7, 730) day to date '2024-01-01'); "
    "    nit = 900000000 + mod(i, 200); "
    "    insert into movimiento_proveedores (mvpr_tiporef, mvpr_idref, mvpr_tipomov, mvpr_idmov, "
    "      mvpr_item, terc_nit, pref_pre, mvpr_numero, mvpr_referencia, mvpr_fecha, mvpr_vence, "
    "      mvpr_conc, mvpr_valor, mvpr_rtfte, mvpr_rtiva, mvpr_rtica, mvpr_dtof) "
    "    values (21, :i, 21, :i, 0, :nit, 'P' || lpad((:i - 1) / 100000, 3, '0'), "
    "      lpad(mod(:i - 1, 100000), 6, '0'), 'F-' || :i, :f, dateadd(30 day to :f), "
    "      'Compra', 1190000, 25000, 28500, 6900, 0); "
    "    if (mod(i, 200) <> 0 and mod(i, 2) = 1) then "
    "      insert into movimiento_proveedores (mvpr_tiporef, mvpr_idref, mvpr_tipomov, "
    "        mvpr_idmov, mvpr_item, terc_nit, mvpr_fecha, mvpr_valor, mvpr_rtfte, mvpr_rtiva, "
    "        mvpr_rtica) "
    "      values (21, :i, 62, :i, 1, :nit, dateadd(10 day to :f), 1129600, 25000, 28500, 6900); "
    "    i = i + 1; "
    "  end "
    "end");

struct Libro {
    QString archivo;
    QObject modulos;
};
std::unique_ptr<Libro> g_libro;
double g_primerasMs = -1, g_todasMs = -1;

Libro *libro(benchmark::State &state) {
    if (g_libro)
        return g_libro.get();
    auto l = std::make_unique<Libro>();
    l->archivo = bench::scratchFolder() + QStringLiteral("/cxpagar_1m.fdb");
    fdm = new Tfdm(&l->modulos);
    try {
        db::Connection &cn = fdm->Talmera;
        bench::libro_grande(
            cn, l->archivo,
            [&] {
                return cn.queryValue(QStringLiteral("select count(*) from movimiento_proveedores "
                                                    "where mvpr_tiporef = 21 and mvpr_idref = :id"),
                                     {{QStringLiteral("id"), kDocumentos - 1}})
                           .toInt() == 2;
            },
            [&] {
                for (int desde = 1; desde <= kDocumentos; desde += kLote)
                    cn.execute(kLlenar, {{QStringLiteral("desde"), desde},
                                         {QStringLiteral("hasta"), desde + kLote - 1}});
            },
            QStringLiteral("MOVIMIENTO_PROVEEDORES"));
    } catch (const db::DbError &e) {
        state.SkipWithError(e.message().toStdString().c_str());
        return nullptr;
    }
    g_libro = std::move(l);
    return g_libro.get();
}

// Opening the list: the statement run and its first packet of rows in the grid's dataset, as
// the window shows them; then the rest of the list, which the window reads after them.
void payablesOpen(benchmark::State &state) {
    Libro *l = libro(state);
    if (!l)
        return;
    std::vector<double> primeras, todas;
    for (auto _ : state) {
        db::ClientDataSet ds(&l->modulos, QStringLiteral("CCxpagar"));
        ds.setConnection(&fdm->Talmera);
        ds.packetRecords = 100; // the list's first packet
        ds.setCommandText(QStringLiteral("select * from cxpagar_proveedor(:PROVEEDOR, :FECHA)"));
        ds.setParam(QStringLiteral("PROVEEDOR"), kProveedor);
        ds.setParam(QStringLiteral("FECHA"), QDate(2026, 6, 30));
        const auto inicio = std::chrono::steady_clock::now();
        ds.open();
        const auto abierta = std::chrono::steady_clock::now();
        ds.fetchAll();
        const auto fin = std::chrono::steady_clock::now();
        primeras.push_back(std::chrono::duration<double, std::milli>(abierta - inicio).count());
        todas.push_back(std::chrono::duration<double, std::milli>(fin - inicio).count());
        if (ds.recordCount() != kAbiertos) {
            state.SkipWithError("the supplier's open documents were not all listed");
            return;
        }
    }
    g_primerasMs = bench::median(primeras);
    g_todasMs = bench::median(todas);
    state.counters["first_rows_ms"] = g_primerasMs;
    state.counters["all_rows_ms"] = g_todasMs;
}

} // namespace

int main(int argc, char **argv) {
    // fdm's dialogs need a widget application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::Connection::ensureLockDirectory();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("payables_open/embedded", payablesOpen)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RunSpecifiedBenchmarks();
    if (g_primerasMs >= 0)
        std::printf("HEADLINE payables_open_ms: %.1f (whole list of %d: %.1f ms)\n", g_primerasMs,
                    kAbiertos, g_todasMs);
    std::fflush(stdout);
    g_libro.reset();
    return 0;
}
