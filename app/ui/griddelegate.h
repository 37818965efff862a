#pragma once

#include <QStyledItemDelegate>

#include <functional>

class DataSetModel;

// Editors of grid cells: a pick-list column offers its fixed values and a look-up column with a
// name table its names in a combo box; other columns edit as text.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(DataSetModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Insert pressed in an editor: the cell keeps what was typed, then this runs (the grid adds
    // a row), so a line is added by keys whether or not a cell is being edited.
    std::function<void()> insertar;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataSetModel *m_model;
};
