/*
 * Checks the export writers against one fixture row holding characters each format must escape.
 * Text and CSV are written with a byte-order mark and CRLF lines, HTML with entities, RTF with
 * code-page escapes, and an xlsx workbook is read back through a small zip reader built on zlib.
 * The file also checks how a file name gets its extension. Last, it checks how GridPrint splits a
 * long table into pages that repeat the captions and keep every text inside the page.
 */
#include "exportadores.h"
#include "gridprint.h"
#include "support/texto.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

// Copies up to the first NUL byte, so the literals passed here must not contain a zero byte.
QByteArray b(const char *s) {
    return QByteArray(s);
}

// A row with every character the writers must escape, an accented name and an amount.
ExportTable fixture() {
    ExportTable t;
    // Nota has width 0, which is taken as a default of 100, as the grid width of 300 in the print
    // test shows.
    t.columns = {{q("Nombre"), 120, 2}, {q("Nota"), 0, 2}, {q("Monto"), 80, 2}};
    // The amount cell holds both its shown text and its Currency value, and each writer uses one
    // or the other.
    t.rows.push_back({ExportCell(q("Ñandú")), ExportCell(q("uno, \"dos\"\ntres € {a}\\b <c>&")),
                      ExportCell(q("1,234.56"), *Currency::parse(q("1234.56")))});
    return t;
}

TEST(Exportadores, TextAndCsv) {
    const QByteArray bom = b("\xEF\xBB\xBF");
    // Plain text keeps the shown amount, turns the note's line break into a space and quotes
    // nothing.
    EXPECT_EQ(exportadores::toText(fixture()),
              bom + q("Nombre\tNota\tMonto\r\n"
                      "Ñandú\tuno, \"dos\" tres € {a}\\b <c>&\t1,234.56\r\n")
                        .toUtf8());
    // CSV quotes the note because it contains a comma, quotes and a line break. It doubles the
    // inner quotes, keeps the line break inside the quotes and writes the amount as the plain
    // number 1234.56.
    EXPECT_EQ(exportadores::toCsv(fixture()),
              bom + q("Nombre,Nota,Monto\r\n"
                      "Ñandú,\"uno, \"\"dos\"\"\ntres € {a}\\b <c>&\",1234.56\r\n")
                        .toUtf8());
    // The clipboard text of "Copiar": rows only.
    EXPECT_EQ(exportadores::tabSeparated(fixture(), false),
              q("Ñandú\tuno, \"dos\" tres € {a}\\b <c>&\t1,234.56"));
}

TEST(Exportadores, HtmlAndRtf) {
    // HTML writes each non-ASCII character here as a numeric reference and escapes quote,
    // less-than, greater-than and ampersand. It also turns the line break into a br tag and
    // right-aligns the amount.
    EXPECT_EQ(exportadores::toHtml(fixture()),
              b("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n"
                "<table border=\"1\" cellspacing=\"0\">\n"
                "<tr><th>Nombre</th><th>Nota</th><th>Monto</th></tr>\n"
                "<tr><td>&#209;and&#250;</td>"
                "<td>uno, &quot;dos&quot;<br>tres &#8364; {a}\\b &lt;c&gt;&amp;</td>"
                "<td align=\"right\">1,234.56</td></tr>\n"
                "</table>\n</body>\n</html>\n"));
    // Each row repeats its row definition with cumulative right edges, and 1800, 3300 and 4500
    // equal 15 times 120, 220 and 300. Ñ and ú become code-page hex escapes and € a Unicode escape
    // with ? as fallback. Braces and the backslash are escaped, the line break becomes a line
    // control word, and the amount is right-aligned.
    EXPECT_EQ(exportadores::toRtf(fixture()),
              b("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18\n"
                "\\trowd\\trgaph70\\cellx1800\\cellx3300\\cellx4500\n"
                "\\pard\\intbl\\b Nombre\\b0\\cell\n"
                "\\pard\\intbl\\b Nota\\b0\\cell\n"
                "\\pard\\intbl\\b Monto\\b0\\cell\n"
                "\\row\n"
                "\\trowd\\trgaph70\\cellx1800\\cellx3300\\cellx4500\n"
                "\\pard\\intbl\\ql \\'d1and\\'fa\\cell\n"
                "\\pard\\intbl\\ql uno, \"dos\"\\line tres \\u8364? \\{a\\}\\\\b <c>&\\cell\n"
                "\\pard\\intbl\\qr 1,234.56\\cell\n"
                "\\row\n"
                "\\pard\n}\n"));
}

// The uncompressed content of one member of a zip archive, read through its central directory;
// empty when absent.
QByteArray unzip(const QByteArray &zip, const QString &member) {
    // Zip stores its fields little-endian; these read 16- and 32-bit values at a byte offset.
    auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // The end-of-directory record sits at the end of the archive, so its last occurrence is taken.
    const qsizetype end = zip.lastIndexOf(b("PK\x05\x06"));
    if (end < 0)
        return {};
    // The end record gives where the central directory starts and how many entries it holds. The
    // loop also stops at the first entry lacking the directory signature.
    qsizetype at = u32(end + 16);
    for (int i = 0; i < u16(end + 10) && zip.mid(at, 4) == b("PK\x01\x02"); ++i) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLength = u16(at + 28);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype local = u32(at + 42);
        // Each directory entry is 46 fixed bytes followed by name, extra field and comment, so
        // this steps to the next entry before the name is compared.
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
        if (name != member)
            continue;
        // The data follows the local header: 30 fixed bytes plus that header's own name and extra
        // lengths, which need not match the directory's.
        const QByteArray data = zip.mid(local + 30 + u16(local + 26) + u16(local + 28), packed);
        // Method 0 means stored, so the bytes are returned as they are; anything else is inflated.
        if (method == 0)
            return data;
        // The output is sized to the directory's uncompressed size, so a single inflate call with
        // Z_FINISH must end the stream.
        QByteArray out(qsizetype(size), '\0');
        z_stream z;
        std::memset(&z, 0, sizeof z);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        // Negative window bits select raw deflate, since zip members carry no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return {};
        const int result = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        // Any result other than Z_STREAM_END, such as data longer than the declared size, gives an
        // empty array.
        return result == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

TEST(Exportadores, SpreadsheetHoldsTheAmountAsANumber) {
    const QByteArray book = exportadores::toXlsx(fixture());
    // An xlsx workbook is a zip archive, so it begins with a local file header.
    ASSERT_TRUE(book.startsWith(b("PK\x03\x04")));
    const QString sheet = QString::fromUtf8(unzip(book, q("xl/worksheets/sheet1.xml")));
    const QString strings = QString::fromUtf8(unzip(book, q("xl/sharedStrings.xml")));
    ASSERT_FALSE(sheet.isEmpty());
    // C2 is a number cell (no t="s" of a text cell) holding the exact amount.
    const QRegularExpression amount(q("<c r=\"C2\"( s=\"\\d+\")?><v>1234.56</v></c>"));
    EXPECT_TRUE(amount.match(sheet).hasMatch()) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(q("<c r=\"A2\" t=\"s\">")));
    EXPECT_TRUE(strings.contains(q("<t>Ñandú</t>")));
    EXPECT_TRUE(strings.contains(q("<t>Monto</t>")));
}

TEST(Exportadores, ExtensionAppendedUnlessTheNameEndsWithIt) {
    struct Case {
        const char *name;
        ExportFormat format;
        const char *saved;
    };
    // The match ignores case. A name ending in another format's extension still gets its own
    // extension, and Html uses .htm, so .html does not count.
    const Case cases[] = {
        {"informe.CSV", ExportFormat::Csv, "informe.CSV"},
        {"informe", ExportFormat::Csv, "informe.csv"},
        {"informe.txt", ExportFormat::Text, "informe.txt"},
        {"informe.csv", ExportFormat::Text, "informe.csv.txt"},
        {"informe.html", ExportFormat::Html, "informe.html.htm"},
        {"informe.Rtf", ExportFormat::Rtf, "informe.Rtf"},
        {"informe", ExportFormat::Spreadsheet, "informe.xlsx"},
        {"informe.XLSX", ExportFormat::Spreadsheet, "informe.XLSX"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exportadores::withExtension(q(c.name), c.format), q(c.saved)) << c.name;
}

TEST(GridPrintLayout, TitleAboveDateBelowCaptionsOnEveryPage) {
    ExportTable table = fixture();
    // The original row plus 80 copies make 81 rows, enough for at least two pages.
    for (int i = 0; i < 80; ++i)
        table.rows.push_back(table.rows.front());
    const GridPrint print(table, q("Listado de cajas"), q("Impreso: %[Today]"));
    EXPECT_EQ(GridPrint::expand(q("Impreso: %[Today]"), QDate(2024, 3, 5)),
              q("Impreso: 2024/03/05"));
    EXPECT_EQ(print.gridWidth(), 300); // 120 + the default 100 + 80: the page width
    // With a ratio of 1.4, each page is 300 wide and 420 high, the bounds every text is checked
    // against below.
    const auto pages = print.layout(1.4, QDate(2024, 3, 5));
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages.front().texts.front().text, q("Listado de cajas"));
    EXPECT_EQ(pages.back().texts.back().text, q("Impreso: 2024/03/05"));
    int rows = 0;
    // Each page must carry the Monto caption exactly once, and the pages together must hold all 81
    // Ñandú rows.
    for (const auto &page : pages) {
        EXPECT_EQ(std::count_if(page.texts.begin(), page.texts.end(),
                                [](const GridPrint::Text &t) { return t.text == q("Monto"); }),
                  1);
        for (const auto &t : page.texts) {
            EXPECT_LE(t.rect.right(), print.gridWidth());
            EXPECT_LE(t.rect.bottom(), print.gridWidth() * 1.4);
            rows += t.text == q("Ñandú");
        }
    }
    EXPECT_EQ(rows, 81);
}

} // namespace
