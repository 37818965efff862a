// The balances the voucher editor shows while typing, embedded, on a demo company whose ledger
// holds 1,000,000 voucher lines: 50,000 vouchers of 20 lines over 36 months, on the demo's
// postable accounts, 5,000 third parties and its four cost centres. Each lookup is the editor's
// statement (saldo_cuenta_mes, saldo_tercero_mes, saldo_centro_mes of a month) on a prepared
// statement in a read-only transaction, timed one by one; the figure is the median.
//
// The lines are loaded with the balance triggers off and the kept balances rebuilt once after
// (RECALCULE_SALDOS_CUENTA gives the rows the triggers would have written), so that the load
// takes minutes, not the lookups' subject.

#include "benchsupport.h"
#include "companysetup.h"
#include "db/connection.h"
#include "db/currency.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// 50,000 vouchers × 20 lines = 1,000,000 lines; cargar throws if the count after loading is lower.
constexpr int kComprobantes = 50000;
constexpr int kLineasPorComprobante = 20;
// Voucher k falls in month index k mod 36. For example k = 37 gives index 1, year 2028 + 1/12 =
// 2028 and month 1 % 12 + 1 = 2, February 2028.
constexpr int kMeses = 36; // January 2028 to December 2030

// One connection shared by the load and by all three kinds of lookup.
db::Connection g_con;
QStringList g_cuentas;
// The load runs at most once: after a success later benchmarks reuse it, and after a failure they
// skip without retrying.
bool g_listo = false, g_fallo = false;
// Per-call microseconds of each kind of lookup, from which main prints the headlines.
std::vector<double> g_cuenta, g_tercero, g_centro;

// Starts by deleting the folder, so every run builds a new demo company.
void cargar() {
    const QString folder = bench::scratchFolder() + q("/comprobantes");
    QDir(folder).removeRecursively();
    CompanySetup setup;
    setup.dataDir = folder;
    setup.company = q("bench");
    setup.user = q("SYSDBA");
    setup.demo = true;
    setup.create();
    // Forced writes go off before attaching, as the load commits 50 large transactions.
    bench::writeAsync(setup.companyPath(), q("SYSDBA"), QString());
    g_con.attach(setup.companyPath(), q("SYSDBA"), QString());
    {
        db::Transaction tr(g_con, db::Transaction::Mode::ReadOnly);
        // Accounts of at least 6 characters that no longer code starts with, the leaves of the
        // chart, ordered by code.
        db::Statement st(tr, q("select c.cuen_cod from cuentas c where char_length(c.cuen_cod) "
                               ">= 6 and not exists (select 1 from cuentas h where h.cuen_cod "
                               "starting with c.cuen_cod and h.cuen_cod <> c.cuen_cod) order by "
                               "1"));
        st.execute();
        while (st.next())
            g_cuentas << st.value(0).toString().trimmed();
        st.close();
        tr.commit();
    }
    if (g_cuentas.size() < 10)
        throw db::DbError(q("the demo chart has too few postable accounts"));
    // Numbers the accounts 0..n-1, so the execute block can pick one with `mod(:k * 7 + :i,
    // :cuentas)`.
    g_con.execute(q("create table bench_cuentas (n integer not null primary key, cuen_cod "
                    "varchar(20) not null)"));
    {
        db::Transaction tr(g_con);
        for (int n = 0; n < g_cuentas.size(); ++n)
            tr.execute(q("insert into bench_cuentas (n, cuen_cod) values (:n, :c)"),
                       {{q("n"), n}, {q("c"), g_cuentas[n]}});
        tr.commit();
    }
    // With both balance triggers inactive the inserts write no balances; recalcule_saldos_cuenta
    // builds them after the load.
    g_con.execute(q("alter trigger comprobante_detalle_saldos inactive"));
    g_con.execute(q("alter trigger comprobante_encabezado_saldos inactive"));
    // Vouchers in blocks of 1,000 per transaction; the accounts in turn, third parties and
    // centres spread, each pair of lines a debit and its credit.
    const int bloque = 1000;
    // desde takes 0, 1000, … 49000 and `k < hasta` excludes hasta, so 50 transactions write
    // vouchers 0..49999.
    for (int desde = 0; desde < kComprobantes; desde += bloque) {
        db::Transaction tr(g_con);
        // Voucher k gets consec k + 100000 and an integer yyyymmdd date; k = 37 gives 2028·10000 +
        // 2·100 + 1 + 37 mod 28 = 20280210. An odd line sets valor and debits it, and the
        // following even line credits the same valor, so each voucher balances. Third parties
        // 'B0'..'B4999' and '01' or '02' as project and centre are the values the lookups ask for.
        tr.execute(
            q("execute block (desde integer = :desde, hasta integer = :hasta, cuentas integer = "
              ":cuentas, lineas integer = :lineas, meses integer = :meses) as "
              "declare k integer; declare i integer; declare mes integer; "
              "declare cuenta varchar(20); declare valor decimal(15,2); begin k = desde; "
              "while (k < hasta) do begin mes = mod(k, meses); "
              "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
              "enco_numero, enco_fecha, enco_concepto) values (:k + 100000, 'NC', '0000', "
              "lpad(:k + 100000, 6, '0'), (2028 + :mes / 12) * 10000 + (mod(:mes, 12) + 1) * "
              "100 + 1 + mod(:k, 28), 'Carga'); i = 1; valor = 0; "
              "while (i <= lineas) do begin "
              "select cuen_cod from bench_cuentas where n = mod(:k * 7 + :i, :cuentas) into "
              ":cuenta; if (mod(i, 2) = 1) then valor = 100 + mod(k * 31 + i, 9000); "
              "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, "
              "proy_cod, cent_cod, code_debito, code_credito) values (:k + 100000, :i, "
              ":cuenta, 'B' || mod(:k * 13 + :i, 5000), '0' || (1 + mod(:k + :i, 2)), '0' || "
              "(1 + mod(:k / 2 + :i, 2)), iif(mod(:i, 2) = 1, :valor, 0), iif(mod(:i, 2) = 1, "
              "0, :valor)); i = i + 1; end k = k + 1; end end"),
            {{q("desde"), desde},
             {q("hasta"), std::min(desde + bloque, kComprobantes)},
             {q("cuentas"), int(g_cuentas.size())},
             {q("lineas"), kLineasPorComprobante},
             {q("meses"), kMeses}});
        tr.commit();
    }
    // Rebuilds the balances before the triggers come back on, so the recalculation is not doubled
    // by trigger writes.
    g_con.execute(q("execute procedure recalcule_saldos_cuenta"));
    g_con.execute(q("alter trigger comprobante_detalle_saldos active"));
    g_con.execute(q("alter trigger comprobante_encabezado_saldos active"));
    // Checks the whole load: 1,000,000 lines expected.
    const int lineas = g_con.queryValue(q("select count(*) from comprobante_detalle")).toInt();
    if (lineas < kComprobantes * kLineasPorComprobante)
        throw db::DbError(q("the ledger was not loaded"));
}

// Loads on the first call only. A failure is reported by the benchmark that hit it, and later
// calls skip with a generic message.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    if (!g_fallo) {
        try {
            cargar();
            g_listo = true;
            return true;
        } catch (const std::exception &e) {
            g_fallo = true;
            state.SkipWithError(e.what());
            return false;
        }
    }
    state.SkipWithError("the ledger could not be loaded");
    return false;
}

// One kind of lookup: its statement and the parameters of the n-th call.
struct Consulta {
    // The statement is prepared once per benchmark; params builds the bindings from a random n,
    // and tiempos points to one of the global vectors.
    const char *sql;
    std::function<db::Params(int n)> params;
    std::vector<double> *tiempos;
};

// One read-only transaction and one prepared statement serve every iteration, and only the binding
// changes between calls.
void consultar(benchmark::State &state, const Consulta &c) {
    if (!preparar(state))
        return;
    // Fixed seed, with n in 0..99999, so the same calls happen on every run.
    std::mt19937 azar(43);
    db::Transaction tr(g_con, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, q(c.sql));
    for (auto _ : state) {
        const db::Params p = c.params(int(azar() % 100000));
        // The timed span covers binding, execution, the first fetch and closing the cursor.
        const auto inicio = std::chrono::steady_clock::now();
        st.bind(p).execute();
        const bool fila = st.next();
        const Currency saldo = fila ? st.value(0).toCurrency() : Currency();
        st.close();
        const std::chrono::duration<double, std::micro> us =
            std::chrono::steady_clock::now() - inicio;
        // Keeps the fetched balance alive so the read cannot be dropped.
        benchmark::DoNotOptimize(saldo);
        // Each balance procedure is expected to return one row; an empty result ends the
        // benchmark.
        if (!fila) {
            state.SkipWithError("a balance procedure gave no row");
            return;
        }
        c.tiempos->push_back(us.count());
        // UseManualTime makes this per-call figure, in seconds, the benchmark's time.
        state.SetIterationTime(us.count() / 1e6);
    }
    tr.commit();
    state.counters["median_us"] = bench::median(*c.tiempos);
}

// A month of the loaded ones and an account of the chart.
db::Params mes(int n) {
    // For example n = 40 gives m = 4, year 2028 and month 5.
    const int m = n % kMeses;
    return {{q("a"), 2028 + m / 12}, {q("m"), m % 12 + 1}};
}
QString cuenta(int n) {
    // Wraps around the chart, so any n maps to a loaded account.
    return g_cuentas[n % g_cuentas.size()];
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    db::Connection::ensureLockDirectory();
    // Account index n / 7 makes consecutive draws share an account while the month changes.
    const Consulta consultas[] = {
        {"Select * from saldo_cuenta_mes(:c, :a, :m, 'N')",
         [](int n) {
             db::Params p = mes(n);
             p.push_back({q("c"), cuenta(n / 7)});
             return p;
         },
         &g_cuenta},
        {"Select * from saldo_tercero_mes(:c, :t, :a, :m, 'N')",
         [](int n) {
             db::Params p = mes(n);
             p.push_back({q("c"), cuenta(n / 7)});
             // 'B0'..'B4999', the third parties written by the load.
             p.push_back({q("t"), q("B%1").arg(n % 5000)});
             return p;
         },
         &g_tercero},
        {"Select * from saldo_centro_mes(:c, :p, :s, :a, :m, 'N')",
         [](int n) {
             db::Params p = mes(n);
             p.push_back({q("c"), cuenta(n / 7)});
             // '01' or '02' for the project and the centre, the only values the load writes.
             p.push_back({q("p"), q("0%1").arg(1 + n % 2)});
             p.push_back({q("s"), q("0%1").arg(1 + (n / 2) % 2)});
             return p;
         },
         &g_centro},
    };
    const char *const nombres[] = {"balance_lookup/account/embedded",
                                   "balance_lookup/third_party/embedded",
                                   "balance_lookup/centre/embedded"};
    for (int i = 0; i < 3; ++i) {
        // Each registered lambda holds its own copy of its lookup.
        const Consulta c = consultas[i];
        benchmark::RegisterBenchmark(nombres[i],
                                     [c](benchmark::State &state) { consultar(state, c); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(2000);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The run fails when the account lookup produced no timing.
    if (g_cuenta.empty())
        return 1;
    std::printf("HEADLINE voucher_balance_lookup_us: %.1f\n", bench::median(g_cuenta));
    if (!g_tercero.empty())
        std::printf("HEADLINE voucher_third_party_balance_lookup_us: %.1f\n",
                    bench::median(g_tercero));
    if (!g_centro.empty())
        std::printf("HEADLINE voucher_centre_balance_lookup_us: %.1f\n", bench::median(g_centro));
    std::fflush(stdout);
    // A detach error is ignored so the folder is still removed.
    try {
        g_con.detach();
    } catch (const db::DbError &) {
    }
    QDir(bench::scratchFolder() + q("/comprobantes")).removeRecursively();
    return 0;
}
