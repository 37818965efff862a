#pragma once

#include "exportadores.h"

#include <QDate>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

// A grid on paper: the window's title above it, the grid fitted to the page width with its
// captions repeated on every page, and the page template ("Impreso: %[Today]") below it. Laid
// out first as pages of drawn items, in the units of the screen grid, then painted scaled.
class GridPrint {
public:
    struct Text {
        QRectF rect;
        QString text;
        int flags = 0; // Qt::Alignment
        bool bold = false;
        qreal pixelSize = 0;
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<QLineF> lines;
    };

    GridPrint(ExportTable table, QString title, QString pageTemplate);

    // "%[Today]" replaced by the date as "yyyy/mm/dd".
    static QString expand(const QString &pageTemplate, const QDate &today);

    // The pages for a sheet of the given proportions (height / width).
    std::vector<Page> layout(qreal heightPerWidth, const QDate &today) const;
    // Draws every page on the device (a printer, the preview, a PDF writer).
    void print(QPagedPaintDevice *device, const QDate &today) const;

    qreal gridWidth() const; // the sum of the column widths: the width of a page

private:
    ExportTable m_table;
    QString m_title;
    QString m_template;
};
