// Posting throughput of the server's engine, embedded: 1,000 saved receipts of the demo company
// (10 paid invoices with a withholding at source and a prompt payment discount each, paid in
// cash, by a consigned cheque and by transfer) posted and finalised into vouchers through the
// demo interface, each receipt as the client does it when no review is asked for: the posting
// call and CONTABILIZA_PENDIENTE in one transaction. Each iteration posts receipts saved for it,
// never posted before; saving them is not timed. The company database runs with forced writes
// off (see bench::writeAsync): with them, each of the 1,000 commits waits for this machine's
// shared disk, which is the same wait whatever the posting does.

#include "benchsupport.h"
#include "companysetup.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRecibos = 1000;
constexpr int kFacturas = 10; // paid invoices per receipt

// One receipt as the receipt window saves it, in one transaction: its invoices enter the
// customer ledger first (100,000 each, 2,500 to withhold, 7,500 of discount), then header,
// paid documents and payments. The cheque leaves the register with a bank consignment.
int guardeRecibo(db::Connection &con, const QString &nit) {
    db::Transaction tr(con);
    const int id = [&] {
        db::Statement st(tr, q("execute procedure cambie_id_recicaja"));
        st.execute();
        return st.value(0).toInt();
    }();
    const db::Param recibo{q("id"), id};
    const QString numero = QString::number(id).rightJustified(6, QLatin1Char('0'));
    tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, "
                 "terc_nit, reca_conc, reca_monto, reca_rtftemonto, reca_dtof, reca_usuario) "
                 "values (:id, 1, '0000', :numero, current_date, :nit, 'Abono a facturas', "
                 "900000, 25000, 75000, 'CAJERA')"),
               {recibo, {q("numero"), numero}, {q("nit"), nit}});
    for (int k = 1; k <= kFacturas; ++k) {
        // Ids and series apart from the demo's own invoices; six digits while id < 10,000.
        const int numfac = id * 100 + k;
        const db::Param factura{q("factura"), 1000000 + numfac};
        const db::Param numeroFactura{q("numfac"),
                                      QString::number(numfac).rightJustified(6, QLatin1Char('0'))};
        tr.execute(q("execute procedure registre_doc_cartera(31, :factura, 'FVBM', :numfac, :nit, "
                     "'01', current_date - 10, current_date + 20, 'Factura', 100000, 2500, 0, 0, "
                     "7500, null, 'N')"),
                   {factura, numeroFactura, {q("nit"), nit}});
        tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                     "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_dtof, rcde_rtfte, rcde_abono) "
                     "values (:id, :item, 31, :factura, 'FVBM', :numfac, 7500, 2500, 90000)"),
                   {recibo, {q("item"), k}, factura, numeroFactura});
    }
    tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, "
                 "rcpa_monto) values (:id, 1, 1, current_date, 300000)"),
               {recibo});
    tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                 "rcpa_cuenta, rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, 2, 2, '07', "
                 "'4455', :numero, current_date, 300000)"),
               {recibo, {q("numero"), numero}});
    tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, "
                 "rcpa_cuenta, rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, 3, 5, '07', "
                 "'4455', :numero, current_date, 300000)"),
               {recibo, {q("numero"), numero}});
    tr.commit();
    return id;
}

// Whether every receipt has exactly one voucher of 15 lines (3 payments, the withholding, the
// discount, 10 invoices) that balances at 1,000,000.
bool comprobantesCorrectos(db::Connection &con, const std::vector<int> &ids) {
    const db::Params rango{{q("desde"), ids.front()}, {q("hasta"), ids.back()}};
    const int malos =
        con.queryValue(q("select count(*) from recibos_caja r where r.reca_id between :desde and "
                         ":hasta and not exists (select 1 from comprobante_encabezado e "
                         "where e.enco_tiporef = 61 and e.enco_idref = r.reca_id and "
                         "(select count(*) || '|' || sum(d.code_debito) || '|' || "
                         "sum(d.code_credito) from comprobante_detalle d "
                         "where d.enco_consec = e.enco_consec) = '15|1000000.00|1000000.00')"),
                       rango)
            .toInt();
    const int comprobantes =
        con.queryValue(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 "
                         "and enco_idref between :desde and :hasta"),
                       rango)
            .toInt();
    return malos == 0 && comprobantes == int(ids.size());
}

std::vector<double> g_ms;

void post1000Receipts(benchmark::State &state) {
    const QString folder = bench::scratchFolder() + q("/contabilizacion");
    QDir(folder).removeRecursively();
    CompanySetup setup;
    setup.dataDir = folder;
    setup.company = q("bench");
    setup.user = q("SYSDBA");
    setup.demo = true;
    db::Connection con;
    int interfaz = 0;
    QStringList clientes;
    try {
        setup.create();
        bench::writeAsync(setup.companyPath(), q("SYSDBA"), QString());
        con.attach(setup.companyPath(), q("SYSDBA"), QString());
        if (con.queryValue(q("select mon$forced_writes from mon$database")).toInt())
            throw db::DbError(q("forced writes are still on"));
        interfaz = con.queryValue(q("select min(incj_id) from interfaz_caja where tido_cod = 61 "
                                    "and pref_pre = '0000'"))
                       .toInt();
        db::Transaction tr(con, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select terc_nit from terceros where terc_clie = 'S' and "
                               "coalesce(terc_ctacliente, '') <> '' order by terc_nit"));
        st.execute();
        while (st.next())
            clientes << st.value(0).toString();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    if (interfaz == 0 || clientes.isEmpty()) {
        state.SkipWithError("the demo company has no receipt interface or no customers");
        return;
    }
    for (auto _ : state) {
        std::vector<int> ids;
        try {
            for (int n = 0; n < kRecibos; ++n)
                ids.push_back(guardeRecibo(con, clientes[n % clientes.size()]));
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
        const auto inicio = std::chrono::steady_clock::now();
        for (const int id : ids) {
            db::Transaction tr(con);
            db::Statement st(tr, q("select * from contabil_recicaja(:id, :i)"));
            st.bind(q("id"), id).bind(q("i"), interfaz).execute();
            const bool limpia =
                st.next() && st.value(0).toInt() == 0 && st.value(1).toString() != q("S");
            const int idcnt = limpia ? st.value(2).toInt() : 0;
            st.close();
            if (idcnt == 0) {
                state.SkipWithError("a receipt did not post cleanly");
                return;
            }
            tr.execute(q("execute procedure contabiliza_pendiente(:idcnt)"), {{q("idcnt"), idcnt}});
            tr.commit();
        }
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - inicio;
        if (!comprobantesCorrectos(con, ids)) {
            state.SkipWithError("the vouchers are not the receipts' balanced vouchers");
            return;
        }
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
