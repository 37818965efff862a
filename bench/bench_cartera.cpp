// Look-up of a receivable document for payment on a large book: valide_doc_cartera for a
// random document of a ledger of 1,000,000 documents and 3,000,000 applications, in process;
// and "Cartera por cliente" opened on the customer who owes 5,000 of those documents, timed
// until its first rows are in the grid.
// The company database is built from db/ once per run in $TALMERA_BENCH_DIR (or a temporary
// folder) and reused when a previous run left it complete.

#include "db/clientdataset.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "dm.h"
#include "parties/dmter.h"
#include "receivables/cartera.h"
#include "receivables/dmcar.h"
#include "ui/datagrid.h"

#include "benchsupport.h"
#include "silencio.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// Document ids run from 1 to this count. The same count appears in the completeness check (the
// last id) and in portfolioOpen's expected total, kDocumentos / kCadaGrande = 5,000.
constexpr int kDocumentos = 1000000;
// kLlenar writes three application rows per document with its own inner `j <= 3` loop. So the
// completeness check expects 1 + 3 = 4 rows for the last document, and this constant must agree
// with that literal.
constexpr int kAbonosPorDocumento = 3;
// Documents per execution of kLlenar: desde takes 1, 50001, … 950001 and hasta is desde + 49999,
// so 20 executions cover 1..1,000,000 exactly.
constexpr int kLote = 50000;
// Other customers get nit 800000000 + id % 10000. That gives up to 10,000 distinct nits, as in the
// SQL's `mod(:i, 10000)`.
constexpr int kClientes = 10000;
// Every 200th document is this customer's: 5,000 open documents.
constexpr int kCadaGrande = 200;
// The same literal is written inside kLlenar and in the insert of terceros, clientes and
// cliente_sucursales, so all must change together.
const char *const kClienteGrande = "900999999";

// Ten prefixes of 100,000 numbers each; customer and dates follow the id.
QString prefijo(int id) {
    // Mirrors the SQL's `'B' || lpad((:i - 1) / 100000, 3, '0')`: id 1 and id 100000 give "B000",
    // id 100001 gives "B001", and id 1000000 gives "B009".
    return QStringLiteral("B%1").arg((id - 1) / 100000, 3, 10, QLatin1Char('0'));
}
QString numero(int id) {
    // Mirrors `lpad(mod(:i - 1, 100000), 6, '0')`: id 1 gives "000000" and id 100000 gives
    // "099999", so prefix and number together locate one document.
    return QStringLiteral("%1").arg((id - 1) % 100000, 6, 10, QLatin1Char('0'));
}
QString cliente(int id) {
    // Same rule as the SQL's iif: id 200 gives "900999999" and id 201 gives "800000201".
    return id % kCadaGrande == 0 ? QString::fromLatin1(kClienteGrande)
                                 : QString::number(800000000 + id % kClientes);
}

// Documents [desde, hasta] with their applications, written by the engine itself in one
// transaction per batch.
const QString kLlenar = QStringLiteral(
    "execute block (desde integer = :desde, hasta integer = :hasta) as "
    "declare i integer; declare j integer; declare f date; "
    "begin "
    "  i = desde; "
    "  while (i <= hasta) do begin "
    "    f = dateadd(mod(i, 700) day to date '2024-01-01'); "
    "    insert into movimiento_clientes (mvcl_tiporef, mvcl_idref, mvcl_tipomov, mvcl_idmov, "
    "      mvcl_item, terc_nit, mvcl_sucursal, pref_pre, mvcl_numero, mvcl_fecha, mvcl_vence, "
    "      mvcl_valor, mvcl_rtfte, mvcl_rtiva, mvcl_rtica, mvcl_dtof, mvcl_dtofecha) "
    "    values (31, :i, 31, :i, 0, "
    "      iif(mod(:i, 200) = 0, 900999999, 800000000 + mod(:i, 10000)), '1', "
    "      'B' || lpad((:i - 1) / 100000, 3, '0'), lpad(mod(:i - 1, 100000), 6, '0'), :f, "
    "      dateadd(30 day to :f), 1190000, 25000, 28500, 6900, 20000, dateadd(10 day to :f)); "
    "    j = 1; "
    "    while (j <= 3) do begin "
    "      insert into movimiento_clientes (mvcl_tiporef, mvcl_idref, mvcl_tipomov, mvcl_idmov, "
    "        mvcl_item, terc_nit, mvcl_sucursal, mvcl_fecha, mvcl_valor) "
    "      values (31, :i, 44, :i, :j, "
    "        iif(mod(:i, 200) = 0, 900999999, 800000000 + mod(:i, 10000)), '1', "
    "        dateadd(:j * 7 day to :f), 100000); "
    "      j = j + 1; "
    "    end "
    "    i = i + 1; "
    "  end "
    "end");

// The shared book: the database file, the one-row dataset that valide_doc_cartera writes into, and
// a QObject that parents the data modules and the dataset, so destroying a Libro destroys them
// too.
struct Libro {
    QString archivo;
    db::ClientDataSet *linea = nullptr;
    QObject modulos;
};
// Built by the first benchmark that calls libro() and reused by the other; main resets it after
// both have run.
std::unique_ptr<Libro> g_libro;
// Stays -1 unless docLookup1m ran to its end, which keeps main from printing its headline.
double g_medianaUs = -1;

// Returns the cached book if there is one. Otherwise it creates the modules, builds or reuses the
// database, and prepares the dataset; on a DbError it skips the benchmark and returns nullptr
// without caching, so a later benchmark tries again.
Libro *libro(benchmark::State &state) {
    if (g_libro)
        return g_libro.get();
    auto l = std::make_unique<Libro>();
    l->archivo = bench::scratchFolder() + QStringLiteral("/cartera_cliente_1m.fdb");
    fdm = new Tfdm(&l->modulos);
    // Dialogs go to bench::Silencio, so no message box waits for input during the run.
    fdm->setDialogs(std::make_unique<bench::Silencio>());
    fdmcar = new Tfdmcar(&l->modulos);
    fdmter = new Tfdmter(&l->modulos);
    try {
        db::Connection &cn = fdm->Talmera;
        const auto filas = [&](const QString &sql, const db::Params &params) {
            return cn.queryValue(sql, params).toInt();
        };
        // The first lambda tells whether the existing file is complete and the second fills it;
        // the table name is passed as the last argument.
        bench::libro_grande(
            cn, l->archivo,
            [&] {
                // Both conditions hold only after a full fill: the last document (id 1,000,000)
                // has its 4 rows, and the big customer's branch, inserted after every batch,
                // exists.
                return filas(QStringLiteral("select count(*) from movimiento_clientes "
                                            "where mvcl_tiporef = 31 and mvcl_idref = :id"),
                             {{QStringLiteral("id"), kDocumentos}}) == 1 + kAbonosPorDocumento &&
                       filas(QStringLiteral("select count(*) from cliente_sucursales "
                                            "where terc_nit = :nit"),
                             {{QStringLiteral("nit"), QString::fromLatin1(kClienteGrande)}}) == 1;
            },
            [&] {
                // Each call writes documents desde through desde + kLote - 1 together with their
                // applications.
                for (int desde = 1; desde <= kDocumentos; desde += kLote)
                    cn.execute(kLlenar, {{QStringLiteral("desde"), desde},
                                         {QStringLiteral("hasta"), desde + kLote - 1}});
                // The big customer's third party, customer and branch rows, written once after the
                // documents that refer to its nit.
                cn.execute(QStringLiteral(
                    "execute block as begin "
                    "insert into terceros (terc_nit, terc_nom, terc_clie) values "
                    "('900999999', 'CLIENTE DE 5000 DOCUMENTOS', 'S'); "
                    "insert into clientes (terc_nit, clie_cod) values ('900999999', '900999999'); "
                    "insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) "
                    "values ('900999999', 1, 'PRINCIPAL'); end"));
            },
            QStringLiteral("MOVIMIENTO_CLIENTES"));
    } catch (const db::DbError &e) {
        state.SkipWithError(e.message().toStdString().c_str());
        return nullptr;
    }
    // ID plus five decimals of scale 2: the fields valide_doc_cartera receives by reference and
    // fills for the document it finds.
    l->linea = new db::ClientDataSet(&l->modulos, QStringLiteral("CLinea"));
    l->linea->addField(QStringLiteral("ID"), db::Value::Type::Integer);
    for (const char *n : {"RTFTE", "RTIVA", "RTICA", "DTOF", "ABONO"})
        l->linea->addField(QString::fromLatin1(n), db::Value::Type::Decimal).scale = 2;
    l->linea->createDataSet();
    // One appended row gives the fields a current record to be written to.
    l->linea->append();
    g_libro = std::move(l);
    return g_libro.get();
}

void docLookup1m(benchmark::State &state) {
    Libro *l = libro(state);
    if (!l)
        return;
    // Looks fields up by name on every call, so the benchmark always passes the dataset's current
    // fields.
    auto f = [&](const char *n) -> db::Field & { return l->linea->field(QString::fromLatin1(n)); };
    // Fixed seed: every run looks up the same sequence of documents.
    std::mt19937 azar(42);
    std::uniform_int_distribution<int> documento(1, kDocumentos);
    // A fixed payment date, later than every document's date, which is at most 699 days after
    // 2024-01-01.
    const QDate fecha(2026, 1, 1);
    std::vector<double> tiempos;
    for (auto _ : state) {
        const int id = documento(azar);
        // Only the valide_doc_cartera call is timed; building the customer, prefix and number
        // happens before the clock starts.
        const auto inicio = std::chrono::steady_clock::now();
        const bool ok =
            fdmcar->valide_doc_cartera(cliente(id), 31, prefijo(id), numero(id), fecha, f("ID"),
                                       f("RTFTE"), f("RTIVA"), f("RTICA"), f("DTOF"), f("ABONO"));
        tiempos.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio)
                .count());
        // mvcl_idref holds the document id, so a correct lookup leaves ID equal to the id drawn.
        if (!ok || f("ID").asInteger() != id) {
            state.SkipWithError("the document was not found");
            return;
        }
    }
    // The median of the per-call microseconds, reported as a counter and kept for the headline.
    g_medianaUs = bench::median(tiempos);
    state.counters["median_us"] = g_medianaUs;
}

double g_carteraMs = -1;

// The portfolio opened for the customer of 5,000 open documents: from the window's creation
// until the grid holds its first rows and has painted them. The rest of the list (for the
// footer's sums) is read after that, outside the figure.
void portfolioOpen(benchmark::State &state) {
    Libro *l = libro(state);
    if (!l)
        return;
    std::vector<double> tiempos;
    int filas = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        // Set before the window is built, so the window opens on the customer of 5,000 documents.
        fdmter->tercero_sel = QLatin1String(kClienteGrande);
        auto ventana = std::make_unique<Tfcartera>();
        ventana->show();
        // repaint() paints the viewport synchronously, so the measured time includes the first
        // painting of the rows.
        ventana->DBGrid1->view()->viewport()->repaint();
        // The rows the grid's model holds at this point, before any further events are processed.
        filas = ventana->DBGrid1->model()->rowCount();
        tiempos.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
                .count());
        // What follows is excluded from the benchmark's own time; the figure already recorded
        // stays in tiempos.
        state.PauseTiming();
        if (filas == 0) {
            state.SkipWithError("the portfolio showed no rows");
            return;
        }
        // Lets the window read the rest of the list before it is counted.
        QCoreApplication::processEvents();
        const int total = ventana->CCartera->recordCount();
        ventana.reset();
        state.ResumeTiming();
        // 1,000,000 / 200 = 5,000 documents expected for the big customer.
        if (total != kDocumentos / kCadaGrande) {
            state.SkipWithError("the portfolio did not list the customer's 5,000 documents");
            return;
        }
    }
    g_carteraMs = bench::median(tiempos);
    state.counters["median_ms"] = g_carteraMs;
    // The first-row count from the last iteration.
    state.counters["first_rows"] = filas;
}

} // namespace

int main(int argc, char **argv) {
    // fdm's dialogs need a widget application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any module or window, since the widgets need a QApplication.
    QApplication app(argc, argv);
    db::Connection::ensureLockDirectory();
    benchmark::Initialize(&argc, argv);
    // Runs for at least 2 seconds of real time; the number of iterations follows from that.
    benchmark::RegisterBenchmark("doc_lookup_1m/embedded", docLookup1m)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
    // Exactly 15 openings, each building and destroying a window.
    benchmark::RegisterBenchmark("portfolio_open/5000_of_1m", portfolioOpen)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RunSpecifiedBenchmarks();
    if (g_medianaUs >= 0)
        std::printf("HEADLINE doc_lookup_1m_us: %.0f\n", g_medianaUs);
    if (g_carteraMs >= 0)
        std::printf("HEADLINE portfolio_open_ms: %.1f\n", g_carteraMs);
    std::fflush(stdout);
    // Destroys the modules and the dataset while the QApplication still exists.
    g_libro.reset();
    return 0;
}
