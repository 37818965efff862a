// Saving a card consignment through its window against the private server: three card vouchers
// the register holds, posting included, on the demo's interfaces. Counted from "F2: Grabar" to the
// print hand-over: engine calls (each a network round trip) and time.

#include "benchsupport.h"
#include "cash/documentocaja.h"
#include "cash/fconsigna.h"
#include "cash/reglasconsignacion.h"
#include "companysetup.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "shell/aplicacion.h"
#include "silencio.h"
#include "ui/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace bench;

// Points to the Silencio that fdm owns after setDialogs in main; its collected texts explain a
// failed save.
Silencio *g_dialogos = nullptr;
bool g_listo = false, g_fallo = false;
// Starts receipt ids and voucher numbers: the first call uses receipt 4000001 and vouchers B1..B3,
// the next uses 4000004 and B4..B6, so no two iterations share them.
int g_siguiente = 1; // voucher numbers of the run
// Engine calls and microseconds per save, up to the print hand-over.
std::vector<double> g_llamadas, g_usVentana;

// Builds the demo company on the private server once. A missing server or an earlier failure skips
// the benchmark.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    if (g_fallo || !serverAvailable()) {
        state.SkipWithError("no private server (scripts/bench.sh starts one)");
        return false;
    }
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + q("/consignacion");
        QDir(setup.dataDir).removeRecursively();
        QDir().mkpath(setup.dataDir);
        setup.company = q("bench");
        setup.server = q("127.0.0.1/") + serverFile("port");
        setup.user = q("SYSDBA");
        setup.password = serverFile("sysdba.password");
        setup.demo = true;
        setup.create();
        const QString base = setup.server + q(":") + setup.companyPath();
        writeAsync(base, setup.user, setup.password);
        fdm->Talmera.attach(base, setup.user, setup.password);
        fdm->usuario = q("BENCH");
        g_listo = true;
        return true;
    } catch (const std::exception &e) {
        g_fallo = true;
        state.SkipWithError(e.what());
        return false;
    }
}

// Three MASTERCARD vouchers the general register receives (a receipt's entry); their numbers.
QStringList vouchers() {
    QStringList numeros;
    // The receipt and its three vouchers commit together, so the window sees all three in the
    // register.
    db::Transaction tr(fdm->Talmera);
    const int recibo = 4000000 + g_siguiente;
    tr.execute(q("execute procedure caja_registre_documento(61, :id, 1, current_date, '0000', "
                 "'000000', 'BENCH', 'BENCH')"),
               {{q("id"), recibo}});
    for (int k = 0; k < 3; ++k) {
        const QString numero = q("B%1").arg(g_siguiente++);
        tr.execute(q("execute procedure caja_entre_documento(61, :id, 1, 8, 'MC', '5333', "
                     ":numero, current_date, 50000)"),
                   {{q("id"), recibo}, {q("numero"), numero}});
        numeros << numero;
    }
    tr.commit();
    return numeros;
}

// Types a consignment into the window as its rules take it (each voucher as F8 picks it), up to
// the moment F2 saves it.
void tipear(Tfconsignacion &v) {
    // Sets CUBA_COD to 2 before the vouchers are added.
    v.CConsigna->field(q("CUBA_COD")).setValue(2);
    for (const QString &numero : vouchers()) {
        // Each voucher is added through the window's rules and its detail row posted before the
        // next one.
        v.reglas().agregue_voucher(8, q("5333"), numero);
        v.CConsignadet->post();
    }
}

void guardarVentana(benchmark::State &state) {
    if (!preparar(state))
        return;
    // One window serves every iteration; each typing and save starts from the state the previous
    // save left.
    Tfconsignacion ventana;
    ventana.show();
    QApplication::processEvents();
    quint64 alImprimir = 0;
    qint64 nsImprimir = 0;
    QElapsedTimer reloj;
    // Hooked print hand-over: records the engine-call count and the elapsed time when the save
    // reaches it. If the save never gets there, alImprimir stays 0.
    documentos_caja::imprimir = [&](int, int) {
        alImprimir = fdm->Talmera.engineCalls();
        nsImprimir = reloj.nsecsElapsed();
    };
    for (auto _ : state) {
        tipear(ventana);
        alImprimir = 0;
        g_dialogos->textos.clear();
        // Taken after typing, so only the save's engine calls are counted.
        const quint64 antes = fdm->Talmera.engineCalls();
        reloj.start();
        ventana.SBGrabarClick();
        if (alImprimir == 0) {
            state.SkipWithError(
                (q("the consignment was not saved: ") + g_dialogos->textos.join(q(" | ")))
                    .toStdString()
                    .c_str());
            return;
        }
        g_llamadas.push_back(double(alImprimir - antes));
        g_usVentana.push_back(double(nsImprimir) / 1e3);
        // Manual time is the save's span, from microseconds to seconds.
        state.SetIterationTime(g_usVentana.back() / 1e6);
    }
    // Unhooked before the window and the captured locals go out of scope.
    documentos_caja::imprimir = nullptr;
    state.counters["engine_calls"] = median(g_llamadas);
    state.counters["median_us"] = median(g_usVentana);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Creates the data modules, including fdm, before its dialogs are replaced.
    crear_modulos(&app);
    auto dialogos = std::make_unique<Silencio>();
    g_dialogos = dialogos.get();
    fdm->setDialogs(std::move(dialogos));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Exactly 30 saves, each on three new vouchers.
    benchmark::RegisterBenchmark("card_consignment_save/window/server", guardarVentana)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(30);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_llamadas.empty())
        std::printf("HEADLINE card_consignment_save_round_trips_server: %.0f\n",
                    median(g_llamadas));
    std::fflush(stdout);
    try {
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    // Exits with 1 when preparation failed.
    return g_fallo ? 1 : 0;
}
