/*
 * Paints a row of column sums under a table view, aligned with the view's columns. The sum texts
 * are cached in m_texts: the model's sumsChanged and modelReset only mark the cache dirty and
 * schedule a paint, and text() rebuilds it on the next read. Header resizing, moving and
 * horizontal scrolling only repaint, since they move cells without changing their texts.
 * paintEvent places each column at offset() plus its section's viewport position, so the sums
 * follow the view's scroll.
 */
#include "gridfooter.h"

#include "datasetmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

GridFooter::GridFooter(QTableView *view, DataSetModel *model, QWidget *parent)
    : QWidget(parent), m_view(view), m_model(model) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(model, &DataSetModel::sumsChanged, this, &GridFooter::invalidate);
    connect(model, &QAbstractItemModel::modelReset, this, &GridFooter::invalidate);
    auto repaint = [this] { update(); };
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::invalidate() {
    m_dirty = true;
    update();
}

QString GridFooter::text(int column) const {
    if (m_dirty) {
        // The cache is rebuilt for every column at once, and columns without a sum keep an empty
        // string.
        m_texts.assign(m_model->columnCount(), QString());
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (m_model->column(c).sum)
                m_texts[c] = m_model->footerText(c);
        m_dirty = false;
    }
    // A column index outside the cache gives empty text.
    return column >= 0 && column < int(m_texts.size()) ? m_texts[column] : QString();
}

QSize GridFooter::sizeHint() const {
    // The width is left to the layout; the height is one line of text plus 8 pixels.
    return {0, fontMetrics().height() + 8};
}

int GridFooter::offset() const {
    // The footer lies under the view in the same layout column, so the view's frame and row
    // header come first.
    int x = m_view->geometry().x() - geometry().x() + m_view->frameWidth();
    if (!m_view->verticalHeader()->isHidden())
        x += m_view->verticalHeader()->width();
    // For example, a view at x 10 in a footer at x 0, with a 1-pixel frame and a 30-pixel row
    // header, gives 41.
    return x;
}

void GridFooter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(all.topLeft(), all.topRight());
    const QHeaderView *header = m_view->horizontalHeader();
    const int x0 = offset();
    const int visibleRight = x0 + m_view->viewport()->width();
    // Clipping to the viewport's span keeps cells scrolled past either edge from drawing outside
    // it.
    p.setClipRect(QRect(x0, 0, visibleRight - x0, all.height()));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // sectionViewportPosition already subtracts the horizontal scroll, so a section scrolled
        // off to the left gets a negative x and is skipped below.
        const QRect cell(x0 + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                         all.height());
        if (cell.right() < x0 || cell.left() > visibleRight)
            continue;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString t = text(c);
        if (t.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::WindowText));
        // Sums are right-aligned with 4 pixels of padding on each side.
        p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, t);
    }
}
