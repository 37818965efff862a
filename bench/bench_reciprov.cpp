// Saving a provisional receipt through its window against the private server: two documents of a
// demo customer, cash and a cheque; nothing posted and no register touched. Counted from
// "F2: Grabar" to the print hand-over: engine calls (each a network round trip) and time.

#include "benchsupport.h"
#include "cash/documentocaja.h"
#include "cash/reciboprov.h"
#include "companysetup.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/statement.h"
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
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace bench;

// fdm owns this Silencio after main hands it over; the pointer is kept only to read and clear the
// messages raised during a save.
Silencio *g_dialogos = nullptr;
// g_listo records a successful setup and g_fallo a failed one, so preparar builds the company at
// most once per process.
bool g_listo = false, g_fallo = false;
// Incremented once per typed receipt, so the 30 iterations type cheques P1 to P30 and no two share
// a number.
int g_siguiente = 1; // cheque numbers of the run
QString g_cliente;
std::vector<std::pair<QString, QString>> g_facturas; // prefix and number
// One sample per iteration: engine calls between the start of the save and the print hand-over,
// and microseconds over the same span.
std::vector<double> g_llamadas, g_usVentana;

// Creates a fresh demo company on the private server, turns its forced writes off, attaches fdm's
// connection and picks the customer and the two invoices every iteration pays.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    if (g_fallo || !serverAvailable()) {
        state.SkipWithError("no private server (scripts/bench.sh starts one)");
        return false;
    }
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + q("/reciprov");
        // The previous run's folder is removed so create starts from an empty data directory.
        QDir(setup.dataDir).removeRecursively();
        QDir().mkpath(setup.dataDir);
        setup.company = q("bench");
        setup.server = q("127.0.0.1/") + serverFile("port");
        setup.user = q("SYSDBA");
        setup.password = serverFile("sysdba.password");
        setup.demo = true;
        setup.create();
        // The connection string in host/port:path form, used for both the forced-write change and
        // the attach.
        const QString base = setup.server + q(":") + setup.companyPath();
        // Done before the attach, so every commit of the measured saves runs without forced
        // writes.
        writeAsync(base, setup.user, setup.password);
        // The window reaches the database through fdm's Talmera, so the benchmark attaches that
        // same connection.
        fdm->Talmera.attach(base, setup.user, setup.password);
        fdm->usuario = q("BENCH");
        // Two invoices of a customer with an active collector, each with 2,000 or more open: a
        // provisional receipt applies nothing, so every run pays the same two.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        // The inner select takes the lowest nit of a customer with an active collector and at
        // least two invoices with 2,000 or more open today; the outer one returns that customer's
        // first two such invoices by mvcl_idref.
        db::Statement st(
            tr, q("select first 2 m.terc_nit, m.pref_pre, m.mvcl_numero from movimiento_clientes "
                  "m join clientes c on c.terc_nit = m.terc_nit join cobradores b on "
                  "b.cobr_cod = c.cobr_cod and b.cobr_estado = 'S' where m.mvcl_tiporef = 31 "
                  "and m.mvcl_tipomov = 31 and m.mvcl_item = 0 and m.terc_nit = (select first 1 "
                  "x.terc_nit from movimiento_clientes x join clientes y on y.terc_nit = "
                  "x.terc_nit join cobradores z on z.cobr_cod = y.cobr_cod and z.cobr_estado = "
                  "'S' where x.mvcl_tiporef = 31 and x.mvcl_tipomov = 31 and x.mvcl_item = 0 "
                  "and (select saldo from saldo_doc_cartera(31, x.mvcl_idref, current_date)) >= "
                  "2000 group by x.terc_nit having count(*) >= 2 order by x.terc_nit) and "
                  "(select saldo from saldo_doc_cartera(31, m.mvcl_idref, current_date)) >= 2000 "
                  "order by m.mvcl_idref"));
        st.execute();
        // Every row carries the same nit, so g_cliente ends as that customer.
        while (st.next()) {
            g_cliente = st.value(0).toString();
            g_facturas.emplace_back(st.value(1).toString(), st.value(2).toString());
        }
        st.close();
        tr.commit();
        // Fewer than two rows means no customer qualified; the catch below turns the throw into a
        // skip and sets g_fallo.
        if (g_facturas.size() != 2)
            throw std::runtime_error("no demo customer with two open invoices");
        g_listo = true;
        return true;
    } catch (const std::exception &e) {
        g_fallo = true;
        state.SkipWithError(e.what());
        return false;
    }
}

// Types a provisional receipt into the window as its rules take it, up to the moment F2 saves
// it: the customer, 1,000 on each invoice, 1,500 in cash and a cheque of 500.
void tipear(Tfreciboprov &v) {
    v.CReciprov->field(q("TERC_NIT")).setValue(g_cliente);
    db::ClientDataSet &detalle = *v.CDetalle;
    // Each invoice row applies 1,000, so the two rows apply 2,000, the same as 1,500 cash plus the
    // 500 cheque.
    for (const auto &[prefijo, numero] : g_facturas) {
        detalle.append();
        detalle.field(q("RPDE_TIPODOC")).setValue(31);
        detalle.field(q("RPDE_PREFDOC")).setValue(prefijo);
        detalle.field(q("RPDE_NUMDOC")).setValue(numero);
        detalle.field(q("RPDE_ABONO")).setValue(*Currency::parse(q("1000")));
        detalle.post();
    }
    // The continue step sits between the invoice rows and the payment rows, in the order a user
    // presses it.
    v.SBContinuarClick();
    db::ClientDataSet &pago = *v.CPago;
    pago.append();
    pago.field(q("RPPA_MONTO")).setValue(*Currency::parse(q("1500")));
    pago.post();
    // The second payment row, with bank, account and number, is the cheque.
    pago.append();
    pago.field(q("FOPA_ID")).setValue(2);
    pago.field(q("RPPA_BANCO")).setValue(q("07"));
    pago.field(q("RPPA_CUENTA")).setValue(q("1234"));
    pago.field(q("RPPA_NUMERO")).setValue(q("P%1").arg(g_siguiente++));
    pago.field(q("RPPA_MONTO")).setValue(*Currency::parse(q("500")));
    pago.post();
}

void guardarVentana(benchmark::State &state) {
    if (!preparar(state))
        return;
    // One window serves every iteration; each iteration types a new receipt into it.
    Tfreciboprov ventana;
    ventana.show();
    // Lets the window finish showing before the first timed save.
    QApplication::processEvents();
    quint64 alImprimir = 0;
    qint64 nsImprimir = 0;
    QElapsedTimer reloj;
    // Runs when the saved receipt is handed to printing and takes the engine-call counter and the
    // clock at that moment, so the measured span ends there.
    documentos_caja::imprimir = [&](int, int) {
        alImprimir = fdm->Talmera.engineCalls();
        nsImprimir = reloj.nsecsElapsed();
    };
    for (auto _ : state) {
        tipear(ventana);
        // Reset each iteration so a save that never reaches printing reads as zero below.
        alImprimir = 0;
        // Cleared so a failure lists only what this save said.
        g_dialogos->textos.clear();
        const quint64 antes = fdm->Talmera.engineCalls();
        reloj.start();
        ventana.SBGrabarClick();
        // No hand-over means the save stopped short; the messages Silencio collected become the
        // skip reason.
        if (alImprimir == 0) {
            state.SkipWithError(
                (q("the provisional receipt was not saved: ") + g_dialogos->textos.join(q(" | ")))
                    .toStdString()
                    .c_str());
            return;
        }
        // A counter of 1,200 before and 1,237 at the hand-over records 37 calls.
        g_llamadas.push_back(double(alImprimir - antes));
        // Nanoseconds become microseconds for the counter, and seconds for the manual time:
        // 4,500,000 ns gives 4,500 µs and 0.0045 s.
        g_usVentana.push_back(double(nsImprimir) / 1e3);
        state.SetIterationTime(g_usVentana.back() / 1e6);
    }
    // The hook captures this function's locals by reference, so it is cleared before they go out
    // of scope.
    documentos_caja::imprimir = nullptr;
    state.counters["engine_calls"] = median(g_llamadas);
    state.counters["median_us"] = median(g_usVentana);
}

} // namespace

int main(int argc, char **argv) {
    // Offscreen unless the caller chose a platform, so the window needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crear_modulos(&app);
    // fdm takes ownership; the raw pointer stays usable as long as fdm holds it.
    auto dialogos = std::make_unique<Silencio>();
    g_dialogos = dialogos.get();
    fdm->setDialogs(std::move(dialogos));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Exactly 30 saves, each timed by SetIterationTime and reported in microseconds.
    benchmark::RegisterBenchmark("provisional_save/window/server", guardarVentana)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(30);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed only when at least one save reached the hand-over.
    if (!g_llamadas.empty())
        std::printf("HEADLINE provisional_save_round_trips_server: %.0f\n", median(g_llamadas));
    std::fflush(stdout);
    try {
        // A failing detach goes to stderr and leaves the exit status, which reflects the setup
        // alone.
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    return g_fallo ? 1 : 0;
}
