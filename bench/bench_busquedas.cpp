// "Búsqueda de recibos de caja" over 1,000,000 receipts on the embedded engine, offscreen: the
// real window, "&Buscar" on "&Tercero" with "Buscar e&n cualquier posición" ticked, timed from
// the click to the first paint of the grid (one packet of 1000 rows). A surname that one receipt
// in fifty carries is the headline; a full name that 40 receipts carry, which
// has to read most of the table to fill its packet, is reported beside it, and so is the list of
// every activation (newest first). The company database comes from the program's own scripts;
// the receipts are written with the table's triggers off (only the headers are searched). The
// scratch files go to $TALMERA_BENCH_DIR (or a temporary folder).

#include "benchsupport.h"
#include "companysetup.h"
#include "datagrid.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "reports/busquedadocumento.h"
#include "shell/aplicacion.h"
#include "silencio.h"
#include "ui/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kRecibos = 1000000;

Silencio *g_dialogos = nullptr;
bool g_listo = false, g_fallo = false;
double g_comunMs = -1, g_raroMs = -1, g_aperturaMs = -1;

void fallar(benchmark::State &state, const QString &mensaje) {
    g_fallo = true;
    state.SkipWithError(mensaje.toStdString().c_str());
}

void palabras(db::Connection &cn, const QString &tabla, const char *lista) {
    cn.execute(q("create table %1 (palabra varchar(30) character set utf8)").arg(tabla));
    for (const QString &p : q(lista).split(QLatin1Char(',')))
        cn.execute(q("insert into %1 values (:p)").arg(tabla), {{q("p"), p}});
}

// 40 first names × 50 surnames × 50 surnames × 10 endings: one receipt per name, numbered and
// dated in an order that has nothing to do with the names'.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    if (g_fallo)
        return false;
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + q("/busquedas");
        QDir(setup.dataDir).removeRecursively();
        QDir().mkpath(setup.dataDir);
        setup.company = q("bench");
        setup.user = q("SYSDBA");
        setup.demo = true;
        setup.create();
        const QString base = setup.companyPath();
        writeAsync(base, setup.user, QString());
        db::Connection &cn = fdm->Talmera;
        cn.attach(base, setup.user, QString());
        fdm->usuario = q("ADMIN");
        palabras(cn, q("bench_nombre"),
                 "ANA,LUIS,CARLOS,MARIA,JOSE,JUAN,PEDRO,LUCIA,ANDRES,CAMILO,DIANA,EDGAR,FELIPE,"
                 "GLORIA,HERNAN,IVAN,JULIAN,KAREN,LAURA,MONICA,NELSON,OSCAR,PAOLA,RAUL,SANDRA,"
                 "TOMAS,URSULA,VICTOR,WILSON,XIMENA,YOLANDA,ZULMA,ALVARO,BEATRIZ,CESAR,DAVID,"
                 "ELENA,FABIO,GERMAN,HECTOR");
        palabras(cn, q("bench_apellido"),
                 "RODRIGUEZ,GOMEZ,GONZALEZ,MARTINEZ,GARCIA,LOPEZ,HERNANDEZ,SANCHEZ,RAMIREZ,PEREZ,"
                 "DIAZ,MUNOZ,ROJAS,MORENO,JIMENEZ,VARGAS,CASTRO,GUTIERREZ,ORTIZ,ALVAREZ,RUIZ,"
                 "SUAREZ,TORRES,ROMERO,HERRERA,VALENCIA,QUINTERO,RESTREPO,OSPINA,ARIAS,CARDONA,"
                 "MEJIA,GIRALDO,BETANCUR,ZAPATA,OCAMPO,CASTANO,SALAZAR,ARANGO,HENAO,MONTOYA,"
                 "DUQUE,BEDOYA,VELEZ,POSADA,URIBE,CORREA,ALZATE,LONDONO,MARIN");
        palabras(cn, q("bench_final"),
                 "LTDA,SAS,E HIJOS,Y CIA,DISTRIBUCIONES,COMERCIALIZADORA,ASOCIADOS,S.A.,EU,"
                 "HERMANOS");
        QStringList disparadores;
        {
            db::Transaction tr(cn, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, q("select trim(t.rdb$trigger_name) from rdb$triggers t where "
                                   "t.rdb$relation_name = 'RECIBOS_CAJA' and "
                                   "coalesce(t.rdb$trigger_inactive, 0) = 0 and not exists "
                                   "(select 1 from rdb$check_constraints c where "
                                   "c.rdb$trigger_name = t.rdb$trigger_name)"));
            st.execute();
            while (st.next())
                disparadores << st.value(0).toString();
            st.close();
            tr.commit();
        }
        for (const QString &d : disparadores)
            cn.execute(q("alter trigger %1 inactive").arg(d));
        cn.execute(
            q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, "
              "reca_nomterc, reca_conc, reca_monto, reca_anulado) "
              "select k, 1, '0000', lpad(mod(k * 7919, 1000000), 6, '0'), "
              "dateadd(mod(k * 31, 1461) day to date '2022-01-01'), nombre, "
              "'Abono factura ' || mod(k, 977), mod(k, 100000) * 10, 'N' "
              "from (select row_number() over () k, n.palabra || ' ' || a.palabra || ' ' || "
              "b.palabra || ' ' || f.palabra nombre from bench_final f cross join bench_apellido b "
              "cross join bench_apellido a cross join bench_nombre n)"));
        for (const QString &d : disparadores)
            cn.execute(q("alter trigger %1 active").arg(d));
        cn.execute(q("set statistics index ix_recibos_caja_tercero_nom"));
        const int recibos = cn.queryValue(q("select count(*) from recibos_caja")).toInt();
        if (recibos != kRecibos) {
            fallar(state, q("%1 receipts instead of %2").arg(recibos).arg(kRecibos));
            return false;
        }
        g_listo = true;
        return true;
    } catch (const db::DbError &e) {
        fallar(state, e.message());
        return false;
    }
}

struct Ventana {
    Ventana() {
        w = std::make_unique<Tfbuscrecicaja>();
        w->resize(900, 600);
        w->show();
        pintar();
    }
    void pintar() const { w->rejilla()->view()->viewport()->repaint(); }
    std::unique_ptr<Tfbuscrecicaja> w;
};

// "&Buscar" of `texto` anywhere in the third party's name.
void buscar(benchmark::State &state, const QString &texto, int minimoFilas, double &cifra) {
    if (!preparar(state))
        return;
    std::vector<double> ms;
    Ventana v;
    PanelBusqueda &panel = *v.w->panel();
    panel.opcion(2)->setChecked(true);
    panel.cualquierPosicion()->setChecked(true);
    panel.texto()->setText(texto);
    panel.botonBuscar()->click(); // prepares the statement, as an earlier search would have
    for (auto _ : state) {
        const auto inicio = Clock::now();
        panel.botonBuscar()->click();
        v.pintar();
        const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
        const int filas = v.w->rejilla()->model()->rowCount();
        if (filas < minimoFilas || !g_dialogos->textos.isEmpty())
            return fallar(state, q("the search found %1 rows; %2")
                                     .arg(filas)
                                     .arg(g_dialogos->textos.join(q(" | "))));
    }
    cifra = median(ms);
    state.counters["first_packet_ms"] = cifra;
}

// The window opened on its list of every activation, newest first, up to its first paint.
void abrir(benchmark::State &state) {
    if (!preparar(state))
        return;
    std::vector<double> ms;
    { Ventana calentar; }
    for (auto _ : state) {
        const auto inicio = Clock::now();
        Ventana v;
        const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
        if (v.w->rejilla()->model()->rowCount() != 1000)
            return fallar(state, q("the list did not open on one packet"));
    }
    g_aperturaMs = median(ms);
    state.counters["first_paint_ms"] = g_aperturaMs;
}

} // namespace

int main(int argc, char **argv) {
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
    // 39,600 receipts name a RESTREPO among their surnames.
    benchmark::RegisterBenchmark(
        "receipt_search/1m/common",
        [](benchmark::State &st) { buscar(st, q("restrepo"), 1000, g_comunMs); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    // 40 receipts in all.
    benchmark::RegisterBenchmark(
        "receipt_search/1m/rare",
        [](benchmark::State &st) { buscar(st, q("gomez munoz y cia"), 40, g_raroMs); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("receipt_search/1m/open", abrir)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_comunMs >= 0)
        std::printf("HEADLINE search_receipts_1m_ms: %.1f\n", g_comunMs);
    if (g_raroMs >= 0)
        std::printf("HEADLINE search_receipts_rare_1m_ms: %.1f\n", g_raroMs);
    if (g_aperturaMs >= 0)
        std::printf("HEADLINE search_receipts_open_1m_ms: %.1f\n", g_aperturaMs);
    std::fflush(stdout);
    try {
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    return g_fallo ? 1 : 0;
}
