// Posting throughput of the server's engine, embedded: 1,000 demo-shaped receipts (10 paid
// documents, 3 payment lines, a withholding and a discount each) posted and finalised into
// vouchers, each receipt as the client does it when no review is asked for: the posting call
// and CONTABILIZA_PENDIENTE in one transaction. The receipt's own posting procedure is stood in for
// by one that gathers the same parts a saved receipt has.

#include "benchsupport.h"
#include "companysetup.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const QString kProcedimiento = QStringLiteral(
    "create procedure contabil_recicaja (id integer, interfaz integer) returns (errores integer, "
    "revisar varchar(1), idcnt integer) as "
    "declare variable i integer; "
    "begin "
    "  i = 1; "
    "  while (i <= 3) do begin "
    "    insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
    "      part_ctaforma) values (:i, 'CAJA', 'S', 300000, iif(:i = 3, '11100502', '110505')); "
    "    i = i + 1; end "
    "  insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, part_base, "
    "    part_porc) values (4, 'RTFTE', 'S', 25000, 1000000, 2.5); "
    "  insert into contabiliza_partes (part_item, part_clase, part_db, part_valor) "
    "    values (5, 'DTO', 'S', 75000); "
    "  i = 1; "
    "  while (i <= 10) do begin "
    "    insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
    "      part_docnumero) values (5 + :i, 'BASE', 'N', 100000, 'FV' || :i); "
    "    i = i + 1; end "
    "  for select errores, revisar, idcnt from contabilice_documento(61, :id, :interfaz, "
    "    '0000', lpad(:id, 6, '0'), '20261213', '890200756', 'Recibo de caja', 'C') "
    "    into :errores, :revisar, :idcnt do suspend; "
    "end");

int g_nextId = 1;
std::vector<double> g_ms;

void post1000Receipts(benchmark::State &state) {
    const QString folder = bench::scratchFolder() + QStringLiteral("/contabilizacion");
    QDir(folder).removeRecursively();
    CompanySetup setup;
    setup.dataDir = folder;
    setup.company = QStringLiteral("bench");
    setup.user = QStringLiteral("SYSDBA");
    setup.demo = true;
    db::Connection con;
    int interfaz = 0;
    try {
        setup.create();
        con.attach(setup.companyPath(), QStringLiteral("SYSDBA"), QString());
        db::runInOneTransaction(con, {kProcedimiento}); // its ":" are not parameters
        interfaz = con.queryValue(QStringLiteral("select incj_id from interfaz_caja where "
                                                 "tido_cod = 61 and pref_pre = '0000'"))
                       .toInt();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        for (int n = 0; n < 1000; ++n) {
            const int id = g_nextId++;
            db::Transaction tr(con);
            db::Statement st(tr, QStringLiteral("select * from contabil_recicaja(:id, :i)"));
            st.bind(QStringLiteral("id"), id).bind(QStringLiteral("i"), interfaz).execute();
            const bool limpia = st.next() && st.value(0).toInt() == 0;
            const int idcnt = limpia ? st.value(2).toInt() : 0;
            st.close();
            if (idcnt == 0) {
                state.SkipWithError("posting with errors");
                return;
            }
            tr.execute(QStringLiteral("execute procedure contabiliza_pendiente(:idcnt)"),
                       {{QStringLiteral("idcnt"), idcnt}});
            tr.commit();
        }
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - inicio;
        g_ms.push_back(ms.count());
        state.SetIterationTime(ms.count() / 1000.0);
    }
    con.detach();
    QDir(folder).removeRecursively();
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    db::Connection::ensureLockDirectory();
    benchmark::RegisterBenchmark("post_1000_receipts/embedded", post1000Receipts)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ms.empty())
        return 1;
    std::printf("HEADLINE post_1000_receipts_ms: %.0f\n", bench::median(g_ms));
    return 0;
}
