/*
 * Shows a ClientDataSet in a table view that moves with it. DataGrid owns a DataSetModel, a
 * GridView and a footer. viewRowChanged and dataSetMoved keep the view's current row and the data
 * set's record in step, and m_syncing breaks the loop between them. GridView turns keys into grid
 * actions. Every data-set change goes through reportFailures, so errors reach onError. Column
 * widths live in m_widths and are applied again after each model reset.
 */
#include "datagrid.h"

#include "dialogs.h"
#include "griddelegate.h"
#include "gridfooter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using db::ClientDataSet;
using db::DataSetError;
using db::Field;
using db::Value;

namespace {

// Shared by every grid: the milliseconds allowed between keys before a typed search starts over.
int s_searchTimeout = 1500;

// Milliseconds since the first call, when the static timer starts, so the first value is about 0.
qint64 monotonicMs() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// Only integer and decimal fields carry a number into exports.
bool isSummable(const Field &field) {
    return field.type() == Value::Type::Integer || field.type() == Value::Type::Decimal;
}

} // namespace

// The table view of a DataGrid: typed text searches on read-only grids and Enter moves to the
// next column on editable ones.
class GridView : public QTableView {
public:
    explicit GridView(DataGrid *grid) : QTableView(grid), m_grid(grid) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        // Shift is allowed, so capitals and shifted symbols still search.
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QString text = event->text();
        // On a read-only grid each printable key extends the incremental search instead of moving
        // or editing.
        if (m_grid->isReadOnly() && plain && !text.isEmpty() && text.at(0).isPrint()) {
            m_grid->search(text);
            event->accept();
            return;
        }
        // Fetches every row first, so the move goes to the last row of the whole query, not of
        // what was loaded.
        if (event->matches(QKeySequence::MoveToEndOfDocument) && state() != EditingState) {
            m_grid->moveToLast();
            event->accept();
            return;
        }
        // Insert adds a row, as the navigator's button does, so a grid is filled by keys alone.
        if (!m_grid->isReadOnly() && plain && state() != EditingState &&
            event->key() == Qt::Key_Insert) {
            m_grid->insertRow();
            event->accept();
            return;
        }
        if (!m_grid->isReadOnly() && plain && state() != EditingState &&
            (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            m_grid->moveToNextColumn();
            event->accept();
            return;
        }
        const auto modifiers =
            event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        // Ctrl alone with Delete removes the row; with Shift or Alt as well the key goes to the
        // table.
        if (!m_grid->isReadOnly() && state() != EditingState && event->key() == Qt::Key_Delete &&
            modifiers == Qt::ControlModifier) {
            m_grid->deleteRow();
            event->accept();
            return;
        }
        // Down on the last row goes on to a new one, so lines are typed one after another.
        if (!m_grid->isReadOnly() && modifiers == Qt::NoModifier && state() != EditingState &&
            event->key() == Qt::Key_Down && m_grid->appendAfterLast())
            return event->accept();
        // Tab past the last cell, or Shift+Tab before the first, leaves the grid: ignored here,
        // focusNextPrevChild moves on to the next control of the window.
        if (leavesGrid(event)) {
            event->ignore();
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // Tab leaves only from the last visible column of the last row, and only once no rows are left
    // to fetch. Shift+Tab leaves only from the first visible cell. With no current cell either key
    // leaves.
    bool leavesGrid(const QKeyEvent *event) const {
        const QModelIndex current = currentIndex();
        const int rows = model()->rowCount();
        const int columns = model()->columnCount();
        if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier))
            return !current.isValid() ||
                   (current.row() == rows - 1 && current.column() == lastVisibleColumn(columns) &&
                    !model()->canFetchMore({}));
        if (event->key() == Qt::Key_Backtab ||
            (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
            return !current.isValid() ||
                   (current.row() == 0 && current.column() == firstVisibleColumn(columns));
        return false;
    }

    // -1 when every column is hidden. No valid cell has that column, so Tab then stays in the
    // grid.
    int lastVisibleColumn(int columns) const {
        for (int c = columns - 1; c >= 0; --c)
            if (!isColumnHidden(c))
                return c;
        return -1;
    }

    int firstVisibleColumn(int columns) const {
        for (int c = 0; c < columns; ++c)
            if (!isColumnHidden(c))
                return c;
        return -1;
    }

    // The watcher lives only while the editor's value is written, so it notes only boxes opened by
    // that write.
    void commitData(QWidget *editor) override {
        const VigiaDeCajas vigia;
        QTableView::commitData(editor);
        m_cajaAlTomar = vigia.vista;
    }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        // A box shown while the cell's value was taken (a refusal, a question) had the
        // keyboard: it comes back to this cell, which stays current, whatever key closed it.
        if (m_cajaAlTomar) {
            m_cajaAlTomar = false;
            // Persistent, so it still names the same cell if rows move before the queued call
            // runs.
            const QPersistentModelIndex celda = currentIndex();
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            volver_a(celda);
            // The window the box gave the keyboard back to is activated after this; its first
            // control must not keep it.
            QTimer::singleShot(0, this, [this, celda] { volver_a(celda); });
            return;
        }
        // Enter in an editor takes the value and goes on to the next column.
        if (hint == QAbstractItemDelegate::SubmitModelCache) {
            // Closed with NoHint so the base class does not move on by itself; moveToNextColumn
            // chooses the next cell.
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->moveToNextColumn();
            return;
        }
        QTableView::closeEditor(editor, hint);
    }

private:
    // Notes whether a modal window (a message box, a picker) is shown while it lives.
    class VigiaDeCajas : public QObject {
    public:
        // An application-wide filter sees the Show event of any window, parented or not.
        VigiaDeCajas() { qApp->installEventFilter(this); }
        ~VigiaDeCajas() override { qApp->removeEventFilter(this); }
        bool eventFilter(QObject *objeto, QEvent *evento) override {
            if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
                auto *w = static_cast<QWidget *>(objeto);
                // Only modal top-level windows count; a popup that is not modal does not set
                // vista.
                if (w->isWindow() && w->isModal())
                    vista = true;
            }
            return false;
        }
        bool vista = false;
    };

    void volver_a(const QPersistentModelIndex &celda) {
        // Moves back only if the view left the cell, and takes focus only while it is shown.
        if (celda.isValid() && currentIndex() != QModelIndex(celda))
            setCurrentIndex(celda);
        if (isVisible() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
    }

    DataGrid *m_grid;
    bool m_cajaAlTomar = false;
};

DataGrid::DataGrid(ClientDataSet &dataSet, QWidget *parent)
    : QWidget(parent), m_model(new DataSetModel(dataSet, this)), m_view(new GridView(this)),
      m_clock(&monotonicMs) {
    m_view->setModel(m_model);
    auto *delegate = new GridDelegate(m_model, m_view);
    // The delegate's insert request is ignored on a read-only grid.
    delegate->insertar = [this] {
        if (!isReadOnly())
            insertRow();
    };
    m_view->setItemDelegate(delegate);
    m_footer = new GridFooter(m_view, m_model, this);
    m_footer->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // Fixed row heights and no row header keep a grid of a million rows as quick as a small one.
    QHeaderView *rows = m_view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView *titles = m_view->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(false);
    titles->setHighlightSections(false);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    applySelectionMode();

    // The default report. A window may replace onError; with no Dialogs the message is dropped.
    onError = [this](const DataSetError &e) {
        if (Dialogs *d = dialogs())
            d->error(e.message());
    };
    // Model errors go through report, so a replaced onError receives them too.
    m_model->onError = [this](const DataSetError &e) { report(e); };

    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    connect(titles, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Resizes made by applyWidths itself are skipped while m_syncing is set. A user's drag is
        // stored, so the next reset restores it.
        if (column >= 0 && column < int(m_widths.size()) && !m_syncing)
            m_widths[column] = size;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the stored widths are put back and the current cell follows the data set's
        // record again.
        applyWidths();
        if (m_model->hasDataSet())
            dataSetMoved(this->dataSet().recNo());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { viewRowChanged(current.row()); });
    connect(&dataSet, &ClientDataSet::currentChanged, this, &DataGrid::dataSetMoved);
    // Puts the view on the record the data set is already on.
    dataSetMoved(dataSet.recNo());
}

DataGrid::~DataGrid() = default;

// --- configuration --------------------------------------------------------------------------

void DataGrid::setColumns(std::vector<DataSetModel::Column> columns) {
    m_widths.clear();
    // A column of names or fixed values is as wide as its longest one ("CHEQUE POSFECHADO"):
    // the list is known here, so nothing is measured from the rows.
    const QFontMetrics medidas = m_view->fontMetrics();
    for (const DataSetModel::Column &c : columns) {
        // A width of 0 or less means none was given. Such a column is not widened, and applyWidths
        // leaves it to the header.
        int ancho = c.width;
        // Lists of more than 500 entries are not measured and keep the given width.
        if (ancho > 0 && c.names.size() <= 500) {
            for (const QString &nombre : c.names)
                ancho = std::max(ancho, medidas.horizontalAdvance(nombre) + 12);
            for (const QString &valor : c.pickList)
                ancho = std::max(ancho, medidas.horizontalAdvance(valor) + 12);
        }
        m_widths.push_back(ancho);
    }
    m_model->setColumns(std::move(columns));
    // New columns start unsorted, so the sort indicator is hidden.
    m_sortColumn = -1;
    m_view->horizontalHeader()->setSortIndicatorShown(false);
}

void DataGrid::applyWidths() {
    QScopedValueRollback guard(m_syncing, true);
    QHeaderView *titles = m_view->horizontalHeader();
    // Stops at the shorter of the two lists, so widths for columns the model lacks are ignored.
    for (int c = 0; c < int(m_widths.size()) && c < m_model->columnCount(); ++c)
        if (m_widths[c] > 0)
            titles->resizeSection(c, m_widths[c]);
}

void DataGrid::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
    applySelectionMode();
    // A half-typed search is dropped when the grid switches between read-only and editable.
    resetSearch();
}

void DataGrid::setMultiSelect(bool multiSelect) {
    m_multiSelect = multiSelect;
    applySelectionMode();
}

void DataGrid::applySelectionMode() {
    // Read-only and multi-select grids select whole rows; an editable single-select grid selects
    // cells.
    m_view->setSelectionBehavior(m_readOnly || m_multiSelect ? QAbstractItemView::SelectRows
                                                             : QAbstractItemView::SelectItems);
    m_view->setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
}

void DataGrid::setFooterVisible(bool visible) {
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const {
    // isHidden rather than isVisible, so the answer holds before the grid is shown.
    return !m_footer->isHidden();
}

Dialogs *DataGrid::dialogs() const {
    if (m_dialogs)
        return m_dialogs;
    // An explicit m_dialogs comes before Dialogs::byDefault(); either may be null, and callers
    // check.
    return Dialogs::byDefault();
}

void DataGrid::report(const DataSetError &error) {
    if (onError)
        onError(error);
}

void DataGrid::insertRow() {
    if (!m_model->hasDataSet() || !dataSet().isActive())
        return;
    ClientDataSet &ds = dataSet();
    db::reportFailures(
        &ds,
        [&] {
            ds.insert();
            // Puts the view on the new record's row, in the first column.
            m_view->setCurrentIndex(m_model->index(ds.recNo(), 0));
        },
        [this](const DataSetError &e) { report(e); });
}

bool DataGrid::appendAfterLast() {
    if (!m_model->hasDataSet() || !dataSet().isActive())
        return false;
    ClientDataSet &ds = dataSet();
    // Only from the last record and only once every row is fetched. Otherwise false lets Down move
    // on as usual, loading more rows.
    if (ds.isEmpty() || ds.recNo() != ds.recordCount() - 1 || !ds.isFullyFetched())
        return false;
    // A new row not typed in yet stays the only one.
    if (ds.state() == ClientDataSet::State::Insert)
        return true;
    // The new row opens in the column the cursor was in.
    const int column = currentColumn();
    db::reportFailures(
        &ds,
        [&] {
            ds.append();
            m_view->setCurrentIndex(m_model->index(ds.recNo(), column));
        },
        [this](const DataSetError &e) { report(e); });
    // True even when append failed: the error was reported and the Down key is used up.
    return true;
}

void DataGrid::deleteRow() {
    if (!m_model->hasDataSet() || !dataSet().isActive() || dataSet().isEmpty())
        return;
    Dialogs *d = dialogs();
    // Without Dialogs the record is removed without asking.
    if (d && !d->confirmNo(kBorrarRegistro))
        return;
    ClientDataSet &ds = dataSet();
    const int column = currentColumn();
    db::reportFailures(
        &ds, [&] { ds.remove(); }, [this](const DataSetError &e) { report(e); });
    // After the last record is removed, no row is made current.
    if (!ds.isEmpty())
        m_view->setCurrentIndex(m_model->index(ds.recNo(), column));
}

// --- current row ----------------------------------------------------------------------------

int DataGrid::currentColumn() const {
    const int column = m_view->currentIndex().column();
    // Column 0 when no cell is current.
    return column >= 0 ? column : 0;
}

void DataGrid::viewRowChanged(int row) {
    if (!m_model->hasDataSet())
        return;
    ClientDataSet &ds = dataSet();
    // Moves made while syncing, or to the row the data set is already on, are not sent back to it.
    if (m_syncing || row < 0 || row == ds.recNo() || !ds.isActive())
        return;
    QScopedValueRollback guard(m_syncing, true);
    // reportFailures gives true when the move succeeded, and the view is then already on the right
    // row.
    if (db::reportFailures(
            &ds, [&] { ds.moveTo(row); }, [this](const DataSetError &e) { report(e); }))
        return;
    // The record could not be left (a post refused): the grid stays on it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_model->hasDataSet())
                dataSetMoved(dataSet().recNo());
        },
        Qt::QueuedConnection);
}

void DataGrid::dataSetMoved(int row) {
    // Rows the model has not fetched yet, and grids without columns, are ignored.
    if (m_syncing || row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    if (m_view->currentIndex().row() == row)
        return;
    QScopedValueRollback guard(m_syncing, true);
    // Keeps the user's column while the row follows the data set.
    const QModelIndex index = m_model->index(row, currentColumn());
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void DataGrid::moveToNextColumn() {
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    int row = current.row();
    int column = current.column() + 1;
    // Hidden columns are skipped. Past the last one Enter wraps to column 0 of the next row, and
    // on the last row it stays put.
    while (column < m_model->columnCount() && m_view->isColumnHidden(column))
        ++column;
    if (column >= m_model->columnCount()) {
        if (row + 1 >= m_model->rowCount())
            return;
        ++row;
        column = 0;
    }
    m_view->setCurrentIndex(m_model->index(row, column));
}

void DataGrid::moveToLast() {
    fetchAllRows();
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(m_model->rowCount() - 1, currentColumn()));
}

// --- order ----------------------------------------------------------------------------------

void DataGrid::titleClicked(int column) {
    if (!m_titleSort)
        return;
    // A second click on the same column sorted ascending sorts it descending; any other click
    // sorts ascending. Three clicks on one column give ascending, descending, ascending.
    const Qt::SortOrder order = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortByColumn(column, order);
}

bool DataGrid::sortByColumn(int column, Qt::SortOrder order) {
    QHeaderView *titles = m_view->horizontalHeader();
    // When the model refuses, m_sortColumn and m_sortOrder keep the previous sort.
    if (!m_model->sortBy(column, order)) {
        // Keep the indicator where the rows really are ordered.
        titles->setSortIndicatorShown(m_sortColumn >= 0);
        if (m_sortColumn >= 0)
            titles->setSortIndicator(m_sortColumn, m_sortOrder);
        return false;
    }
    m_sortColumn = column;
    m_sortOrder = order;
    titles->setSortIndicatorShown(true);
    titles->setSortIndicator(column, order);
    return true;
}

// --- selection and export -------------------------------------------------------------------

QList<int> DataGrid::selectedRows() const {
    std::set<int> rows;
    // A set gathers rows across ranges, so a row in two ranges counts once and the list comes out
    // ascending.
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    // With nothing selected the current row stands in for the selection.
    if (rows.empty() && m_view->currentIndex().isValid())
        rows.insert(m_view->currentIndex().row());
    return QList<int>(rows.begin(), rows.end());
}

void DataGrid::fetchAllRows() {
    while (m_model->canFetchMore({})) {
        const int before = m_model->rowCount();
        m_model->fetchMore({});
        if (m_model->rowCount() == before && m_model->canFetchMore({}))
            break; // a failed fetch was reported; do not ask again forever
    }
}

void DataGrid::selectAllRows() {
    fetchAllRows();
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    // Selects every fetched cell in one range rather than row by row.
    const QItemSelection all(m_model->index(0, 0),
                             m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1));
    m_view->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

ExportTable DataGrid::exportTable(const QList<int> &rows) const {
    ExportTable table;
    std::vector<int> columns;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_view->isColumnHidden(c))
            continue;
        columns.push_back(c);
        const Field *f = m_model->fieldAt(c);
        ExportColumn column;
        column.caption = m_model->headerData(c, Qt::Horizontal).toString();
        column.width = m_view->columnWidth(c);
        // Integer fields export with 0 decimals; other fields use their scale when it is positive,
        // else 2. A field of scale 4 gives 4, and a field without a scale gives 2.
        column.decimals =
            f && f->type() == Value::Type::Integer ? 0 : (f && f->scale > 0 ? f->scale : 2);
        table.columns.push_back(column);
    }
    const ClientDataSet &ds = dataSet();
    for (const int row : rows) {
        std::vector<ExportCell> cells;
        for (const int c : columns) {
            const DataSetModel::Column &config = m_model->column(c);
            const Field *f = m_model->fieldAt(c);
            const QModelIndex index = m_model->index(row, c);
            if (config.checkBox) {
                // Check boxes export their edit value as text, with no number.
                cells.emplace_back(index.data(Qt::EditRole).toString());
                continue;
            }
            ExportCell cell(index.data(Qt::DisplayRole).toString());
            // Lookup and named columns export the name shown, not the stored number.
            const bool lookup = config.lookup || !config.names.isEmpty();
            if (f && isSummable(*f) && !lookup) {
                // The number comes from the data set's raw value, not the formatted text; a null
                // value leaves the cell as text only.
                const Value v = ds.valueAt(row, f->index());
                if (!v.isNull())
                    cell.number = v.toCurrency();
            }
            cells.push_back(cell);
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

// --- incremental search ---------------------------------------------------------------------

void DataGrid::setSearchTimeout(int milliseconds) {
    // Affects every DataGrid, since the timeout is shared.
    s_searchTimeout = milliseconds;
}

int DataGrid::searchTimeout() {
    return s_searchTimeout;
}

void DataGrid::setClock(std::function<qint64()> clock) {
    // An empty function restores the monotonic clock.
    m_clock = clock ? std::move(clock) : std::function<qint64()>(&monotonicMs);
}

void DataGrid::resetSearch() {
    m_searchText.clear();
}

bool DataGrid::search(const QString &typed) {
    const qint64 now = m_clock();
    // Keys further apart than the timeout start a new search. With 1500 ms, "A" then "B" 1000 ms
    // later searches "AB", but 2000 ms later it searches "B".
    if (now - m_lastKey > s_searchTimeout)
        m_searchText.clear();
    m_lastKey = now;
    m_searchText += typed;
    const int column = currentColumn();
    // Guards a model with no columns, where column 0 is already out of range.
    if (column >= m_model->columnCount())
        return false;
    // Scans from the first row and fetches more as it goes, so a search that finds nothing may
    // load the whole query.
    for (int row = 0;; ++row) {
        if (row >= m_model->rowCount()) {
            if (!m_model->canFetchMore({}))
                return false;
            m_model->fetchMore({});
            if (row >= m_model->rowCount())
                return false;
        }
        const QModelIndex index = m_model->index(row, column);
        // Compares the shown text from its start, ignoring case; the first matching row wins.
        if (index.data().toString().startsWith(m_searchText, Qt::CaseInsensitive)) {
            m_view->setCurrentIndex(index);
            m_view->scrollTo(index);
            return true;
        }
    }
}
