// Saving a cash receipt through the receipt window against the private server: ten paid
// invoices and three payment lines in the demo's forms (cash, a cheque the server consigns to the
// bank, a credit card it consigns to the card consignment), on the demo's interfaces, which ask
// for no review. Counted from "F2: Grabar" to the print hand-over, the postings of the receipt
// and of both consignments included: engine calls (each a network round trip) and time, against
// the same rows and procedure calls issued by hand in the fewest round trips.

#include "benchsupport.h"
#include "cash/documentocaja.h"
#include "cash/recicaja.h"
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
#include <vector>

namespace {

using namespace bench;

// Invoices per receipt; the raw block loops k up to 10 and cuts numeros into six-character pieces,
// so both must change together.
constexpr int kFacturas = 10;
// One customer NIT for the invoices, the typed window and the raw block.
const QString kCliente = q("890200756");

// Non-owning pointer to the Silencio that main hands to fdm; its textos collect the messages
// raised during a save and go into the error text.
Silencio *g_dialogos = nullptr;
// g_listo makes preparar's setup run once across iterations; g_fallo makes later calls skip
// without retrying and makes main exit with 1.
bool g_listo = false, g_fallo = false;
QString g_base, g_clave;
// Interface ids found once in preparar and bound into the raw block on every call.
int g_interfazRecibo = 0, g_interfazConsigna = 0, g_interfazTarjetas = 0;
// Each facturas call takes ten numbers and each receipt two more, for its second and third payment
// lines, so no number repeats within a run.
int g_siguiente = 1; // invoice and cheque numbers of the run
// Per-iteration samples: window calls and microseconds, raw microseconds and calls, and
// window-to-raw time ratios.
std::vector<double> g_llamadas, g_usVentana, g_usCrudo, g_llamadasCrudo, g_razones;

// Called at the start of the benchmark function; returns false after skipping the benchmark when
// the server is missing or setup throws.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    // A failure remembered from an earlier call skips at once instead of rebuilding the company.
    if (g_fallo || !serverAvailable()) {
        state.SkipWithError("no private server (scripts/bench.sh starts one)");
        return false;
    }
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + q("/recibo");
        QDir(setup.dataDir).removeRecursively();
        QDir().mkpath(setup.dataDir);
        setup.company = q("bench");
        setup.server = q("127.0.0.1/") + serverFile("port");
        setup.user = q("SYSDBA");
        setup.password = g_clave = serverFile("sysdba.password");
        setup.demo = true;
        setup.create();
        g_base = setup.server + q(":") + setup.companyPath();
        writeAsync(g_base, setup.user, g_clave);
        fdm->Talmera.attach(g_base, setup.user, g_clave);
        fdm->usuario = q("BENCH");
        // The lowest interface id for each type and prefix or bank account; the raw block passes
        // these to its posting procedures.
        g_interfazRecibo = fdm->Talmera
                               .queryValue(q("select min(incj_id) from interfaz_caja where "
                                             "tido_cod = 61 and pref_pre = '0000'"))
                               .toInt();
        g_interfazConsigna = fdm->Talmera
                                 .queryValue(q("select min(inba_id) from interfaz_bancos where "
                                               "tido_cod = 71 and cuba_cod = 1"))
                                 .toInt();
        g_interfazTarjetas = fdm->Talmera
                                 .queryValue(q("select min(incj_id) from interfaz_caja where "
                                               "tido_cod = 64 and pref_pre = '0000'"))
                                 .toInt();
        g_listo = true;
        return true;
    } catch (const std::exception &e) {
        g_fallo = true;
        state.SkipWithError(e.what());
        return false;
    }
}

// Ten open invoices of 100,000 for the customer; their numbers.
QStringList facturas() {
    QStringList numeros;
    db::Transaction tr(fdm->Talmera);
    for (int k = 0; k < kFacturas; ++k) {
        const int n = g_siguiente++;
        const QString numero = QString::number(n).rightJustified(6, QLatin1Char('0'));
        // The document id is 3000000 + n; guardarCrudo rebuilds the same id from the six-digit
        // number.
        tr.execute(q("execute procedure registre_doc_cartera(31, :id, 'FVBR', :numero, :nit, "
                     "'01', current_date - 10, current_date + 20, 'Factura', 100000, 0, 0, 0, "
                     "0, null, 'N')"),
                   {{q("id"), 3000000 + n}, {q("numero"), numero}, {q("nit"), kCliente}});
        numeros << numero;
    }
    tr.commit();
    return numeros;
}

// Appends and posts one payment line with bank "07" and account "4455"; the amount literal is
// parsed and dereferenced, so it must parse.
void pago(db::ClientDataSet &p, int forma, const QString &numero, const char *monto) {
    p.append();
    p.field(q("FOPA_ID")).setValue(forma);
    p.field(q("RCPA_BANCO")).setValue(q("07"));
    p.field(q("RCPA_CUENTA")).setValue(q("4455"));
    p.field(q("RCPA_NUMERO")).setValue(numero);
    p.field(q("RCPA_MONTO")).setValue(*Currency::parse(q(monto)));
    p.post();
}

// Types a receipt into the window as its rules take it, up to the moment F2 saves it.
void tipear(Tfrecicaja &v) {
    // The customer goes in first, then the invoice lines; SBContinuarClick moves on to the payment
    // lines.
    v.CRecicaja->field(q("TERC_NIT")).setValue(kCliente);
    for (const QString &numero : facturas()) {
        v.CDetalle->append();
        v.CDetalle->field(q("RCDE_TIPODOC")).setValue(31);
        v.CDetalle->field(q("RCDE_PREFIJO")).setValue(q("FVBR"));
        v.CDetalle->field(q("RCDE_NUMERO")).setValue(numero);
        v.CDetalle->post();
    }
    v.SBContinuarClick();
    db::ClientDataSet &p = *v.CPago;
    // The first payment line already in CPago is edited to 400000; with two lines of 300000 the
    // payments total 1000000, the ten invoices of 100000.
    p.first();
    p.edit();
    p.field(q("RCPA_MONTO")).setValue(*Currency::parse(q("400000")));
    p.post();
    // Forms 2 and 4, each with a fresh number taken from g_siguiente.
    pago(p, 2, QString::number(g_siguiente++), "300000");
    pago(p, 4, QString::number(g_siguiente++), "300000");
}

// The vouchers of the receipt and of the consignments it derived: 3 when every posting was made.
int comprobantes(int recibo) {
    return fdm->Talmera
        .queryValue(q("select count(*) from comprobante_encabezado e where (e.enco_tiporef = 61 "
                      "and e.enco_idref = :id) or exists (select 1 from consolidado_faltantes f "
                      "where f.cofa_tipoori = 61 and f.cofa_idori = :id and f.cofa_tipodes = "
                      "e.enco_tiporef and f.cofa_iddes = e.enco_idref)"),
                    {{q("id"), recibo}})
        .toInt();
}

// The same receipt by hand: id, rows and the postings of the receipt and of the consignments it
// derived, each with its voucher, in one block of one transaction; in another series, so that it
// takes no number the window proposed. False when it did not post.
bool guardarCrudo() {
    // Built once; in order: new id, header in prefix CE01 numbered from prefijos, ten detail rows,
    // three payment lines, the receipt's posting, then each derived document, type 71 through
    // contabil_consigna and any other type through contabil_consignatar.
    static const QString bloque = q(
        "execute block (nit varchar(20) = :nit, numeros varchar(80) = :numeros, cheque "
        "varchar(20) = :cheque, tarjeta varchar(20) = :tarjeta, usuario varchar(10) = :usuario, "
        "irecibo integer = :irecibo, iconsigna integer = :iconsigna, itarjetas integer = "
        ":itarjetas) returns (id integer, consigna integer, tarjetas integer) as "
        "declare k integer = 1; declare tipo integer; declare destino integer; "
        "declare errores integer; declare revisar varchar(1); declare idcnt integer; "
        "begin "
        "  execute procedure cambie_id_recicaja returning_values :id; "
        "  insert into recibos_caja (reca_id, caja_id, tido_cod, pref_pre, reca_numero, "
        "reca_fecha, reca_conc, terc_nit, reca_monto, cobr_cod, reca_usuario) values (:id, 1, 61, "
        "'CE01', (select pref_actual from prefijos where tido_cod = 61 and pref_pre = 'CE01'), "
        "current_date, 'Ab. facturas', :nit, 1000000, 1, :usuario); "
        "  while (k <= 10) do begin "
        "    insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, "
        "rcde_prefijo, rcde_numero, rcde_abono) values (:id, :k, 31, 3000000 + "
        "cast(substring(:numeros from (:k - 1) * 6 + 1 for 6) as integer), 'FVBR', "
        "substring(:numeros from (:k - 1) * 6 + 1 for 6), 100000); "
        "    k = k + 1; "
        "  end "
        "  insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, rcpa_monto) "
        "values (:id, 1, 1, current_date, 400000); "
        "  insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, "
        "rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, 2, 2, '07', '4455', :cheque, "
        "current_date, 300000); "
        "  insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, "
        "rcpa_numero, rcpa_fecha, rcpa_monto) values (:id, 3, 4, '07', '4455', :tarjeta, "
        "current_date, 300000); "
        "  select first 1 errores, revisar, idcnt from contabil_recicaja(:id, :irecibo) "
        "    into :errores, :revisar, :idcnt; "
        "  execute procedure contabiliza_pendiente(:idcnt); "
        "  for select cofa_tipodes, cofa_iddes from consolidado_faltantes where cofa_tipoori = "
        "61 and cofa_idori = :id into :tipo, :destino do begin "
        "    if (tipo = 71) then begin "
        "      consigna = destino; "
        "      select first 1 errores, revisar, idcnt from contabil_consigna(:destino, "
        ":iconsigna) into :errores, :revisar, :idcnt; "
        "    end else begin "
        "      tarjetas = destino; "
        "      select first 1 errores, revisar, idcnt from contabil_consignatar(:destino, "
        ":itarjetas) into :errores, :revisar, :idcnt; "
        "    end "
        "    execute procedure contabiliza_pendiente(:idcnt); "
        "  end "
        "  suspend; "
        "end");
    // Ten six-character numbers joined with no separator; the block takes the k-th from position
    // (k - 1) * 6 + 1, so k = 3 starts at 13.
    const QString numeros = facturas().join(QString());
    const QString cheque = QString::number(g_siguiente++);
    const QString tarjeta = QString::number(g_siguiente++);
    // The call count and clock start after the invoices are registered, so only the block and its
    // commit are counted.
    const quint64 antes = fdm->Talmera.engineCalls();
    QElapsedTimer reloj;
    reloj.start();
    int id = 0, consigna = 0, tarjetas = 0;
    {
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, bloque);
        st.bind({{q("nit"), kCliente},
                 {q("numeros"), numeros},
                 {q("cheque"), cheque},
                 {q("tarjeta"), tarjeta},
                 {q("usuario"), q("BENCH")},
                 {q("irecibo"), g_interfazRecibo},
                 {q("iconsigna"), g_interfazConsigna},
                 {q("itarjetas"), g_interfazTarjetas}});
        // False when the block returned no row; the ids then stay 0 and the function returns
        // false.
        if (st.executeSingleton()) {
            id = st.value(0).toInt();
            consigna = st.value(1).toInt();
            tarjetas = st.value(2).toInt();
        }
        tr.commit();
    }
    g_usCrudo.push_back(double(reloj.nsecsElapsed()) / 1e3);
    g_llamadasCrudo.push_back(double(fdm->Talmera.engineCalls() - antes));
    // True only when both derived ids came back and all three vouchers exist.
    return id != 0 && consigna != 0 && tarjetas != 0 && comprobantes(id) == 3;
}

// One window serves all iterations; it is shown and events are processed before the first receipt
// is typed.
void guardarVentana(benchmark::State &state) {
    if (!preparar(state))
        return;
    Tfrecicaja ventana;
    ventana.show();
    QApplication::processEvents();
    quint64 alImprimir = 0;
    qint64 nsImprimir = 0;
    int impreso = 0;
    QElapsedTimer reloj;
    // The print hook ends the measured span: it records the engine call count, elapsed nanoseconds
    // and saved id at the hand-over; it captures locals by reference, so it is cleared before they
    // go out of scope.
    documentos_caja::imprimir = [&](int, int id) {
        alImprimir = fdm->Talmera.engineCalls();
        nsImprimir = reloj.nsecsElapsed();
        impreso = id;
    };
    for (auto _ : state) {
        tipear(ventana);
        // Reset each iteration, so a save that never reaches the hand-over is detected below.
        alImprimir = 0;
        g_dialogos->textos.clear();
        // The baseline is taken after typing, so invoice registration and typing stay outside the
        // count and the time.
        const quint64 antes = fdm->Talmera.engineCalls();
        reloj.start();
        ventana.SBGrabarClick();
        if (alImprimir == 0) {
            state.SkipWithError(
                (q("the receipt was not saved: ") + g_dialogos->textos.join(q(" | ")))
                    .toStdString()
                    .c_str());
            return;
        }
        g_llamadas.push_back(double(alImprimir - antes));
        g_usVentana.push_back(double(nsImprimir) / 1e3);
        // Microseconds divided by 1e6 give the seconds SetIterationTime expects.
        state.SetIterationTime(g_usVentana.back() / 1e6);
        if (comprobantes(impreso) != 3) {
            state.SkipWithError((q("the receipt or a consignment was not posted: ") +
                                 g_dialogos->textos.join(q(" | ")))
                                    .toStdString()
                                    .c_str());
            return;
        }
        // Right after, under the same load of this shared machine: the ratio compares pairs.
        if (!guardarCrudo()) {
            state.SkipWithError("the raw receipt was not saved and posted with its consignments");
            return;
        }
        // Window time over raw time of the same iteration: 9000 us against 3000 us gives 3.00.
        g_razones.push_back(g_usVentana.back() / g_usCrudo.back());
    }
    documentos_caja::imprimir = nullptr;
    // Each counter is a median over all recorded iterations.
    state.counters["engine_calls"] = median(g_llamadas);
    state.counters["median_us"] = median(g_usVentana);
    state.counters["raw_engine_calls"] = median(g_llamadasCrudo);
    state.counters["raw_median_us"] = median(g_usCrudo);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crear_modulos(&app);
    // Ownership moves to fdm; g_dialogos keeps a plain pointer to read textos.
    auto dialogos = std::make_unique<Silencio>();
    g_dialogos = dialogos.get();
    fdm->setDialogs(std::move(dialogos));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Thirty iterations, each a window save followed by a raw save; only the window's span is
    // reported as time.
    benchmark::RegisterBenchmark("receipt_save/window_then_raw/server", guardarVentana)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(30);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_llamadas.empty())
        std::printf("HEADLINE receipt_save_round_trips_server: %.0f\n", median(g_llamadas));
    if (!g_razones.empty())
        std::printf("HEADLINE receipt_save_vs_raw_server: %.2f\n", median(g_razones));
    // Flushed before detaching, so the headlines are written before any detach error reaches
    // stderr.
    std::fflush(stdout);
    try {
        // A detach error is printed, not rethrown; the exit status depends only on g_fallo.
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    return g_fallo ? 1 : 0;
}
