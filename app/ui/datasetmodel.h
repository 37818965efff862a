#pragma once

#include "db/clientdataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>

#include <functional>
#include <vector>

// A table model over a client dataset for the grids: one row per loaded record, columns chosen
// per grid, more packets fetched as the view scrolls, cells edited through the same field path
// that code uses, and exact footer sums.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        Column(const QString &field = {}, const QString &caption = {}, int width = 0)
            : field(field), caption(caption), width(width) {}
        QString field;
        QString caption; // the field's label() when empty
        int width = 0;   // pixels; 0 leaves the view's default
        bool readOnly = false;
        bool checkBox = false; // a Yes/No column ("S"/"N") shown as a check box
        QString displayFormat; // picture for numbers ("#,###.00"); the field's when empty
        QStringList pickList;  // fixed values offered by a combo editor
        bool sum = false;      // the footer shows the column's exact sum
        // Look-up columns show a name for the stored code: the function when set, else the map
        // (code as text -> name), else the code itself.
        std::function<QString(const db::Value &)> lookup;
        QHash<QString, QString> names;
    };

    explicit DataSetModel(db::ClientDataSet &dataSet, QObject *parent = nullptr);

    db::ClientDataSet &dataSet() const { return *m_dataSet; }
    // False once the dataset was destroyed (a window may free it before its grid).
    bool hasDataSet() const { return !m_dataSet.isNull(); }
    // With no columns every visible field is one, in field order.
    void setColumns(std::vector<Column> columns);
    const Column &column(int column) const { return m_columns.at(column).config; }
    // The field shown in a column; null while the dataset has no such field (not yet open).
    db::Field *fieldAt(int column) const;
    int columnOf(const QString &fieldName) const; // -1 when not shown

    // Errors of an edit made through the model (refused value, failed post of the previous
    // row, an onChange handler that gave up); the edit is refused and the row keeps its value.
    std::function<void(const db::DataSetError &)> onError;
    // The text colour of a row (by its dataset row); an invalid colour keeps the view's own.
    std::function<QColor(const db::ClientDataSet &, int row)> rowForeground;

    // Exact sum of a numeric column over the loaded rows; zero for other columns.
    Currency sum(int column) const;
    // The sum as the footer shows it ("#,###.00"); empty for columns that are not numeric.
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Order of a title click. With every row loaded (or changes not yet applied, which a new
    // read would lose) the rows are sorted in the client; otherwise the dataset is opened again
    // with its statement ordered by the column on the server, which only works for fields read
    // from the statement. False when the column cannot be sorted.
    bool sortBy(int column, Qt::SortOrder order);
    void sort(int column, Qt::SortOrder order) override { sortBy(column, order); }

signals:
    void sumsChanged();

private:
    struct Resolved {
        Column config;
        db::Field *field = nullptr;
    };
    void resolveColumns();
    void reset();
    void rowsAppended(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    bool write(int row, db::Field &field, const std::function<db::Value()> &value);
    void report(const db::DataSetError &error) const;

    QPointer<db::ClientDataSet> m_dataSet;
    std::vector<Column> m_config;
    std::vector<Resolved> m_columns;
    int sourceRow(int row) const;

    // The dataset signals after a change, but between a begin call and its end views must still
    // see the rows as they were: the model keeps its own count and, while a single row is being
    // inserted or removed, maps the old row numbers onto the dataset's new ones.
    int m_rows = 0;
    int m_shiftFrom = -1;
    int m_shift = 0;

    // The window's own statement and the ordered one this model put in its place; a window that
    // sets a new statement makes it the base again.
    QString m_baseCommand;
    QString m_orderedCommand;
};
