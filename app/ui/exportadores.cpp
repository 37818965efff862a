/*
 * Turns an ExportTable into the bytes of a file in one of five formats, or into clipboard text.
 * write dispatches by format to toText, toCsv, toHtml, toRtf or toXlsx. Each writer emits the
 * captions and then each row, reading cells through cellAt, so a short row gives empty cells and
 * cells beyond the columns are skipped. flattened, csvField, html and rtf do each format's
 * escaping, while widthOf and decimalsOf supply the defaults and limits for widths and decimals.
 * toXlsx goes through a temporary file because the workbook library writes to a file.
 */
#include "exportadores.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace exportadores {

namespace {

const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr int DefaultWidth = 100; // pixels

int widthOf(const ExportColumn &column) {
    // A width of zero or less falls back to 100 pixels.
    return column.width > 0 ? column.width : DefaultWidth;
}

int decimalsOf(const ExportColumn &column) {
    // Decimals outside 0 to 4 are pulled in: 6 gives 4 and -1 gives 0.
    return std::clamp(column.decimals, 0, 4);
}

QString flattened(QString text) {
    // CR LF is replaced first so it becomes one space rather than two; single tabs, CRs and LFs
    // are then replaced one by one.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
        text.replace(c, QLatin1Char(' '));
    return text;
}

QString csvField(const QString &text) {
    static const QString special = QStringLiteral(",\"\r\n");
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    // A text holding a comma, quote, CR or LF is quoted with its quotes doubled, so say "hi"
    // becomes "say ""hi"""; any other text is returned unchanged.
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString html(const QString &text) {
    QString out;
    const QList<uint> codePoints =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUcs4();
    for (const uint c : codePoints) {
        switch (c) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\n':
        case '\r':
            out += QLatin1String("<br>");
            break;
        default:
            // Everything from 0x80 up becomes a decimal reference, so é (U+00E9) gives &#233;.
            if (c < 0x80)
                out += QChar(char16_t(c));
            else
                out += QStringLiteral("&#%1;").arg(c);
        }
    }
    return out;
}

QByteArray rtf(const QString &text) {
    QByteArray out;
    // CR LF is folded to LF first so it yields one \line.
    const QString normalized = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QChar ch : normalized) {
        const char16_t c = ch.unicode();
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '{':
            out += "\\{";
            break;
        case '}':
            out += "\\}";
            break;
        case '\n':
        case '\r':
            out += "\\line ";
            break;
        case '\t':
            out += "\\tab ";
            break;
        default:
            if (c < 0x80)
                out += char(c);
            else if (c >= 0xA0 && c <= 0xFF) // the same letters in Latin-1 and code page 1252
                out += "\\'" + QByteArray::number(c, 16).rightJustified(2, '0');
            else // surrogate pairs go as two \u codes, as RTF readers expect
                out += "\\u" + QByteArray::number(int(int16_t(c))) + '?';
        }
    }
    return out;
}

// A row shorter than the columns yields empty cells through this static instance, which lives for
// the whole program, so the reference stays valid.
const ExportCell &cellAt(const std::vector<ExportCell> &row, size_t column) {
    static const ExportCell empty;
    return column < row.size() ? row[column] : empty;
}

} // namespace

QString extension(ExportFormat format) {
    switch (format) {
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Html:
        return QStringLiteral("htm");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::Spreadsheet:
        return QStringLiteral("xlsx");
    }
    // For a value outside the enum the extension is empty, which matches the end of any name, so
    // withExtension then leaves the name unchanged.
    return {};
}

QString withExtension(const QString &name, ExportFormat format) {
    const QString ext = extension(format);
    if (name.right(ext.size()).toUpper() == ext.toUpper())
        return name;
    return name + QLatin1Char('.') + ext;
}

QString tabSeparated(const ExportTable &table, bool withCaptions) {
    QStringList lines;
    if (withCaptions) {
        QStringList captions;
        for (const ExportColumn &c : table.columns)
            captions << flattened(c.caption);
        lines << captions.join(QLatin1Char('\t'));
    }
    for (const auto &row : table.rows) {
        QStringList cells;
        for (size_t c = 0; c < table.columns.size(); ++c)
            cells << flattened(cellAt(row, c).text);
        lines << cells.join(QLatin1Char('\t'));
    }
    // Lines are joined by CR LF with none after the last; with captions off and no rows the result
    // is empty.
    return lines.join(QLatin1String("\r\n"));
}

QByteArray toText(const ExportTable &table) {
    // tabSeparated leaves no break after its last line, so one CR LF is added here to end the
    // file.
    return Bom + tabSeparated(table, true).toUtf8() + "\r\n";
}

QByteArray toCsv(const ExportTable &table) {
    QString out;
    QStringList fields;
    for (const ExportColumn &c : table.columns)
        fields << csvField(c.caption);
    // The caption line is always written, even for a table with no rows.
    out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const auto &row : table.rows) {
        fields.clear();
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const ExportCell &cell = cellAt(row, c);
            // Numbers are written from the exact value with the column's clamped decimals, not
            // from the shown text, so a picture such as #,###.00 never makes the field need
            // quoting.
            fields << (cell.number ? cell.number->toPlainString(decimalsOf(table.columns[c]))
                                   : csvField(cell.text));
        }
        out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return Bom + out.toUtf8();
}

QByteArray toHtml(const ExportTable &table) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                 "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\">\n<tr>");
    for (const ExportColumn &c : table.columns)
        out += QStringLiteral("<th>%1</th>").arg(html(c.caption));
    out += QLatin1String("</tr>\n");
    for (const auto &row : table.rows) {
        out += QLatin1String("<tr>");
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const ExportCell &cell = cellAt(row, c);
            // Number cells are right-aligned but show the grid's text, not the exact value.
            out += QLatin1String(cell.number ? "<td align=\"right\">" : "<td>") + html(cell.text) +
                   QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    return out.toLatin1(); // nothing above 0x7F is left
}

QByteArray toRtf(const ExportTable &table) {
    // One table row definition serves the captions and every row: widths in twips.
    QByteArray rowStart = "\\trowd\\trgaph70";
    // \cellx takes each cell's right edge in twips, so the widths are summed at 15 twips a pixel:
    // columns of 0 and 120 pixels give \cellx1500 then \cellx3300.
    int right = 0;
    for (const ExportColumn &c : table.columns) {
        right += widthOf(c) * 15;
        rowStart += "\\cellx" + QByteArray::number(right);
    }
    rowStart += '\n';
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "\\f0\\fs18\n";
    out += rowStart;
    for (const ExportColumn &c : table.columns)
        out += "\\pard\\intbl\\b " + rtf(c.caption) + "\\b0\\cell\n";
    out += "\\row\n";
    for (const auto &row : table.rows) {
        out += rowStart;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const ExportCell &cell = cellAt(row, c);
            // Numbers are right-aligned and text left-aligned; both show the cell's text.
            out += QByteArray(cell.number ? "\\pard\\intbl\\qr " : "\\pard\\intbl\\ql ") +
                   rtf(cell.text) + "\\cell\n";
        }
        out += "\\row\n";
    }
    out += "\\pard\n}\n";
    return out;
}

QByteArray toXlsx(const ExportTable &table) {
    // libxlsxwriter writes to a file: the workbook is built in a private folder and read back.
    QTemporaryDir dir;
    // The folder and the file in it are removed when dir goes out of scope, after the bytes have
    // been read.
    if (!dir.isValid())
        return {};
    // encodeName gives the path in the file system's encoding for the C library, and decodeName
    // below turns it back for QFile.
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("libro.xlsx")));
    lxw_workbook *book = workbook_new(path.constData());
    if (!book)
        return {};
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Hoja1");
    // One bold format serves every caption cell, and one number format is made per column, indexed
    // by column, so that each column keeps its own decimals.
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    std::vector<lxw_format *> numberFormats;
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const ExportColumn &column = table.columns[c];
        const int decimals = decimalsOf(column);
        lxw_format *f = workbook_add_format(book);
        // Two decimals give the picture #,##0.00 and none gives #,##0; the width below turns
        // pixels into Excel units, so 140 pixels become 20.
        const QByteArray picture =
            decimals > 0 ? "#,##0." + QByteArray(decimals, '0') : QByteArray("#,##0");
        format_set_num_format(f, picture.constData());
        numberFormats.push_back(f);
        // Excel's column width unit is about seven pixels of the default font.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widthOf(column) / 7.0, nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), column.caption.toUtf8().constData(), bold);
    }
    lxw_row_t r = 1;
    for (const auto &row : table.rows) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const ExportCell &cell = cellAt(row, c);
            // Numbers go in as doubles with their column's format, and an empty text leaves its
            // cell unwritten; data starts at row 1, under the captions.
            if (cell.number)
                worksheet_write_number(sheet, r, lxw_col_t(c), cell.number->toDouble(),
                                       numberFormats[c]);
            else if (!cell.text.isEmpty())
                worksheet_write_string(sheet, r, lxw_col_t(c), cell.text.toUtf8().constData(),
                                       nullptr);
        }
        ++r;
    }
    // Closing writes the file and frees the workbook; if it fails the result is empty, as it is
    // when the folder or the workbook cannot be made.
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray write(ExportFormat format, const ExportTable &table) {
    switch (format) {
    case ExportFormat::Text:
        return toText(table);
    case ExportFormat::Csv:
        return toCsv(table);
    case ExportFormat::Html:
        return toHtml(table);
    case ExportFormat::Rtf:
        return toRtf(table);
    case ExportFormat::Spreadsheet:
        return toXlsx(table);
    }
    // Empty for a value outside the enum.
    return {};
}

} // namespace exportadores
