/*
 * Lays a grid out on pages and paints them. layout works in screen-grid units: a page is
 * gridWidth() wide and as tall as the sheet's height-to-width ratio allows, rows are RowHeight
 * apart, and the caption row starts every page. print scales the painter so that this width fills
 * the device width, then draws each page's lines in a thin grey pen and its texts, elided to their
 * cells, in black.
 */
#include "gridprint.h"

#include "db/dates.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr qreal RowHeight = 18;
constexpr qreal TextSize = 11;
constexpr qreal TitleSize = 15;
constexpr qreal Margin = 3;
// This width is given to any column without a positive width of its own.
constexpr int DefaultWidth = 100;

} // namespace

GridPrint::GridPrint(ExportTable table, QString title, QString pageTemplate)
    : m_table(std::move(table)), m_title(std::move(title)), m_template(std::move(pageTemplate)) {}

QString GridPrint::expand(const QString &pageTemplate, const QDate &today) {
    return QString(pageTemplate).replace(QLatin1String("%[Today]"), dates::toText(today));
}

qreal GridPrint::gridWidth() const {
    qreal width = 0;
    for (const ExportColumn &c : m_table.columns)
        width += c.width > 0 ? c.width : DefaultWidth;
    // A table with no columns still gets a positive width, so print's division has a nonzero
    // divisor.
    return width > 0 ? width : DefaultWidth;
}

std::vector<GridPrint::Page> GridPrint::layout(qreal heightPerWidth, const QDate &today) const {
    const qreal width = gridWidth();
    // For example, columns 100 and 200 wide on a sheet 1.4 times as tall as it is wide give pages
    // 420 units tall, room for 23 rows of 18.
    const qreal height = width * heightPerWidth;
    std::vector<Page> pages(1);
    qreal y = 0;

    auto textRow = [&](const std::vector<QString> &texts, const std::vector<int> &flags,
                       bool bold) {
        Page &page = pages.back();
        qreal x = 0;
        for (size_t c = 0; c < m_table.columns.size(); ++c) {
            const qreal w = m_table.columns[c].width > 0 ? m_table.columns[c].width : DefaultWidth;
            page.texts.push_back({QRectF(x + Margin, y, w - 2 * Margin, RowHeight), texts[c],
                                  flags[c], bold, TextSize});
            // Each cell gets a left line, the loop ends with one at the far right, and the top and
            // bottom rules follow, so neighbouring rows share a border line.
            page.lines.push_back(QLineF(x, y, x, y + RowHeight));
            x += w;
        }
        page.lines.push_back(QLineF(x, y, x, y + RowHeight));
        page.lines.push_back(QLineF(0, y, x, y));
        page.lines.push_back(QLineF(0, y + RowHeight, x, y + RowHeight));
        y += RowHeight;
    };
    std::vector<QString> captions;
    std::vector<int> left;
    for (const ExportColumn &c : m_table.columns) {
        captions.push_back(c.caption);
        left.push_back(Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (!m_title.isEmpty()) {
        pages.back().texts.push_back({QRectF(0, 0, width, 2 * RowHeight), m_title,
                                      Qt::AlignHCenter | Qt::AlignVCenter, true, TitleSize});
        // The title takes two row heights plus half a row of gap before the captions, and it
        // appears on the first page only.
        y += 2.5 * RowHeight;
    }
    textRow(captions, left, true);
    for (const auto &row : m_table.rows) {
        // A row that would pass the page bottom starts a new page, which begins with the captions
        // again.
        if (y + RowHeight > height) {
            pages.emplace_back();
            y = 0;
            textRow(captions, left, true);
        }
        std::vector<QString> texts;
        std::vector<int> flags;
        for (size_t c = 0; c < m_table.columns.size(); ++c) {
            const ExportCell empty;
            // A row shorter than the column list is padded with empty, left-aligned cells.
            const ExportCell &cell = c < row.size() ? row[c] : empty;
            texts.push_back(cell.text);
            flags.push_back((cell.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        textRow(texts, flags, false);
    }
    const QString below = expand(m_template, today);
    if (!below.isEmpty()) {
        // The template line needs half a row of gap plus one row; if that does not fit, it goes on
        // a page of its own.
        if (y + 1.5 * RowHeight > height) {
            pages.emplace_back();
            y = 0;
        }
        pages.back().texts.push_back({QRectF(0, y + 0.5 * RowHeight, width, RowHeight), below,
                                      Qt::AlignLeft | Qt::AlignVCenter, false, TextSize});
    }
    return pages;
}

void GridPrint::print(QPagedPaintDevice *device, const QDate &today) const {
    if (device->width() <= 0)
        return;
    // For example, a device 4800 pixels wide and a grid 300 units wide give a scale of 16.
    const qreal scale = device->width() / gridWidth();
    const std::vector<Page> pages = layout(qreal(device->height()) / device->width(), today);
    QPainter p(device);
    p.scale(scale, scale);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device->newPage();
        // A pen of width 0 is cosmetic: it draws one device pixel wide whatever the scale.
        p.setPen(QPen(Qt::gray, 0));
        for (const QLineF &line : pages[i].lines)
            p.drawLine(line);
        p.setPen(Qt::black);
        for (const Text &t : pages[i].texts) {
            QFont font = p.font();
            // The pixel size is in grid units, so the scale enlarges it; it is rounded and kept at
            // 1 or more.
            font.setPixelSize(qMax(1, qRound(t.pixelSize)));
            font.setBold(t.bold);
            p.setFont(font);
            // Text wider than its cell is cut with an ellipsis instead of running into the next
            // cell.
            const QString shown =
                p.fontMetrics().elidedText(t.text, Qt::ElideRight, int(t.rect.width()));
            p.drawText(t.rect, t.flags, shown);
        }
    }
}
