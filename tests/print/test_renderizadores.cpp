/*
 * Builds a fixed two-page document in memory, sends it through enviar to a file in each output
 * format, and reads each file back with a reader independent of the writer: pdftotext for PDF and
 * printer output, plain splitting for text, QXmlStreamReader for HTML, a brace counter for RTF and
 * leer_ndr for the saved recording. Each check turns the document's page units, 1500 across and
 * 2000 down on letter paper, into that format's positions. Two further tests cover an unwritable
 * path and the selection of a page range.
 */
#include "print/renderizadores.h"
#include "print/trabajo.h"
#include "support/texto.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

// Text element in Arial 10 pt; with derecha set, x is where the text ends instead of where it
// starts.
Elemento texto(const char *t, double x, double y, bool derecha = false) {
    Elemento e;
    e.texto = q(t);
    e.fuente = q("Arial");
    e.puntos = 10;
    e.x = x;
    e.y = y;
    e.derecha = derecha;
    return e;
}

// Two letter pages: a title, a right-aligned amount at the page's right edge, a box and a logo.
Documento documento() {
    Documento d;
    // The title is compared after the NDR round trip.
    d.titulo = q("Recibo de caja No. CE01 000123");
    d.paginas.resize(2);
    auto &p = d.paginas[0].elementos;
    p.push_back(texto("RECIBO DE CAJA", 750, 1000));
    // Right-aligned at x = 1500, the page's right edge, so it ends at column 85 in text and at
    // right:0 in HTML.
    p.push_back(texto("1,234.50", 1500, 1200, true));
    // At the top-left corner, with an accented letter and braces that RTF must escape.
    p.push_back(texto("Dirección: Calle 5 {#3}", 0, 12));
    Elemento cuadro;
    cuadro.tipo = Elemento::Tipo::Cuadro;
    cuadro.x = 150;
    cuadro.y = 1400;
    cuadro.ancho = 300;
    cuadro.alto = 120;
    p.push_back(cuadro);
    Elemento logo;
    logo.tipo = Elemento::Tipo::Imagen;
    // A 20 × 10 image drawn into a 40 × 36 box; the NDR check expects the 20 × 10 pixel size back.
    logo.imagen = QImage(20, 10, QImage::Format_RGB32);
    logo.imagen.fill(Qt::darkGreen);
    logo.x = 90;
    logo.y = 80;
    logo.ancho = 40;
    logo.alto = 36;
    p.push_back(logo);
    // Page 2 holds one text, used to check page separation and page selection.
    d.paginas[1].elementos.push_back(texto("SEGUNDA PAGINA", 100, 100));
    return d;
}

QString leer(const QString &ruta) {
    QFile f(ruta);
    // An unreadable file gives an empty string, so the callers' checks fail instead of crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The pages of a PDF as pdftotext reads them.
QStringList texto_pdf(const QString &ruta) {
    QProcess p;
    p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
    if (!p.waitForFinished() || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so the list can hold a trailing empty entry;
    // callers therefore check for at least two.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
}

class Renderizadores : public ::testing::Test {
protected:
    // Writes documento() in the given format into the temporary directory and returns the path;
    // the failure is only an EXPECT, so the path comes back either way and later reads see a
    // missing file.
    QString archivo(Trabajo::Formato formato, const char *nombre) {
        Trabajo t;
        t.destino = Trabajo::Destino::Archivo;
        t.formato = formato;
        t.archivo = dir.filePath(q(nombre));
        QString error;
        EXPECT_TRUE(enviar(documento(), t, &error)) << error.toStdString();
        return t.archivo;
    }
    // Removed with its files when each test ends.
    QTemporaryDir dir;
};

TEST_F(Renderizadores, PdfSeLeeConPdftotext) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QStringList paginas = texto_pdf(archivo(Trabajo::Formato::Pdf, "recibo.pdf"));
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(q("RECIBO DE CAJA")));
    EXPECT_TRUE(paginas[0].contains(q("1,234.50")));
    EXPECT_TRUE(paginas[0].contains(q("Dirección")));
    EXPECT_TRUE(paginas[1].contains(q("SEGUNDA PAGINA")));
}

// 10 characters and 6 lines an inch: (750, 1000) on letter paper is 4.25 in across and 5.5 in
// down, column 43 of line 33; the amount ends at the right edge, column 85.
TEST_F(Renderizadores, TextoEnRejillaDeDiezPorSeis) {
    const QStringList paginas =
        leer(archivo(Trabajo::Formato::Txt, "recibo.txt")).split(QLatin1Char('\f'));
    // The text writer puts a form feed only between pages, giving exactly two parts.
    ASSERT_EQ(paginas.size(), 2);
    const QStringList lineas = paginas[0].split(QLatin1Char('\n'));
    ASSERT_GE(lineas.size(), 40);
    EXPECT_EQ(lineas[32].indexOf(q("RECIBO DE CAJA")), 43);
    // y = 1200 is 6.6 in down, 39.6 lines at six an inch, so lineas[39].
    EXPECT_TRUE(lineas[39].endsWith(q("1,234.50"))) << lineas[39].toStdString();
    // 8.5 in × 10 characters = 85; ending at the right edge makes the line exactly that long.
    EXPECT_EQ(lineas[39].size(), 85);
    EXPECT_TRUE(lineas[0].startsWith(q("Dirección")));
    // The box: 150..450 across (columns 9 to 26), 1400..1520 down (lines 46 to 50).
    EXPECT_EQ(lineas[46].mid(9, 18), QString(18, QLatin1Char('-')));
    // 18 dashes span columns 9 to 26 inclusive on the top and bottom lines; the sides sit on the
    // lines between.
    EXPECT_EQ(lineas[50].mid(9, 18), QString(18, QLatin1Char('-')));
    EXPECT_EQ(lineas[47].at(9), QLatin1Char('|'));
    EXPECT_EQ(lineas[49].at(26), QLatin1Char('|'));
    EXPECT_TRUE(paginas[1].contains(q("SEGUNDA PAGINA")));
}

TEST_F(Renderizadores, HtmlEsXmlBienFormadoConLosTextosEnSuSitio) {
    QXmlStreamReader xml(leer(archivo(Trabajo::Formato::Html, "recibo.html")));
    QStringList textos, estilos;
    int paginas = 0, imagenes = 0, cuadros = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Page containers are recognised by class first, so they are not taken for text divs.
        const QString clase = xml.attributes().value(q("class")).toString();
        if (clase == q("pagina"))
            ++paginas;
        else if (xml.name() == q("img"))
            ++imagenes;
        else if (xml.name() == q("rect"))
            ++cuadros;
        else if (xml.name() == q("div")) {
            estilos << xml.attributes().value(q("style")).toString();
            // readElementText takes the div's text; a child element inside would set the reader's
            // error, caught by the check below.
            textos << xml.readElementText();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(imagenes, 1);
    EXPECT_EQ(cuadros, 1);
    const qsizetype i = textos.indexOf(q("RECIBO DE CAJA"));
    ASSERT_NE(i, -1);
    // 750 / 1500 × 8.5 in = 4.25 in from the left, written with four decimals.
    EXPECT_TRUE(estilos[i].startsWith(q("left:4.2500in"))) << estilos[i].toStdString();
    const qsizetype m = textos.indexOf(q("1,234.50"));
    ASSERT_NE(m, -1);
    // A right-aligned text is placed by its distance from the right edge: 8.5 − 1500 / 1500 × 8.5
    // = 0 in.
    EXPECT_TRUE(estilos[m].startsWith(q("right:0.0000in"))) << estilos[m].toStdString();
}

TEST_F(Renderizadores, RtfConLlavesEquilibradasYTextoEscapado) {
    const QByteArray rtf = leer(archivo(Trabajo::Formato::Rtf, "recibo.rtf")).toLatin1();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    int nivel = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        // A backslash escapes the next character, so \{ and \} are skipped and only structural
        // braces count; the level may never go below zero and must end at zero.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        nivel += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(nivel, 0);
    }
    EXPECT_EQ(nivel, 0);
    // 243 is the Unicode code of ó, followed by the ? fallback; the braces of {#3} come out
    // escaped.
    EXPECT_TRUE(rtf.contains("Direcci\\u243?n: Calle 5 \\{#3\\}"));
    // Letter paper in twips: 8.5 × 1440 = 12240 and 11 × 1440 = 15840.
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840"));
    // One page break between the two pages.
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    EXPECT_TRUE(rtf.contains("\\dprect"));
    EXPECT_TRUE(rtf.contains("\\pngblip"));
}

TEST_F(Renderizadores, NdrDevuelveLaMismaGrabacion) {
    QFile f(archivo(Trabajo::Formato::Ndr, "recibo.ndr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads back the bytes the Ndr format wrote; an empty optional means the data was not
    // accepted.
    const std::optional<Documento> leido = leer_ndr(f.readAll());
    ASSERT_TRUE(leido);
    const Documento original = documento();
    EXPECT_EQ(leido->titulo, original.titulo);
    EXPECT_EQ(leido->papel, original.papel);
    ASSERT_EQ(leido->paginas.size(), 2u);
    const auto &a = original.paginas[0].elementos;
    const auto &b = leido->paginas[0].elementos;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].tipo, b[i].tipo);
        EXPECT_EQ(a[i].texto, b[i].texto);
        EXPECT_DOUBLE_EQ(a[i].x, b[i].x);
        EXPECT_DOUBLE_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].derecha, b[i].derecha);
        // Images are compared by pixel size only.
        EXPECT_EQ(a[i].imagen.size(), b[i].imagen.size());
    }
    // A JSON object whose formato field names another format is rejected.
    EXPECT_FALSE(leer_ndr("{\"formato\":\"otro\"}"));
}

// ".prn" keeps what the printer's queue receives: on CUPS, a PDF of the pages.
TEST_F(Renderizadores, PrnEsLaSalidaDeLaImpresora) {
    const QString prn = archivo(Trabajo::Formato::Prn, "recibo.prn");
    QFile f(prn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The printer's output starts with the PDF signature.
    EXPECT_TRUE(f.read(4) == "%PDF");
    // Without pdftotext only the signature is checked.
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        return;
    const QStringList paginas = texto_pdf(prn);
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(paginas[1].contains(q("SEGUNDA PAGINA")));
}

TEST_F(Renderizadores, ArchivoQueNoSePuedeEscribirEsUnError) {
    Trabajo t;
    t.destino = Trabajo::Destino::Archivo;
    t.formato = Trabajo::Formato::Txt;
    // The parent directories do not exist and are not created, so the write fails.
    t.archivo = dir.filePath(q("no/existe/recibo.txt"));
    QString error;
    EXPECT_FALSE(enviar(documento(), t, &error));
    // The message names the full path.
    EXPECT_EQ(error, q("No se pudo escribir el archivo ") + t.archivo + q("."));
}

TEST_F(Renderizadores, PaginasPedidas) {
    Trabajo t;
    // desde and hasta count pages from 1 and include both ends: 2..2 keeps only the second page.
    t.desde = 2;
    t.hasta = 2;
    const Documento d = paginas_pedidas(documento(), t);
    ASSERT_EQ(d.paginas.size(), 1u);
    EXPECT_EQ(d.paginas[0].elementos[0].texto, q("SEGUNDA PAGINA"));
}

} // namespace
