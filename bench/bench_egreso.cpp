// Saving a disbursement through its window against the private server: ten paid supplier
// invoices, two cash lines and a cheque, posting included, on the demo's interfaces. Counted from
// "F2: Grabar" to the print hand-over: engine calls (each a network round trip) and time.

#include "benchsupport.h"
#include "cash/documentocaja.h"
#include "cash/egresos.h"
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

// Each iteration registers this many invoices and adds one detail line per invoice to the window,
// so every save carries the same amount of work.
constexpr int kFacturas = 10;
// The same supplier id goes into the registered invoices and into the window's TERC_NIT, so the
// detail lines refer to invoices of that supplier.
const QString kProveedor = q("860002964");

// Points at the dialogs object that main hands to fdm, so a failed save can report the texts it
// collected.
Silencio *g_dialogos = nullptr;
// g_listo makes the company setup run once per process; g_fallo stops any retry after a failed
// setup and turns the exit code to 1.
bool g_listo = false, g_fallo = false;
// Grows across iterations, so no invoice number or id is registered twice in one run.
int g_siguiente = 1; // invoice numbers of the run
// One entry per saved disbursement: engine calls and microseconds. Their medians become the
// counters and the headline.
std::vector<double> g_llamadas, g_usVentana;

bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    // With no server folder, or after a failed setup, the benchmark is skipped rather than
    // attempted.
    if (g_fallo || !serverAvailable()) {
        state.SkipWithError("no private server (scripts/bench.sh starts one)");
        return false;
    }
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + q("/egreso");
        // Removing the folder first keeps files from an earlier run out of the new company.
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
        // Thirty runs pay out more cash than the demo register holds.
        fdm->Talmera.execute(q("update configuracion set conf_valor = 'NO' where "
                               "conf_propiedad = 'VALIDAR EFECTIVO EN CAJA'"));
        g_listo = true;
        return true;
    } catch (const std::exception &e) {
        g_fallo = true;
        state.SkipWithError(e.what());
        return false;
    }
}

// Ten open invoices of 100,000 owed to the supplier; their numbers.
QStringList facturas() {
    QStringList numeros;
    db::Transaction tr(fdm->Talmera);
    for (int k = 0; k < kFacturas; ++k) {
        const int n = g_siguiente++;
        // Six digits, zero-padded: n = 7 gives "000007" with id 3000007.
        const QString numero = QString::number(n).rightJustified(6, QLatin1Char('0'));
        // The document type 21 and prefix 'FCBR' here are the ones the window's detail lines name.
        // Each invoice is dated ten days back, falls due in twenty, and owes 100000.
        tr.execute(q("execute procedure registre_doc_cxpagar(21, :id, 'FCBR', :numero, :nit, "
                     "null, current_date - 10, current_date + 20, 'Compra', 100000, 0, 0, 0, 0, "
                     "null, 'N')"),
                   {{q("id"), 3000000 + n}, {q("numero"), numero}, {q("nit"), kProveedor}});
        numeros << numero;
    }
    // All invoices of the batch are committed together before the window refers to them.
    tr.commit();
    return numeros;
}

// Types a disbursement into the window as its rules take it, up to the moment F2 saves it.
void tipear(Tfegresos &v) {
    v.CEgresos->field(q("TERC_NIT")).setValue(kProveedor);
    // The invoices are registered here, inside the typing, so that work happens before the clock
    // starts and stays out of the measurement.
    for (const QString &numero : facturas()) {
        v.CEgresodetalle->append();
        v.CEgresodetalle->field(q("EGDE_TIPODOC")).setValue(21);
        v.CEgresodetalle->field(q("EGDE_PREFIJO")).setValue(q("FCBR"));
        v.CEgresodetalle->field(q("EGDE_NUMERO")).setValue(numero);
        v.CEgresodetalle->post();
    }
    // The Continuar and Pago clicks walk the window through its documents, cash and bank stages in
    // that order.
    v.SBContinuarDocsClick();
    v.SBPagoCajaClick();
    db::ClientDataSet &caja = *v.CEgrecaja;
    for (int linea = 0; linea < 2; ++linea) {
        // The first cash line edits the record the dataset is already on; only the second is
        // appended.
        if (linea > 0)
            caja.append();
        caja.field(q("EGCA_MONTO")).setValue(*Currency::parse(q("100000")));
        caja.post();
    }
    v.SBContinuarCajaClick();
    v.SBPagoBancoClick();
    v.SBContinuarBancoClick();
}

void guardarVentana(benchmark::State &state) {
    if (!preparar(state))
        return;
    // One window serves all thirty iterations.
    Tfegresos ventana;
    ventana.show();
    QApplication::processEvents();
    quint64 alImprimir = 0;
    qint64 nsImprimir = 0;
    QElapsedTimer reloj;
    // The print hook fires at the hand-over and records the engine call count and elapsed time at
    // that moment. This ends the measurement at print rather than at the click's return.
    documentos_caja::imprimir = [&](int, int) {
        alImprimir = fdm->Talmera.engineCalls();
        nsImprimir = reloj.nsecsElapsed();
    };
    for (auto _ : state) {
        tipear(ventana);
        // Reset before each save, so a value that stays 0 shows the save never reached print.
        alImprimir = 0;
        // Cleared so a skip message lists only this save's dialog texts.
        g_dialogos->textos.clear();
        const quint64 antes = fdm->Talmera.engineCalls();
        reloj.start();
        ventana.SBGrabarClick();
        if (alImprimir == 0) {
            state.SkipWithError(
                (q("the disbursement was not saved: ") + g_dialogos->textos.join(q(" | ")))
                    .toStdString()
                    .c_str());
            return;
        }
        // For example, 5000 calls before the save and 5140 at print counts 140.
        g_llamadas.push_back(double(alImprimir - antes));
        g_usVentana.push_back(double(nsImprimir) / 1e3);
        state.SetIterationTime(g_usVentana.back() / 1e6);
    }
    // The hook captures locals by reference, so it is removed before they go out of scope.
    documentos_caja::imprimir = nullptr;
    state.counters["engine_calls"] = median(g_llamadas);
    state.counters["median_us"] = median(g_usVentana);
}

} // namespace

int main(int argc, char **argv) {
    // Offscreen unless the environment picks a platform, so the windows need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crear_modulos(&app);
    auto dialogos = std::make_unique<Silencio>();
    g_dialogos = dialogos.get();
    fdm->setDialogs(std::move(dialogos));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("disbursement_save/window/server", guardarVentana)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(30);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed only when at least one save was measured.
    if (!g_llamadas.empty())
        std::printf("HEADLINE disbursement_save_round_trips_server: %.0f\n", median(g_llamadas));
    std::fflush(stdout);
    try {
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    return g_fallo ? 1 : 0;
}
