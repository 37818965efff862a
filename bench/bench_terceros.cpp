// The third-party search over 1,000,000 parties on the embedded engine, offscreen: the list's
// own statement (a name containing the text typed, in name order, case- and accent-insensitive)
// opened up to the first paint of its grid. A common surname fragment is the headline; a rare
// full name, which has to read the whole index to fill a packet, is reported beside it. The
// company database comes from the program's own scripts; the scratch files go to
// $TALMERA_BENCH_DIR (or a temporary folder).

#include "benchsupport.h"
#include "datagrid.h"
#include "db/clientdataset.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/scriptrunner.h"
#include "panelbusqueda.h"
#include "parties/fterceros.h"
#include "ventanalista.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// 40 × 50 × 50 × 10 rows come out of the cross join; scratch checks that the table holds exactly
// this many.
constexpr int kParties = 1000000;

// The scratch database and its connection are kept together so main can detach and delete the file
// at the end.
struct Scratch {
    QString file;
    db::Connection connection;
};

// Built once and shared by both benchmarks, which search the same million parties.
std::unique_ptr<Scratch> g_scratch;
bool g_failed = false;
// Stays at -1 until a search completes every iteration; main prints a HEADLINE only for figures of
// 0 or more.
double g_commonMs = -1, g_rareMs = -1;

// Also marks the run failed, which makes main exit with 1.
void fail(benchmark::State &state, const QString &message) {
    g_failed = true;
    state.SkipWithError(message.toStdString().c_str());
}

// One utf8 column per word table, filled by one parameterised insert per word.
void insertWords(db::Connection &cn, const QString &table, const QStringList &words) {
    cn.execute(
        QStringLiteral("create table %1 (palabra varchar(30) character set utf8)").arg(table));
    for (const QString &w : words)
        cn.execute(QStringLiteral("insert into %1 values (:p)").arg(table),
                   {{QStringLiteral("p"), w}});
}

// 40 first names × 50 surnames × 50 surnames × 10 endings, inserted in an order that has
// nothing to do with the names' order.
Scratch *scratch(benchmark::State &state) {
    // Later calls, including the second benchmark's, reuse the database already filled.
    if (g_scratch)
        return g_scratch.get();
    try {
        auto s = std::make_unique<Scratch>();
        s->file = scratchFolder() + QStringLiteral("/bench_terceros.fdb");
        // A file from an earlier run is deleted so create never meets an existing one.
        QFile::remove(s->file);
        s->connection.create(s->file, QStringLiteral("SYSDBA"), QString());
        // The program's company schema, so terceros carries the indexes the list really searches.
        db::applyScripts(s->connection, QStringLiteral(":/db/company"));
        db::Connection &cn = s->connection;
        insertWords(
            cn, QStringLiteral("bench_nombre"),
            QString::fromUtf8(
                "ANA,LUIS,CARLOS,MARÍA,JOSÉ,JUAN,PEDRO,LUCÍA,ANDRÉS,CAMILO,DIANA,ÉDGAR,"
                "FELIPE,GLORIA,HERNÁN,IVÁN,JULIÁN,KAREN,LAURA,MÓNICA,NELSON,ÓSCAR,PAOLA,"
                "RAÚL,SANDRA,TOMÁS,ÚRSULA,VÍCTOR,WILSON,XIMENA,YOLANDA,ZULMA,ÁLVARO,BEATRIZ,"
                "CÉSAR,DAVID,ELENA,FABIO,GERMÁN,HÉCTOR")
                .split(QLatin1Char(',')));
        insertWords(
            cn, QStringLiteral("bench_apellido"),
            QString::fromUtf8(
                "RODRÍGUEZ,GÓMEZ,GONZÁLEZ,MARTÍNEZ,GARCÍA,LÓPEZ,HERNÁNDEZ,SÁNCHEZ,RAMÍREZ,"
                "PÉREZ,DÍAZ,MUÑOZ,ROJAS,MORENO,JIMÉNEZ,VARGAS,CASTRO,GUTIÉRREZ,ORTIZ,ÁLVAREZ,"
                "RUIZ,SUÁREZ,TORRES,ROMERO,HERRERA,VALENCIA,QUINTERO,RESTREPO,OSPINA,ARIAS,"
                "CARDONA,MEJÍA,GIRALDO,BETANCUR,ZAPATA,OCAMPO,CASTAÑO,SALAZAR,ARANGO,HENAO,"
                "MONTOYA,DUQUE,BEDOYA,VÉLEZ,POSADA,URIBE,CORREA,ÁLZATE,LONDOÑO,MARÍN")
                .split(QLatin1Char(',')));
        insertWords(cn, QStringLiteral("bench_final"),
                    QString::fromUtf8("LTDA,SAS,E HIJOS,Y CÍA,DISTRIBUCIONES,COMERCIALIZADORA,"
                                      "ASOCIADOS,S.A.,EU,HERMANOS")
                        .split(QLatin1Char(',')));
        // row_number gives nits 800000001 to 801000000; each name reads first name, surname a,
        // surname b and ending, such as ANA RODRÍGUEZ GÓMEZ LTDA, and the contact is surname a.
        cn.execute(QStringLiteral(
            "insert into terceros (terc_nit, terc_nom, terc_contacto, terc_tel, terc_ciu) "
            "select 800000000 + row_number() over (), n.palabra || ' ' || a.palabra || ' ' || "
            "b.palabra || ' ' || f.palabra, a.palabra, '604 555 0000', 'MEDELLÍN' "
            "from bench_final f cross join bench_apellido b cross join bench_apellido a "
            "cross join bench_nombre n"));
        const int parties = cn.queryValue(QStringLiteral("select count(*) from terceros")).toInt();
        // A partial or doubled fill is caught here, before any timing depends on it.
        if (parties != kParties) {
            fail(state, QStringLiteral("%1 parties instead of %2").arg(parties).arg(kParties));
            return nullptr;
        }
        // Stored only once the count matched; after a failure g_scratch stays empty and the next
        // call builds again.
        g_scratch = std::move(s);
    } catch (const db::DbError &e) {
        fail(state, e.message());
        return nullptr;
    }
    return g_scratch.get();
}

// The list window's grid and columns.
struct Lista {
    // A fresh dataset and grid per construction, so nothing fetched by an earlier iteration is
    // reused.
    explicit Lista(db::Connection &cn) {
        ds.setConnection(&cn);
        ds.packetRecords = 100; // as the list window
        // ds is declared before grid, so the grid is destroyed first and never outlives the
        // dataset it shows.
        grid = std::make_unique<DataGrid>(ds);
        grid->setColumns({{QStringLiteral("TERC_NIT"), QStringLiteral("Nit"), 90},
                          {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 230},
                          {QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto"), 120},
                          {QStringLiteral("TERC_TEL"), QStringLiteral("Teléfono"), 90},
                          {QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad"), 80}});
        grid->setReadOnly(true);
        grid->resize(614, 313);
    }
    void paint() {
        // repaint paints synchronously, so the first packet's rows are drawn before the clock
        // stops.
        grid->show();
        grid->view()->viewport()->repaint();
    }
    db::ClientDataSet ds{nullptr, QStringLiteral("CTerceros")};
    std::unique_ptr<DataGrid> grid;
};

// The list's statement searching names that contain `texto`, as "&Buscar" composes it.
void buscar_nombre(db::ClientDataSet &ds, const QString &texto) {
    const QString columna = QStringLiteral("terc_nom");
    // The search condition is added to the list descriptor's statement, with the same column
    // passed last for its order.
    componer_lista(ds, Tfterceros::descriptor().sql,
                   {*PanelBusqueda::condicion_busqueda(columna, texto, true)}, columna);
}

void search(benchmark::State &state, const QString &texto, int minimoFilas, double &figure) {
    Scratch *s = scratch(state);
    if (!s)
        return;
    std::vector<double> ms;
    try {
        { // the statement prepared once, as an earlier search of the window would have left it
            // Destroyed at the end of the block, outside any timing.
            Lista warm(s->connection);
            buscar_nombre(warm.ds, texto);
            warm.ds.open();
        }
        for (auto _ : state) {
            // Each sample covers building the list, composing and opening the statement and the
            // first paint.
            const auto start = Clock::now();
            Lista lista(s->connection);
            buscar_nombre(lista.ds, texto);
            lista.ds.open();
            lista.paint();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1e3);
            // Checked after the sample is taken; 100 is one packet. The rare text matches 40 first
            // names × 10 endings with GÓMEZ followed by MUÑOZ, 400 rows, so a full packet exists.
            if (lista.grid->model()->rowCount() < minimoFilas)
                return fail(state, QStringLiteral("the search found %1 rows")
                                       .arg(lista.grid->model()->rowCount()));
        }
    } catch (const db::DbError &e) {
        // A database error ends the benchmark as skipped and marks the run failed.
        return fail(state, e.message());
    }
    // Reached only when every iteration passed, so a failed search leaves its figure at -1.
    figure = median(ms);
    state.counters["first_packet_ms"] = figure;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // 40,000 parties carry the surname, typed without its accent.
    benchmark::RegisterBenchmark(
        "party_search/1m/common",
        [](benchmark::State &st) { search(st, QStringLiteral("rodrig"), 100, g_commonMs); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    // 400 parties in all.
    benchmark::RegisterBenchmark(
        "party_search/1m/rare",
        [](benchmark::State &st) { search(st, QStringLiteral("gomez muñoz"), 100, g_rareMs); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each figure is printed only if its search completed.
    if (g_commonMs >= 0)
        std::printf("HEADLINE party_search_1m_ms: %.1f\n", g_commonMs);
    if (g_rareMs >= 0)
        std::printf("HEADLINE party_search_rare_1m_ms: %.1f\n", g_rareMs);
    std::fflush(stdout);

    if (g_scratch) {
        try {
            // Detached before the file is removed; a detach error is printed and the file is
            // removed anyway.
            g_scratch->connection.detach();
        } catch (const db::DbError &e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        }
        QFile::remove(g_scratch->file);
        g_scratch.reset();
    }
    // Only a failed setup or search, recorded by fail, makes the exit status 1.
    return g_failed ? 1 : 0;
}
