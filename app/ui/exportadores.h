#pragma once

#include "db/currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a grid exports: its captions and the selected rows, each cell as the grid shows it and,
// for numbers, the exact value as well.
struct ExportColumn {
    QString caption;
    int width = 0;    // pixels on screen; 0 for a default width
    int decimals = 2; // of the numbers of the column
};

struct ExportCell {
    ExportCell(const QString &text = {}) : text(text) {}
    ExportCell(const QString &text, Currency number) : text(text), number(number) {}
    ExportCell(const char *text) : text(QString::fromUtf8(text)) {}
    QString text;
    std::optional<Currency> number;
};

struct ExportTable {
    std::vector<ExportColumn> columns;
    std::vector<std::vector<ExportCell>> rows;
};

// The formats of "Guardar selección", in the order the save dialog offers them.
enum class ExportFormat { Text, Csv, Html, Rtf, Spreadsheet };

namespace exportadores {

// "txt", "csv", "htm", "rtf", "xlsx".
QString extension(ExportFormat format);
// The name with "." and the extension appended unless its last letters, compared in upper case,
// already are the extension ("informe.CSV" stays, "informe" becomes "informe.csv").
QString withExtension(const QString &name, ExportFormat format);

// Cells separated by tabs, rows by line breaks; tabs and line breaks inside a cell become
// spaces. The clipboard text of "Copiar" (without captions).
QString tabSeparated(const ExportTable &table, bool withCaptions);

// Each writer gives the whole file. Text and CSV are UTF-8 with a byte order mark (so that
// spreadsheets and editors on Windows read accented letters right) and CR LF line ends.
QByteArray toText(const ExportTable &table);
// Comma-separated; a cell with a comma, a quote or a line break is quoted, quotes doubled.
// Numbers are written plain ("1234.56"), so programs that read the file take them as numbers.
QByteArray toCsv(const ExportTable &table);
// ASCII only: markup characters escaped, other letters as character references.
QByteArray toHtml(const ExportTable &table);
// ASCII only: Latin-1 letters as \'xx escapes (code page 1252), others as \uN.
QByteArray toRtf(const ExportTable &table);
// An Office Open XML workbook (the format of .xlsx) with one sheet: captions in bold, numbers
// as number cells with their decimals. Empty on failure.
QByteArray toXlsx(const ExportTable &table);

QByteArray write(ExportFormat format, const ExportTable &table);

} // namespace exportadores
