#pragma once

#include "datasetmodel.h"
#include "exportadores.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class Dialogs;
class GridFooter;
class QTableView;

// The grid of the list and document windows: a table view over a DataSetModel with columns set
// per window, a footer with exact sums, order by a click on a column title, incremental search
// by typing on read-only grids, single or multi-row selection, and Enter moving to the next
// column on editable grids. The view's current row is the dataset's current record, both ways.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(db::ClientDataSet &dataSet, QWidget *parent = nullptr);
    ~DataGrid() override;

    DataSetModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    db::ClientDataSet &dataSet() const { return m_model->dataSet(); }

    // Columns, captions, widths and formats of the window; widths are never measured from rows.
    void setColumns(std::vector<DataSetModel::Column> columns);
    // A read-only grid selects whole rows and searches as the user types.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setMultiSelect(bool multiSelect);
    bool isMultiSelect() const { return m_multiSelect; }
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    GridFooter *footer() const { return m_footer; }
    // Whether a click on a column title orders the rows (on by default).
    void setTitleSort(bool enabled) { m_titleSort = enabled; }

    // What a title click does: the first click orders ascending, the next one on the same
    // title descending. False when the column cannot be ordered.
    bool sortByColumn(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Rows of the selection in ascending order; the current row when nothing is selected.
    QList<int> selectedRows() const;
    // Fetches every row (the whole grid, to print or select).
    void fetchAllRows();
    // Fetches every row, then selects them all.
    void selectAllRows();
    // Rows as the grid shows them (visible columns, captions and widths), numbers also exact.
    ExportTable exportTable(const QList<int> &rows) const;
    ExportTable selection() const { return exportTable(selectedRows()); }

    // --- incremental search ------------------------------------------------------------------
    // The time after which typed text starts a new search: the company's search duration, set
    // at sign-in for every grid.
    static void setSearchTimeout(int milliseconds);
    static int searchTimeout();
    // A monotonic clock in milliseconds; tests install their own.
    void setClock(std::function<qint64()> clock);
    void resetSearch();
    QString searchText() const { return m_searchText; }
    // Adds typed text to the search (started afresh after the time-out) and makes current the
    // first row whose cell in the current column starts with it, ignoring case. Rows not yet
    // loaded are fetched while none matches. False when no row matches.
    bool search(const QString &typed);

    // --- dialogs and errors -------------------------------------------------------------------
    // The Dialogs service of the grid's boxes and menu: Dialogs::byDefault() unless a window
    // gives the grid its own.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    Dialogs *dialogs() const;
    // Errors of edits, moves and orders; by default an error box through dialogs().
    std::function<void(const db::DataSetError &)> onError;

    // Enter on an editable grid: the next column, after the last one the first of the next row.
    void moveToNextColumn();
    // Ctrl+End: the last row of the dataset, every row fetched.
    void moveToLast();
    // A new row at the current one, its first column current; a refusal goes to onError.
    void insertRow();
    // Down on the last row of an editable grid: a new row after it, in the same column (none
    // while the last row is itself new). False when the current row is not the last one.
    bool appendAfterLast();
    // Ctrl+Delete: deletes the current row once the user says yes ("No" is the default).
    void deleteRow();

private:
    void report(const db::DataSetError &error);
    void viewRowChanged(int row);
    void dataSetMoved(int row);
    void titleClicked(int column);
    void applyWidths();
    void applySelectionMode();
    int currentColumn() const;

    DataSetModel *m_model;
    QTableView *m_view;
    GridFooter *m_footer;
    Dialogs *m_dialogs = nullptr;
    bool m_readOnly = false;
    bool m_multiSelect = false;
    bool m_titleSort = true;
    bool m_syncing = false;
    std::vector<int> m_widths; // configured or resized by the user; kept across reopening
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    std::function<qint64()> m_clock;
    QString m_searchText;
    qint64 m_lastKey = 0;
};
