// Posting the pending documents from "Documentos pendientes de contabilizar": 1,000 saved cash
// receipts of the demo company (a customer's payment in cash), never posted, posted through the
// window's batch (the only interface of their type and prefix, each posting and its voucher) in
// transactions of 100 documents. The company database keeps forced writes on, as a customer's
// does: a commit waits for the disk, which is why the batch commits per hundred, not per
// document. Saving the receipts is not timed.

#include "accounting/pendientes.h"
#include "benchsupport.h"
#include "companysetup.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "shell/aplicacion.h"
#include "silencio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Receipts saved and then posted in every iteration; the voucher count after posting must equal
// this number exactly.
constexpr int kDocumentos = 1000;
// Batch size handed to pendientes::contabilice; with 1000 documents this makes ten batches of 100.
constexpr int kLote = 100;

// Posting time in milliseconds of each iteration that passed its checks; main prints their median
// and exits with 1 when none was recorded.
std::vector<double> g_ms;
// Set on any failure in setup, saving, posting or the voucher check, so main exits with 1 even
// when some times were recorded.
bool g_fallo = false;

// The receipts, saved in one transaction (not measured); what the list hands to the batch.
std::vector<pendientes::Pendiente> guardeRecibos(const QString &nit) {
    std::vector<pendientes::Pendiente> docs;
    // All 1000 saves share this one transaction and one commit at the end, so the untimed setup
    // pays a single forced-write commit.
    db::Transaction tr(fdm->Talmera);
    for (int n = 0; n < kDocumentos; ++n) {
        // The procedure's first returned value becomes the new receipt id; the statement is closed
        // before the insert runs on the same transaction.
        db::Statement st(tr, q("execute procedure cambie_id_recicaja"));
        st.execute();
        const int id = st.value(0).toInt();
        st.close();
        // The id zero-padded to six characters: id 42 gives "000042"; an id longer than six digits
        // is kept whole, since rightJustified does not truncate by default.
        const QString numero = QString::number(id).rightJustified(6, QLatin1Char('0'));
        // One execute block inserts the header and its single payment line, one statement per
        // receipt; the payment amount, 50000, equals reca_monto.
        tr.execute(q("execute block (id integer = :id, numero varchar(6) = :numero, nit "
                     "varchar(20) = :nit) as begin "
                     "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_conc, reca_monto, reca_usuario) values (:id, 1, "
                     "'0000', :numero, current_date, :nit, 'Anticipo', 50000, 'CAJERA'); "
                     "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, "
                     "rcpa_monto) values (:id, 1, 1, current_date, 50000); end"),
                   {{q("id"), id}, {q("numero"), numero}, {q("nit"), nit}});
        // Each entry mirrors the saved row: type 61 (the type the voucher count filters on), the
        // id, prefix "0000", the padded number and nothing for the optional last field.
        docs.push_back({61, id, q("0000"), numero, std::nullopt});
    }
    tr.commit();
    return docs;
}

// Setup runs once before the loop; each iteration saves a fresh 1000 receipts and times only the
// posting call.
void postPending(benchmark::State &state) {
    const QString folder = bench::scratchFolder() + q("/pendientes");
    // Clears any company left by an earlier run so create() starts from an empty folder.
    QDir(folder).removeRecursively();
    CompanySetup setup;
    setup.dataDir = folder;
    setup.company = q("bench");
    setup.user = q("SYSDBA");
    setup.demo = true;
    QString nit;
    try {
        setup.create();
        // fdm->Talmera is the global connection that contabilice and the checks below use, so it
        // is attached before the loop.
        fdm->Talmera.attach(setup.companyPath(), q("SYSDBA"), QString());
        fdm->usuario = q("BENCH");
        // The run stops unless the database reports forced writes as 1, because the measured
        // commit cost depends on it.
        if (fdm->Talmera.queryValue(q("select mon$forced_writes from mon$database")).toInt() != 1)
            throw db::DbError(q("forced writes are off"));
        // The lowest NIT among customers flagged 'S' with a non-empty customer account; every
        // receipt of the run uses it.
        nit = fdm->Talmera
                  .queryValue(q("select min(terc_nit) from terceros where terc_clie = 'S' and "
                                "coalesce(terc_ctacliente, '') <> ''"))
                  .toString();
    } catch (const std::exception &e) {
        g_fallo = true;
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        std::vector<pendientes::Pendiente> docs;
        try {
            docs = guardeRecibos(nit);
        } catch (const std::exception &e) {
            g_fallo = true;
            state.SkipWithError(e.what());
            return;
        }
        // Started after guardeRecibos has committed, so saving is outside the measured span.
        const auto inicio = std::chrono::steady_clock::now();
        const std::vector<pendientes::Fallo> fallos = pendientes::contabilice(docs, kLote);
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - inicio;
        // Counts vouchers of type 61 whose reference lies between the first and last id saved in
        // this iteration; one per receipt is expected.
        const int comprobantes =
            fdm->Talmera
                .queryValue(q("select count(*) from comprobante_encabezado where enco_tiporef = "
                              "61 and enco_idref between :desde and :hasta"),
                            {{q("desde"), docs.front().id}, {q("hasta"), docs.back().id}})
                .toInt();
        // The reported reason is the first failure's motivo, or "missing vouchers" when
        // contabilice reported none but the count fell short.
        if (!fallos.empty() || comprobantes != kDocumentos) {
            g_fallo = true;
            const QString motivo = fallos.empty() ? q("missing vouchers") : fallos.front().motivo;
            state.SkipWithError(motivo.toLocal8Bit().constData());
            return;
        }
        g_ms.push_back(ms.count());
        // g_ms keeps milliseconds while SetIterationTime takes seconds: 2500 ms is reported as
        // 2.5.
        state.SetIterationTime(ms.count() / 1000.0);
    }
    // Reached only after every iteration passed its checks.
    fdm->Talmera.detach();
    QDir(folder).removeRecursively();
}

} // namespace

int main(int argc, char **argv) {
    // Defaults to the offscreen platform so the run needs no display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crear_modulos(&app);
    // Installed before any benchmark runs, so every dialog raised during setup or posting goes to
    // bench::Silencio.
    fdm->setDialogs(std::make_unique<bench::Silencio>());
    // Initialize removes the benchmark flags from argc and argv; anything left over is reported
    // and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    db::Connection::ensureLockDirectory();
    // Manual time makes the reported figure the value given to SetIterationTime, that is posting
    // only; three iterations, each with its own thousand receipts.
    benchmark::RegisterBenchmark("post_pending_1000/embedded", postPending)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ms.empty())
        return 1;
    // The median of the recorded iteration times, rounded to whole milliseconds.
    std::printf("HEADLINE post_pending_1000_ms: %.0f\n", bench::median(g_ms));
    return g_fallo ? 1 : 0;
}
