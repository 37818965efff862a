/*
 * Chooses cell editors from the DataSetModel's column description. A column with a pick list or a
 * name table gets a combo box whose items carry the stored value as data; any other column gets
 * the default editor. setEditorData selects the item whose data equals the cell's edit value, and
 * setModelData writes the selected item's data back, so the combo exchanges codes, not shown
 * names, with the model. The event filter turns an unmodified Insert in any editor into a commit,
 * a close and the insertar callback.
 */
#include "griddelegate.h"

#include "datasetmodel.h"

#include <QComboBox>
#include <QKeyEvent>

GridDelegate::GridDelegate(DataSetModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    const DataSetModel::Column &c = m_model->column(index.column());
    // When a column has both, its pick list is used and its names are ignored.
    if (c.pickList.isEmpty() && c.names.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    // The stored value travels as item data; the list shows what the column shows.
    if (!c.pickList.isEmpty()) {
        for (const QString &value : c.pickList)
            combo->addItem(value, value);
    } else {
        for (auto it = c.names.cbegin(); it != c.names.cend(); ++it)
            combo->addItem(it.value(), it.key());
        // Items are sorted by their shown names; each item's data moves with it, so codes stay
        // paired.
        combo->model()->sort(0);
    }
    return combo;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A value missing from the list makes findData return -1, which leaves no item selected.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // With no item selected the cell keeps its value.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData().toString(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event) {
    if (event->type() == QEvent::KeyPress && insertar) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            // The edit is written and the editor closed before insertar runs, and returning true
            // keeps the view from handling the same Insert.
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            insertar();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
