#pragma once

#include <QWidget>

#include <vector>

class DataSetModel;
class QTableView;

// The footer row under a grid: the exact sum of each column marked `sum`, in the column's place
// under the header, following resizing, moving and horizontal scrolling. Sums are computed again
// only when the rows changed, and only when painted.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView *view, DataSetModel *model, QWidget *parent = nullptr);

    // What the footer shows under a column; empty for columns without a sum.
    QString text(int column) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void invalidate();
    int offset() const; // x of the view's first column inside this widget

    QTableView *m_view;
    DataSetModel *m_model;
    mutable std::vector<QString> m_texts;
    mutable bool m_dirty = true;
};
