// Cash position on a register with a million movements over five years, embedded: the cash
// balance at a date (what every payment out asks) and "Movimiento de caja" for one month of it,
// up to its first rows painted. Scratch databases go to $TALMERA_BENCH_DIR (or a temporary
// folder).

#include "benchsupport.h"
#include "cash/dmcja.h"
#include "cash/movcaja.h"
#include "companysetup.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "dm.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace bench;

constexpr int kMovimientos = 1000000;
const QDate kDesde(2021, 1, 1);
constexpr int kDias = 5 * 365;

bool g_listo = false;
bool g_fallo = false;
double g_saldoUs = -1;
double g_mesMs = -1;

// The company and its register, filled once: movement rows spread evenly over five years, then
// the kept balances rebuilt from them by the recalculation itself.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    if (g_fallo) {
        state.SkipWithError("the scratch company could not be built");
        return false;
    }
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + QStringLiteral("/caja");
        setup.company = QStringLiteral("bench");
        setup.user = QStringLiteral("SYSDBA");
        QDir().mkpath(setup.dataDir);
        setup.create();
        fdm->Talmera.attach(setup.companyPath(), QStringLiteral("SYSDBA"), QString());
        fdm->Talmera.execute(QStringLiteral("insert into cajas (caja_id, caja_nombre) values (1, "
                                            "'CAJA GENERAL')"));
        fdm->Talmera.execute(
            QStringLiteral(
                "execute block (n integer = :n, desde date = :desde, dias integer = :dias) as "
                "declare i integer = 0; "
                "begin "
                "  while (i < n) do begin "
                "    insert into movimiento_caja (moca_id, caja_id, moca_fecha, tido_cod, "
                "moca_docid, "
                "      moca_tipo, moca_prefijo, moca_numero, moca_tercero, moca_concepto, "
                "      moca_debito, moca_credito, moca_efectivo) "
                "    values (:i + 1, 1, :desde + (:i * :dias) / :n, iif(mod(:i, 3) = 0, 62, 61), "
                ":i, "
                "      iif(mod(:i, 3) = 0, 'EGRESO', 'RECCAJA'), '0000', lpad(mod(:i, 999999), 6, "
                "'0'), "
                "      'CLIENTE ' || mod(:i, 5000), 'ABONO A FACTURA', "
                "      iif(mod(:i, 3) = 0, 0, 1000 + mod(:i, 97)), iif(mod(:i, 3) = 0, 1500, 0), "
                "      iif(mod(:i, 3) = 0, -1500, iif(mod(:i, 2) = 0, 1000 + mod(:i, 97), 0))); "
                "    i = i + 1; "
                "  end "
                "end"),
            {{QStringLiteral("n"), kMovimientos},
             {QStringLiteral("desde"), kDesde},
             {QStringLiteral("dias"), kDias}});
        fdm->Talmera.execute(QStringLiteral("execute procedure chequeo_saldos_cajas"));
        g_listo = true;
        return true;
    } catch (const std::exception &e) {
        g_fallo = true;
        state.SkipWithError(e.what());
        return false;
    }
}

// What a disbursement asks before paying cash: the balance up to a day of the five years.
void saldoEfectivo(benchmark::State &state) {
    if (!preparar(state))
        return;
    std::mt19937 azar(19);
    std::uniform_int_distribution<int> dia(0, kDias);
    std::vector<double> us;
    for (auto _ : state) {
        const QDate fecha = kDesde.addDays(dia(azar));
        QElapsedTimer reloj;
        reloj.start();
        const Currency saldo = fdmcja->efectivo_caja(1, fecha, Currency());
        us.push_back(double(reloj.nsecsElapsed()) / 1e3);
        state.SetIterationTime(us.back() / 1e6);
        benchmark::DoNotOptimize(saldo);
    }
    g_saldoUs = median(us);
    state.counters["median_us"] = g_saldoUs;
}

// A month of the register in the window: opening balance, movement and plot, until the grid
// has painted its first rows.
void movimientoMes(benchmark::State &state) {
    if (!preparar(state))
        return;
    Tfmovcaja ventana;
    ventana.resize(1000, 600);
    ventana.show();
    QApplication::processEvents();
    std::vector<double> ms;
    int mes = 0;
    for (auto _ : state) {
        const QDate desde = kDesde.addMonths(6 + mes++ % 48);
        QElapsedTimer reloj;
        reloj.start();
        ventana.EDesde->blockSignals(true);
        ventana.EHasta->blockSignals(true);
        ventana.EDesde->setDate(desde);
        ventana.EHasta->setDate(desde.addMonths(1).addDays(-1));
        ventana.EDesde->blockSignals(false);
        ventana.EHasta->blockSignals(false);
        ventana.componer();
        ventana.DBGrid1->view()->viewport()->repaint();
        ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
        state.SetIterationTime(ms.back() / 1e3);
    }
    g_mesMs = median(ms);
    state.counters["median_ms"] = g_mesMs;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fdm = new Tfdm(&app);
    fdmcja = new Tfdmcja(&app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("cash_balance/1m", saldoEfectivo)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(2000);
    benchmark::RegisterBenchmark("cash_movement_month/1m", movimientoMes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_saldoUs >= 0)
        std::printf("HEADLINE cash_balance_us: %.0f\n", g_saldoUs);
    if (g_mesMs >= 0)
        std::printf("HEADLINE cash_movement_month_ms: %.1f\n", g_mesMs);
    std::fflush(stdout);
    try {
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    return g_fallo ? 1 : 0;
}
