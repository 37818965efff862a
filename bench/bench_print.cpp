// A cash receipt of 300 paid documents on a letter format of 8 lines a page (the demo's
// layout: company header, customer block, column headings, boxes and signature lines), drawn by
// the print engine and written to PDF; the figure is the time per page of both together.
// And a range of 300 saved receipts of the demo company printed into one PDF by
// "caja-admin imprimir", end to end (process start, reading, drawing, writing), per page.

#include "benchsupport.h"
#include "companysetup.h"
#include "print/motor.h"
#include "print/recibo.h"
#include "print/renderizadores.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "db/connection.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace impresion;

// Paid documents on the drawn receipt; kRecibos and the --hasta argument write 300 literally, so
// changing this constant alone leaves the range benchmark at 300.
constexpr int kDocumentos = 300;
// -1 marks a benchmark that did not reach its end; main prints a headline only for values of 0 or
// more.
double g_pageMs = -1;
double g_rangeMs = -1;

// One data field at position x, y with length lon; start 1, format "2", imprime "S" and posyvar
// "N" are fixed, while repite and liquida default to "N".
DatoFormato item(const char *nombre, int x, int y, int lon, const char *repite = "N",
                 const char *liquida = "N") {
    DatoFormato d;
    d.dato = QString::fromUtf8(nombre);
    d.imprime = QStringLiteral("S");
    d.posx = x;
    d.posy = y;
    d.ini = 1;
    d.lon = lon;
    d.formato = QStringLiteral("2");
    d.repite = QString::fromLatin1(repite);
    d.liquida = QString::fromLatin1(liquida);
    d.posyvar = QStringLiteral("N");
    return d;
}

// One drawn element of kind tipo at x, y, with dx and dy stored in its x and y fields and an
// optional text; liquida is always "N".
LineaFormato linea(const char *tipo, int x, int y, int dx, int dy, const char *texto = "") {
    LineaFormato l;
    l.tipo = QString::fromLatin1(tipo);
    l.posx = x;
    l.posy = y;
    l.x = dx;
    l.y = dy;
    l.cadena = QString::fromUtf8(texto);
    l.liquida = QStringLiteral("N");
    return l;
}

// Eight items a page, a 36-unit line gap, Arial 9 and a paper of 8.5 by 11.
Formato formato() {
    Formato f;
    f.nroitems = 8;
    f.entrelinea = 36;
    f.paginas = QStringLiteral("S");
    f.fuente = QStringLiteral("Arial");
    f.tamano = 9;
    f.papelAncho = 8.5;
    f.papelAlto = 11;
    const char *encabezado[] = {"NOMBRE COMPANIA",
                                "NIT COMPANIA",
                                "DIR COMPANIA",
                                "TELS COMPANIA",
                                "ENCABEZA COMPANIA",
                                "PREFIJO",
                                "NUMERO",
                                "FECHA LETRAS",
                                "CAJA",
                                "TERCERO NOMBRE",
                                "NIT",
                                "TERCERO DIRECCION",
                                "TERCERO CIUDAD",
                                "TERCERO TELEFONO",
                                "CONCEPTO"};
    // y is incremented before each use, so the first header field sits at 150 and the fifteenth at
    // 120 + 15 * 30 = 570, all at x 300 with length 60.
    int y = 120;
    for (const char *n : encabezado)
        f.datos.push_back(item(n, 300, y += 30, 60));
    const char *lineas[] = {"DOCUMENTO TIPO", "DOCUMENTO PREFIJO", "DOCUMENTO NUMERO"};
    // Pre-increment again: the three repeated columns land at x 260, 410 and 560, all at y 650
    // with length 8.
    int x = 110;
    for (const char *n : lineas)
        f.datos.push_back(item(n, x += 150, 650, 8, "S"));
    const char *montos[] = {"DOCUMENTO ANTERIOR", "DOCUMENTO ABONO", "DOCUMENTO DESCUENTO",
                            "DOCUMENTO TOTAL ABONO"};
    // The four amount columns land at x 790, 980, 1170 and 1360, with length 0.
    x = 600;
    for (const char *n : montos)
        f.datos.push_back(item(n, x += 190, 650, 0, "S"));
    // The only two fields with liquida "S"; both sit below the item rows, at y 1700 and 1745.
    f.datos.push_back(item("TOTAL RECIBIDO", 1390, 1700, 0, "N", "S"));
    f.datos.push_back(item("TOTAL LETRAS", 300, 1745, 95, "N", "S"));
    // Sixteen "Etiqueta:" labels in two rows of eight: i = 9 gives x 110 + 1 * 160 = 270 and y
    // 610.
    for (int i = 0; i < 16; ++i)
        f.lineas.push_back(linea("T", 110 + (i % 8) * 160, i < 8 ? 365 : 610, 0, 0, "Etiqueta:"));
    // Six "C" elements at x 90 with dx 1320 and dy 45, spaced 250 apart from y 325 to 1575.
    for (int i = 0; i < 6; ++i)
        f.lineas.push_back(linea("C", 90, 325 + i * 250, 1320, 45));
    // Three "L" elements at y 1920, at x 110, 600 and 1090, each with dx 420 and dy 0.
    for (int i = 0; i < 3; ++i)
        f.lineas.push_back(linea("L", 110 + i * 490, 1920, 420, 0));
    return f;
}

// Header values plus 300 rows in the documents section; the keys here are the data's own names,
// not the field names used by formato().
DatosDocumento datos() {
    DatosDocumento d;
    const auto txt = [](const char *s) { return db::Value(QString::fromUtf8(s)); };
    d.encabezado = {{QStringLiteral("COM_NOMBRE"), txt("DISTRIBUCIONES LA CEIBA S.A.S.")},
                    {QStringLiteral("PREFIJO"), txt("CE01")},
                    {QStringLiteral("NUMERO"), txt("000123")},
                    {QStringLiteral("FECHA"), db::Value(QDate(2026, 12, 11))},
                    {QStringLiteral("NOMBRE"), txt("FERRETERIA EL TORNILLO")},
                    {QStringLiteral("CONCEPTO"), txt("Abono a facturas")},
                    {QStringLiteral("MONTO"), Currency::fromUnits(30000)}};
    std::vector<Fila> &docs = d.secciones[kSeccionDocumentos];
    // NUMDOC runs from "000001" to "000300": arg with width 6, base 10 and fill '0'.
    for (int i = 1; i <= kDocumentos; ++i)
        docs.push_back(
            {{QStringLiteral("TIPODOC"), txt("FV")},
             {QStringLiteral("PREFDOC"), txt("FV01")},
             {QStringLiteral("NUMDOC"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))},
             {QStringLiteral("ANTERDOC"), Currency::fromUnits(250)},
             {QStringLiteral("ABONODOC"), Currency::fromUnits(90)},
             {QStringLiteral("DSCTODOC"), Currency::fromUnits(10)}});
    // Called once on the finished row list, so it must follow the loop that fills it.
    totalice_abonos(docs);
    return d;
}

// Format, data and context are built once outside the loop; every iteration draws the same receipt
// and overwrites the same PDF file.
void pdfPage(benchmark::State &state) {
    const Formato f = formato();
    const DatosDocumento d = datos();
    Contexto ctx;
    // Returns a fixed text for any amount, so turning amounts into words costs nothing in the
    // timing.
    ctx.letras = [](const Currency &) { return QStringLiteral("TREINTA MIL PESOS  M/CTE"); };
    QTemporaryDir dir(bench::scratchFolder() + QStringLiteral("/pdf-XXXXXX"));
    const QString ruta = dir.filePath(QStringLiteral("recibo.pdf"));
    std::vector<double> porPagina;
    size_t paginas = 0;
    for (auto _ : state) {
        // The measured span covers both imprimir and escribir_pdf.
        const auto t0 = std::chrono::steady_clock::now();
        const Resultado r = imprimir(f, descriptor_recibo(), d, ctx);
        if (!escribir_pdf(r.documento, ruta))
            state.SkipWithError("the PDF could not be written");
        const std::chrono::duration<double> s = std::chrono::steady_clock::now() - t0;
        paginas = r.documento.paginas.size();
        state.SetIterationTime(s.count());
        // Time per page in milliseconds: 0.5 s over 40 pages gives 12.5.
        porPagina.push_back(s.count() * 1000 / double(paginas));
    }
    // Median over the nine iterations; the pages counter shows the page count of the last
    // iteration.
    g_pageMs = bench::median(porPagina);
    state.counters["pages"] = double(paginas);
    state.counters["ms_per_page"] = g_pageMs;
}

// Local UTF-8 conversion helper, used only by the code that follows it.
QString q(const char *s) {
    return QString::fromUtf8(s);
}

// 300 free receipts of series CE01 of the demo company, each paid in cash and printed on its
// letter format, one page each.
const char *const kRecibos =
    "execute block as declare n integer = 1; begin while (n <= 300) do begin "
    "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, terc_nit, "
    "reca_nomterc, reca_conc, reca_monto, reca_usuario) values (1000 + :n, 1, 'CE01', "
    "lpad(:n, 6, '0'), current_date, '890200756', 'CLIENTE ' || :n, 'Ingreso ' || :n, "
    "1000 * :n, 'ADMIN'); "
    "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, rcpa_monto) "
    "values (1000 + :n, 1, 1, current_date, 1000 * :n); n = n + 1; end end";

// The company and its receipts are created once before the loop through a separate connection that
// is detached again, so the child process opens the database on its own.
void printRange(benchmark::State &state) {
    QTemporaryDir dir(bench::scratchFolder() + QStringLiteral("/rango-XXXXXX"));
    CompanySetup setup;
    setup.dataDir = dir.path();
    setup.company = q("bench");
    setup.user = q("SYSDBA");
    setup.demo = true;
    try {
        setup.create();
        db::Connection con;
        con.attach(setup.companyPath(), q("SYSDBA"), QString());
        // One statement inserts all 300 receipts: n = 7 gives id 1007, number "000007" and amount
        // 7000, with a matching payment line.
        con.execute(q(kRecibos));
        con.detach();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    const QString pdf = dir.filePath(q("rango.pdf"));
    std::vector<double> porPagina;
    int paginas = 0;
    for (auto _ : state) {
        // A new process each iteration, so process start-up is inside the measured span.
        QProcess p;
        const auto t0 = std::chrono::steady_clock::now();
        // Arguments: the imprimir command, the data folder, the company, type 61, prefix CE01, the
        // range 1 to 300 and the output path.
        p.start(q(CAJA_ADMIN), {q("imprimir"), dir.path(), q("bench"), q("61"), q("CE01"),
                                q("--desde"), q("1"), q("--hasta"), q("300"), q("--pdf"), pdf});
        // Waits up to 600000 ms; the clock stops once the wait returns.
        p.waitForFinished(600000);
        const std::chrono::duration<double> s = std::chrono::steady_clock::now() - t0;
        // A nonzero exit skips the benchmark with the child's error output and leaves the loop.
        if (p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            return;
        }
        QFile f(pdf);
        f.open(QIODevice::ReadOnly);
        // Counts "/Type /Page" followed by any character except "s", so "/Pages" tree nodes are
        // not counted; Latin-1 maps each byte to one character.
        paginas = int(
            QString::fromLatin1(f.readAll()).count(QRegularExpression(q("/Type\\s*/Page[^s]"))));
        state.SetIterationTime(s.count());
        // max with 1 keeps the division defined when no page is matched.
        porPagina.push_back(s.count() * 1000 / std::max(paginas, 1));
    }
    g_rangeMs = bench::median(porPagina);
    state.counters["pages"] = paginas;
    state.counters["ms_per_page"] = g_rangeMs;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Nine drawing iterations and five process runs; both use manual time, so only the measured
    // spans are reported.
    benchmark::RegisterBenchmark("pdf_page/300", pdfPage)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RegisterBenchmark("print_range/300", printRange)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each headline prints only if its benchmark got past its loop; the exit status stays 0 either
    // way.
    if (g_pageMs >= 0)
        std::printf("HEADLINE pdf_page_ms: %.2f\n", g_pageMs);
    if (g_rangeMs >= 0)
        std::printf("HEADLINE print_range_ms_per_page: %.2f\n", g_rangeMs);
    return 0;
}
