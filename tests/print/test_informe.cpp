// The table-report mechanism without a database: groups, subtotals and totals, page breaks,
// the consolidated variant, the incremental layout, PDF (read back with pdftotext) and the
// spreadsheet export (read back from the workbook).
#include "print/informe.h"
#include "print/renderizadores.h"
#include "support/texto.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using informes::Columna;
using informes::Resumen;
using informes::Tipo;

// Register 1: 60 movements of 1,000.50 in, every third with 250.25 out, from 10,000.00;
// register 2: three of 100.00 in from 500.00.
informes::Datos movimientos() {
    // Field names in the order of each row's values; the definition's columns, groups and export
    // list refer to values by these names.
    informes::Datos d;
    d.campos = {q("CODIGO"), q("CAJA"),    q("FECHA"), q("NUMERO"),      q("CONCEPTO"),
                q("DEBITO"), q("CREDITO"), q("SALDO"), q("SALDOINICIAL")};
    const auto fila = [&](int caja, const char *nombre, int i, Currency db, Currency cr,
                          Currency &saldo, Currency inicial) {
        // The balance is updated before the row is pushed, so each row carries the balance after
        // its own movement: row 3 of register 1 holds 10,000.00 + 3 × 1,000.50 − 250.25 =
        // 12,751.25.
        saldo += db - cr;
        // The day is 1 + i % 28, so row 3 falls on 2030/03/04 and row 28 wraps back to day 1; the
        // number is i zero-padded to six digits.
        d.filas.push_back({caja, q(nombre), QDate(2030, 3, 1 + i % 28),
                           QString::asprintf("%06d", i), q("MOVIMIENTO DE PRUEBA"), db, cr, saldo,
                           inicial});
    };
    Currency saldo = money("10000");
    // 60 rows of 1,000.50 give 60,030.00 of debits; the 20 rows with i divisible by 3 give 20 ×
    // 250.25 = 5,005.00 of credits, ending at 65,025.00.
    for (int i = 1; i <= 60; ++i)
        fila(1, "PRINCIPAL", i, money("1000.50"), i % 3 == 0 ? money("250.25") : Currency(), saldo,
             money("10000"));
    // The balance restarts for register 2, whose rows are numbered 101 to 103 so they never
    // collide with register 1's; its three debits of 100.00 end at 800.00.
    saldo = money("500");
    for (int i = 1; i <= 3; ++i)
        fila(2, "SUCURSAL NORTE", 100 + i, money("100"), Currency(), saldo, money("500"));
    return d;
}

// Builds the same report in detail form (one row per movement) or consolidated form (one line per
// group); only the name and the detalle flag differ.
informes::Definicion definicion(bool detalle) {
    informes::Definicion def;
    def.nombre = detalle ? q("movdet") : q("movcon");
    def.columnas = {
        {q("FECHA"), q("Fecha"), 140, Tipo::Fecha},
        {q("NUMERO"), q("Número"), 120},
        {q("CONCEPTO"), q("Concepto"), 420},
        {q("DEBITO"), q("Débitos"), 180, Tipo::Dinero, Resumen::Suma},
        {q("CREDITO"), q("Créditos"), 180, Tipo::Dinero, Resumen::Suma},
        {q("SALDO"), q("Saldo"), 180, Tipo::Dinero, Resumen::Ultimo},
        {q("SALDOINICIAL"), q("Saldo inicial"), 180, Tipo::Dinero, Resumen::Primero, false},
    };
    // One grouping level on CODIGO, whose heading is the caption, the code and the CAJA value, as
    // in "Caja: 1 PRINCIPAL"; CAJA itself is not a printed column.
    def.grupos = {{q("CODIGO"), q("Caja: "), q("CAJA")}};
    def.detalle = detalle;
    def.puntos = 9;
    // The export list is independent of the printed columns: it adds CAJA and CODIGO and drops
    // CONCEPTO, SALDO and SALDOINICIAL.
    def.exportar = {q("FECHA"), q("NUMERO"), q("CAJA"), q("DEBITO"), q("CREDITO"), q("CODIGO")};
    return def;
}

// Fixed header values, timestamp included, so the page header can be compared literally.
const informes::Encabezado encabezado{q("COMPAÑIA DE PRUEBA S.A."), q("Movimiento de marzo"),
                                      q("ANA PEREZ"), QDateTime(QDate(2030, 4, 1), QTime(9, 30))};

// Joins only the text elements of a page with '|', in drawing order, so a test can check header,
// captions, rows and totals in sequence; boxes and images are skipped.
QString textos(const impresion::Pagina &pagina) {
    QStringList t;
    for (const auto &e : pagina.elementos)
        if (e.tipo == impresion::Elemento::Tipo::Texto)
            t << e.texto;
    return t.join(QLatin1Char('|'));
}

// Returns only standard output; if the program fails or runs past 30 seconds the text is whatever
// was read, and the pattern checks fail on it.
QString ejecutar(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Informe, GroupsBreakPagesAndCarrySubtotalsAndTotals) {
    // 63 detail rows plus headings and subtotals do not fit one page at this layout.
    const impresion::Documento doc = informes::paginar(definicion(true), encabezado, movimientos());
    ASSERT_GE(doc.paginas.size(), 2u);
    // Every page carries the header and its number.
    for (size_t i = 0; i < doc.paginas.size(); ++i) {
        const QString t = textos(doc.paginas[i]);
        SCOPED_TRACE(i);
        // Page numbers count from 1, hence i + 1.
        EXPECT_TRUE(t.startsWith(q("COMPAÑIA DE PRUEBA S.A.|2030/04/01 09:30|Movimiento de marzo|"
                                   "Página %1|Usuario: ANA PEREZ|Fecha|Número|Concepto|Débitos")
                                     .arg(i + 1)))
            << t.left(200).toStdString();
    }

    // The PDF part needs the external pdftotext; without it the test is skipped after the layout
    // checks above have run.
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    QTemporaryDir dir;
    const QString ruta = dir.filePath(q("informe.pdf"));
    ASSERT_TRUE(impresion::escribir_pdf(doc, ruta));
    // -layout keeps each row's amounts on one line so they can be matched with \s+ between them;
    // "-" sends the text to standard output.
    const QString texto = ejecutar(q("pdftotext"), {q("-layout"), ruta, q("-")});
    struct Caso {
        const char *que, *patron;
    };
    for (const Caso &c : std::initializer_list<Caso>{
             {"group heading", R"(Caja: 1 PRINCIPAL\n)"},
             // The opening balance only on the totals.
             {"a detail row", R"(2030/03/04\s+000003\s+MOVIMIENTO DE PRUEBA\s+1,000.50\s+250.25\s+)"
                              R"(12,751.25\n)"},
             // A zero credit is left blank.
             {"a row without credit", R"(2030/03/05\s+000004\s+MOVIMIENTO DE PRUEBA\s+1,000.50\s+)"
                                      R"(13,751.75\n)"},
             {"register 1 subtotal", R"(Total Caja: 1 PRINCIPAL\s+60,030.00\s+5,005.00\s+)"
                                     R"(65,025.00\s+10,000.00)"},
             {"register 2 subtotal",
              R"(Total Caja: 2 SUCURSAL NORTE\s+300.00\s+\.00\s+800.00\s+500.00)"},
             {"grand total", R"(Total general\s+60,330.00\s+5,005.00\s+65,825.00\s+10,500.00)"},
             {"second page", R"(Movimiento de marzo\s+Página 2)"},
         }) {
        // The grand total adds the groups, last balances included: 65,025.00 + 800.00 = 65,825.00,
        // and opening balances 10,000.00 + 500.00 = 10,500.00.
        EXPECT_TRUE(QRegularExpression(q(c.patron)).match(texto).hasMatch()) << c.que << "\n"
                                                                             << texto.toStdString();
    }
    // The subtotal of register 1 comes once, after its last row and before register 2.
    EXPECT_EQ(texto.count(q("Total Caja: 1 PRINCIPAL")), 1);
    // Row 000060 is the last of register 1, so its subtotal must follow it.
    EXPECT_LT(texto.indexOf(q("000060")), texto.indexOf(q("Total Caja: 1")));
    EXPECT_LT(texto.indexOf(q("Total Caja: 1")), texto.indexOf(q("Caja: 2 SUCURSAL NORTE")));
}

TEST(Informe, ConsolidatedPrintsOneLinePerGroup) {
    // With detalle false no movement rows are drawn, so the whole report fits one page.
    const impresion::Documento doc =
        informes::paginar(definicion(false), encabezado, movimientos());
    ASSERT_EQ(doc.paginas.size(), 1u);
    const QString t = textos(doc.paginas[0]);
    // 000003 is a detail row number and must not appear in the consolidated form.
    EXPECT_FALSE(t.contains(q("000003"))) << t.toStdString();
    EXPECT_TRUE(t.contains(q("|Caja: 1 PRINCIPAL|60,030.00|5,005.00|65,025.00|10,000.00|")))
        << t.toStdString();
    // A zero sum prints as .00 on a group line, unlike a zero credit on a detail row, which is
    // blank.
    EXPECT_TRUE(t.contains(q("|Caja: 2 SUCURSAL NORTE|300.00|.00|800.00|500.00|")))
        << t.toStdString();
    // The grand total is the last text on the page.
    EXPECT_TRUE(t.endsWith(q("|Total general|60,330.00|5,005.00|65,825.00|10,500.00")))
        << t.toStdString();
}

TEST(Informe, PagesCloseWhileRowsStillArrive) {
    const informes::Datos d = movimientos();
    // The paginator is fed rows one at a time, as a query would deliver them.
    informes::Paginador p(definicion(true), encabezado, d.campos);
    int primera_cerrada = -1;
    for (size_t i = 0; i < d.filas.size(); ++i) {
        p.agregar(d.filas[i]);
        // Records the index of the first row after which a page is already closed.
        if (primera_cerrada < 0 && p.paginas_cerradas() > 0)
            primera_cerrada = int(i);
    }
    // Both bounds show pages close during the feed: not before the first row and not only at the
    // last.
    EXPECT_GT(primera_cerrada, 0);
    EXPECT_LT(primera_cerrada, int(d.filas.size()) - 1);
    const int antes = p.paginas_cerradas();
    // terminar closes the last page; afterwards every page of the document counts as closed.
    p.terminar();
    EXPECT_EQ(p.paginas_cerradas(), int(p.documento().paginas.size()));
    EXPECT_GT(p.paginas_cerradas(), antes);
    // 60 rows of register 1 plus 3 of register 2.
    EXPECT_EQ(p.filas(), 63);
}

TEST(Informe, EmptyReportStillHasItsHeaderAndZeroTotal) {
    informes::Datos vacio;
    // Only the field names are taken, with no rows.
    vacio.campos = movimientos().campos;
    const impresion::Documento doc = informes::paginar(definicion(true), encabezado, vacio);
    ASSERT_EQ(doc.paginas.size(), 1u);
    // With no rows the grand total caption is still drawn, with no amount texts after it.
    EXPECT_TRUE(textos(doc.paginas[0]).endsWith(q("|Total general")))
        << textos(doc.paginas[0]).toStdString();
}

TEST(Informe, ExportTakesTheExportColumnsWithExactNumbers) {
    const informes::Datos d = movimientos();
    // The export table is built from the data and the export list, not from the paginated
    // document.
    const ExportTable t = informes::tabla_exportacion(definicion(true), d);
    ASSERT_EQ(t.columns.size(), 6u);
    EXPECT_EQ(t.columns[2].caption, q("CAJA"));
    // Indexes follow def.exportar: 2 is CAJA, 5 is CODIGO.
    EXPECT_EQ(t.columns[5].decimals, 0); // CODIGO, a whole number
    ASSERT_EQ(t.rows.size(), 63u);
    // rows[2] is the third movement (i = 3); column 4 is CREDITO, holding the exact amount as well
    // as its text.
    EXPECT_EQ(t.rows[2][0].text, q("2030/03/04"));
    EXPECT_EQ(t.rows[2][4].number, money("250.25"));
    EXPECT_EQ(t.rows[2][4].text, q("250.25"));

    const QString csv = QString::fromUtf8(exportadores::toCsv(t));
    EXPECT_TRUE(csv.contains(q("FECHA,NUMERO,CAJA,DEBITO,CREDITO,CODIGO\r\n")));
    // CSV numbers have no thousands separator, lines end in CRLF and captions are the field names.
    EXPECT_TRUE(csv.contains(q("2030/03/04,000003,PRINCIPAL,1000.50,250.25,1\r\n")))
        << csv.toStdString();

    // The workbook is read back with the external unzip; without it the spreadsheet part is
    // skipped.
    if (QStandardPaths::findExecutable(q("unzip")).isEmpty())
        GTEST_SKIP() << "unzip";
    QTemporaryDir dir;
    const QString ruta = dir.filePath(q("informe.xlsx"));
    ASSERT_TRUE(impresion::escribir_archivo(ruta, exportadores::toXlsx(t)));
    // -p writes one member of the archive to standard output; texts go to the shared strings part,
    // numbers stay in the sheet cells.
    const QString hoja = ejecutar(q("unzip"), {q("-p"), ruta, q("xl/worksheets/sheet1.xml")});
    const QString cadenas = ejecutar(q("unzip"), {q("-p"), ruta, q("xl/sharedStrings.xml")});
    EXPECT_TRUE(cadenas.contains(q("SUCURSAL NORTE")));
    EXPECT_TRUE(cadenas.contains(q("CREDITO")));
    // Row 4 (the third movement): its credit is the number 250.25 in column E.
    EXPECT_TRUE(QRegularExpression(q(R"(<c r="E4"[^>]*><v>250.25</v>)")).match(hoja).hasMatch())
        << hoja.left(2000).toStdString();
    // The captions and the 63 rows, no more.
    EXPECT_TRUE(hoja.contains(q("<c r=\"A64\"")));
    // Row 1 holds captions and rows 2 to 64 the 63 movements, so a cell in A65 would mean an extra
    // row.
    EXPECT_FALSE(hoja.contains(q("<c r=\"A65\"")));
}

} // namespace
