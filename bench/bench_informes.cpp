// The table reports over large books on the embedded engine, offscreen, through the real
// windows: "Reporte movimiento caja" with detail over 100,000 movements of a month, from F2 to a
// finished PDF; and "Reporte cronológico" of 1,000,000 receipts, from F2 to the first page of the
// preview painted. The company comes from the program's own scripts; the movement rows are
// written straight into the register's movement and its balances rebuilt by the recalculation,
// and the receipts with the table's triggers off (the register reads the headers). Scratch files
// go to $TALMERA_BENCH_DIR (or a temporary folder).

#include "benchsupport.h"
#include "companysetup.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/opciones.h"
#include "print/vistainforme.h"
#include "reports/informescaja.h"
#include "reports/registros.h"
#include "shell/aplicacion.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// Rows written for March 2030; preparar checks this count after the insert.
constexpr int kMovimientos = 100000;
// Equals the 100 × 100 × 100 rows of the three-way cross join of bench_n, which the receipt insert
// takes whole. preparar checks this count.
constexpr int kRecibos = 1000000;

// Sends the print options where the run asks; answers nothing else.
class Opciones : public Dialogs {
public:
    // Every message and question the program raises lands here. Any text after a report run fails
    // that run.
    QStringList textos;
    QString archivo; // empty: the preview
    void error(const QString &t, const QString &) override { textos << t; }
    void information(const QString &t, const QString &) override { textos << t; }
    void warning(const QString &t, const QString &) override { textos << t; }
    bool confirm(const QString &t, const QString &) override {
        textos << t;
        // Every confirmation is answered no.
        return false;
    }
    QString saveFile(const QString &, const QString &, const QStringList &, int *) override {
        return {};
    }
    bool printerSetup(QPrinter *) override { return false; }
    // Only the print setup form is answered; any other modal returns 0. For the preview it checks
    // the view option. Otherwise it picks the file option with the path and the PDF format. Either
    // way it presses OK and returns 1.
    int showModal(QWidget *w) override {
        auto *d = qobject_cast<impresion::TdtSetupForm *>(w);
        if (!d)
            return 0;
        if (archivo.isEmpty()) {
            d->RBVista->setChecked(true);
        } else {
            d->RBArchivo->setEnabled(true);
            d->RBArchivo->setChecked(true);
            d->EArchivo->setText(archivo);
            // If the combo has no item with that text, findText gives -1 and the combo is left
            // with no selection.
            d->CBFormato->setCurrentIndex(d->CBFormato->findText(q("Adobe Acrobat (PDF)")));
        }
        d->BOKClick();
        return 1;
    }
};

Opciones *g_dialogos = nullptr;
bool g_listo = false, g_fallo = false;
// -1 means not measured; main prints a headline only for values of 0 or more.
double g_pdfMs = -1, g_primeraMs = -1;

void fallar(benchmark::State &state, const QString &mensaje) {
    g_fallo = true;
    state.SkipWithError(mensaje.toStdString().c_str());
}

// Builds the demo company, the 100,000 movements and the 1,000,000 receipts once per process.
// Later calls return at once, and after a failure they skip.
bool preparar(benchmark::State &state) {
    if (g_listo)
        return true;
    if (g_fallo)
        return false;
    try {
        CompanySetup setup;
        setup.dataDir = scratchFolder() + q("/informes");
        QDir(setup.dataDir).removeRecursively();
        QDir().mkpath(setup.dataDir);
        setup.company = q("bench");
        setup.user = q("SYSDBA");
        setup.demo = true;
        setup.create();
        const QString base = setup.companyPath();
        // Embedded access, so no password is passed.
        writeAsync(base, setup.user, QString());
        db::Connection &cn = fdm->Talmera;
        cn.attach(base, setup.user, QString());
        fdm->usuario = q("ADMIN");
        fdm->administrador = true;
        // bench_n holds 0 to 99. The inserts below cross join it three times to make k = a*10000 +
        // b*100 + c + 1. That runs from 1 (all zero) to 1,000,000 (all 99).
        cn.execute(q("create table bench_n (n integer)"));
        cn.execute(q("execute block as declare i integer = 0; begin while (i < 100) do begin "
                     "insert into bench_n values (:i); i = i + 1; end end"));
        // 100,000 documents in March 2030 over the three registers, in cash and cheques, in
        // and out.
        cn.execute(q("insert into movimiento_caja (moca_id, caja_id, moca_fecha, tido_cod, "
                     "moca_docid, moca_tipo, moca_prefijo, moca_numero, moca_tercero, "
                     "moca_concepto, moca_debito, moca_credito, moca_efectivo) "
                     "select first %1 gen_id(gen_movimiento_caja_id, 1), 1 + mod(k, 3), "
                     "dateadd(mod(k, 31) day to date '2030-03-01'), iif(mod(k, 4) = 0, 62, 61), "
                     "k, iif(mod(k, 4) = 0, 'EGRESO', 'RECCAJA'), '0000', lpad(k, 6, '0'), "
                     "'TERCERO DE PRUEBA ' || mod(k, 997), 'ABONO FACTURA ' || mod(k, 977), "
                     "iif(mod(k, 4) = 0, 0, 1000 + mod(k, 50)), iif(mod(k, 4) = 0, 800, 0), "
                     "iif(mod(k, 4) = 0, -800, iif(mod(k, 2) = 0, 1000 + mod(k, 50), 0)) "
                     "from (select a.n * 10000 + b.n * 100 + c.n + 1 k from bench_n a "
                     "cross join bench_n b cross join bench_n c order by 1)")
                       .arg(kMovimientos));
        // Runs after the direct insert, so what it recomputes covers the new movements.
        cn.execute(q("execute procedure chequeo_saldos_cajas"));
        // A million receipt headers over four years.
        QStringList disparadores;
        {
            // The active triggers of RECIBOS_CAJA are listed first, leaving out those behind check
            // constraints, so those stay on during the load.
            db::Transaction tr(cn, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, q("select trim(t.rdb$trigger_name) from rdb$triggers t where "
                                   "t.rdb$relation_name = 'RECIBOS_CAJA' and "
                                   "coalesce(t.rdb$trigger_inactive, 0) = 0 and not exists "
                                   "(select 1 from rdb$check_constraints c where "
                                   "c.rdb$trigger_name = t.rdb$trigger_name)"));
            st.execute();
            while (st.next())
                disparadores << st.value(0).toString();
            // The listing is closed and committed before any trigger is altered.
            st.close();
            tr.commit();
        }
        // The listed triggers are switched off for the bulk insert and switched back on right
        // after it.
        for (const QString &d : disparadores)
            cn.execute(q("alter trigger %1 inactive").arg(d));
        // Receipt k is dated mod(k*31, 1461) days after 2022-01-01, spread over four years: k = 1
        // falls on day 31, and k = 48 on day 1488 - 1461 = 27. Only k = 1,000,000 takes prefix
        // '0001', with number '000000'. The amount is mod(k, 100000) * 10.
        cn.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, reca_nomterc, reca_conc, reca_monto, reca_anulado) "
                     "select k, 1 + mod(k, 3), iif(k >= 1000000, '0001', '0000'), lpad(mod(k, "
                     "1000000), 6, '0'), "
                     "dateadd(mod(k * 31, 1461) day to date '2022-01-01'), "
                     "'CLIENTE ' || mod(k, 9973), 'ABONO FACTURA ' || mod(k, 977), "
                     "mod(k, 100000) * 10, 'N' "
                     "from (select a.n * 10000 + b.n * 100 + c.n + 1 k from bench_n a "
                     "cross join bench_n b cross join bench_n c)"));
        for (const QString &d : disparadores)
            cn.execute(q("alter trigger %1 active").arg(d));
        // Refreshes the index's statistics after a million rows arrived at once.
        cn.execute(q("set statistics index ix_recibos_caja_cronologico"));
        // Counts only from March 2030 on, where the generated movements lie.
        const int movimientos = cn.queryValue(q("select count(*) from movimiento_caja where "
                                                "moca_fecha >= '2030-03-01'"))
                                    .toInt();
        const int recibos = cn.queryValue(q("select count(*) from recibos_caja")).toInt();
        // A count that differs fails the run with both counts in the message.
        if (movimientos != kMovimientos || recibos != kRecibos) {
            fallar(state, q("%1 movements and %2 receipts").arg(movimientos).arg(recibos));
            return false;
        }
        g_listo = true;
        return true;
    } catch (const db::DbError &e) {
        fallar(state, e.message());
        return false;
    }
}

// F2 of "Reporte movimiento caja" with detail to a PDF file, until the file is written.
void movimiento_pdf(benchmark::State &state) {
    if (!preparar(state))
        return;
    const QString ruta = scratchFolder() + q("/informes/movcaja.pdf");
    // A non-empty path makes the setup form choose the PDF file option.
    g_dialogos->archivo = ruta;
    std::vector<double> ms;
    for (auto _ : state) {
        // Removed first, so the size check sees only this iteration's file.
        QFile::remove(ruta);
        auto *w = new Tfrepmovcaja;
        w->DDesde->setDate(QDate(2030, 3, 1));
        w->DHasta->setDate(QDate(2030, 3, 31));
        w->CHDetalle->setChecked(true);
        w->show();
        const auto inicio = Clock::now();
        // The report runs inside the click, and the time is taken as soon as it returns.
        w->SBImprimirClick();
        const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
        // Pending deleteLater requests are carried out after the time is taken, outside the
        // measurement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
        // A file under 100,000 bytes, or any dialog text, counts as a failed report.
        if (QFileInfo(ruta).size() < 100000 || !g_dialogos->textos.isEmpty())
            return fallar(state, q("no PDF; %1").arg(g_dialogos->textos.join(q(" | "))));
    }
    g_pdfMs = median(ms);
    state.counters["pdf_ms"] = g_pdfMs;
}

// F2 of "Reporte cronológico" of the four years to the preview, until its first page is painted.
void cronologico_primera(benchmark::State &state) {
    if (!preparar(state))
        return;
    // An empty path makes the setup form choose the preview.
    g_dialogos->archivo.clear();
    std::vector<double> ms;
    for (auto _ : state) {
        auto *w = new Tfrepcronologico;
        // The same four years the receipts were spread over.
        w->DDesde->setDate(QDate(2022, 1, 1));
        w->DHasta->setDate(QDate(2025, 12, 31));
        w->show();
        const auto inicio = Clock::now();
        w->SBImprimirClick();
        impresion::VistaInforme *vista = nullptr;
        // The preview is found among the top-level windows; if there are several, the last one
        // found is used.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<impresion::VistaInforme *>(t))
                vista = v;
        if (vista) {
            // The window is shown once the platform exposes it.
            QCoreApplication::processEvents();
            vista->repaint();
        }
        const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
        // Read before the preview is deleted. Success needs a preview, at least one page, and a
        // painted page.
        const bool bien = vista && vista->paginas() >= 1 && vista->pintada();
        delete vista;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!bien || !g_dialogos->textos.isEmpty())
            return fallar(state, q("no first page; %1").arg(g_dialogos->textos.join(q(" | "))));
    }
    g_primeraMs = median(ms);
    state.counters["first_page_ms"] = g_primeraMs;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    crear_modulos(&app);
    // The dialogs are installed before any window exists, so every report's questions reach
    // Opciones.
    auto dialogos = std::make_unique<Opciones>();
    g_dialogos = dialogos.get();
    fdm->setDialogs(std::move(dialogos));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Three runs for the PDF and five for the first page. The times are set by hand from the
    // steady clock.
    benchmark::RegisterBenchmark("cash_report/100k/pdf", movimiento_pdf)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("register_report/1m/first_page", cronologico_primera)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_pdfMs >= 0)
        std::printf("HEADLINE cash_report_100k_pdf_ms: %.0f\n", g_pdfMs);
    if (g_primeraMs >= 0)
        std::printf("HEADLINE register_report_1m_first_page_ms: %.1f\n", g_primeraMs);
    std::fflush(stdout);
    try {
        fdm->Talmera.detach();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
    }
    // A failed setup or report gives exit code 1.
    return g_fallo ? 1 : 0;
}
