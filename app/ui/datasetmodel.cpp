/*
 * Presents a ClientDataSet as a Qt table model whose columns are matched against the dataset's
 * fields, or are all its visible fields when none are configured. The row count is kept in m_rows
 * and follows the dataset's signals with incremental insert and remove notices, falling back to a
 * full reset whenever a signal's rows disagree with it. Cells are read by row through valueAt, so
 * drawing never moves the current record; edits move to the row, enter edit mode and set the
 * field, with every error going to onError. Title clicks order rows either in memory or by
 * reopening the statement with an ORDER BY, and the footer gets exact Currency sums.
 */
#include "datasetmodel.h"

#include "db/dataseterror.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSize>
#include <QStyle>
#include <QStyleOptionHeader>

using db::ClientDataSet;
using db::DataSetError;
using db::Field;
using db::Value;

namespace {

// Double cells align right like other numbers but, unlike Integer and Decimal, take no part in
// sums or picture formatting.
bool isNumeric(const Field &field) {
    switch (field.type()) {
    case Value::Type::Integer:
    case Value::Type::Decimal:
    case Value::Type::Double:
        return true;
    default:
        return false;
    }
}

bool isSummable(const Field &field) {
    return field.type() == Value::Type::Integer || field.type() == Value::Type::Decimal;
}

// The text a grid cell shows, as Field::displayText gives it for the current record; a
// column's own picture wins over the field's.
QString displayText(const Field &field, const Value &value, const QString &picture) {
    if (value.isNull())
        return {};
    // Only Integer and Decimal fields use the picture; other types show plain text even when a
    // picture is set.
    const QString format = picture.isEmpty() ? field.displayFormat : picture;
    if (isSummable(field) && !format.isEmpty())
        return value.toCurrency().format(format);
    return value.toString();
}

// Only a plain identifier may be spliced into an ORDER BY.
bool isPlainName(const QString &name) {
    // A letter followed by letters, digits, _ or $: "total" passes, while "a.b" or "x desc" fail
    // and stop the server-side order.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

// A trailing ORDER BY of the window's statement gives way to the title's order.
QString withoutTrailingOrder(const QString &sql) {
    // Only an ORDER BY with no parenthesis or quote after it is removed, so "select * from t order
    // by a" loses it but one inside a subquery stays.
    static const QRegularExpression order(QStringLiteral("\\s+order\\s+by\\s[^()']*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(sql).remove(order);
}

// A checkbox cell shows checked only when its value's text equals Yes, and writes Yes or No.
const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

} // namespace

DataSetModel::DataSetModel(ClientDataSet &dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(&dataSet) {
    connect(&dataSet, &ClientDataSet::modelReset, this, &DataSetModel::reset);
    connect(&dataSet, &ClientDataSet::rowsAppended, this, &DataSetModel::rowsAppended);
    connect(&dataSet, &ClientDataSet::rowInserted, this, &DataSetModel::rowInserted);
    connect(&dataSet, &ClientDataSet::rowRemoved, this, &DataSetModel::rowRemoved);
    connect(&dataSet, &ClientDataSet::rowChanged, this, &DataSetModel::rowChanged);
    // resolveColumns and reset both treat a missing dataset as no columns and no rows.
    connect(&dataSet, &QObject::destroyed, this, &DataSetModel::reset);
    resolveColumns();
    m_rows = dataSet.recordCount();
}

void DataSetModel::setColumns(std::vector<Column> columns) {
    // The column set itself changes, so views must drop everything; sumsChanged lets the footer
    // recompute.
    beginResetModel();
    m_config = std::move(columns);
    resolveColumns();
    endResetModel();
    emit sumsChanged();
}

// Fields exist only once the dataset has opened, so columns are matched again on every reset.
void DataSetModel::resolveColumns() {
    m_columns.clear();
    if (!m_dataSet)
        return;
    // With no configuration each visible field becomes a column with an empty caption, so
    // headerData falls back to the field's label.
    if (m_config.empty()) {
        for (int i = 0; i < m_dataSet->fieldCount(); ++i) {
            Field &f = m_dataSet->field(i);
            if (f.visible)
                m_columns.push_back({Column{f.name()}, &f});
        }
        return;
    }
    for (const Column &c : m_config) {
        // A configured field that does not exist still gets a column, with a null field: no text,
        // no flags and a zero sum.
        Field *f = m_dataSet->findField(c.field);
        // Errors about the field (a refused value, a required cell left empty) name the column
        // heading the user sees, never the table's column.
        if (f && f->displayLabel.isEmpty() && !c.caption.isEmpty())
            f->displayLabel = c.caption;
        m_columns.push_back({c, f});
    }
}

Field *DataSetModel::fieldAt(int column) const {
    // Null for an out-of-range column or once the dataset is gone.
    return column >= 0 && column < int(m_columns.size()) && m_dataSet ? m_columns[column].field
                                                                      : nullptr;
}

int DataSetModel::columnOf(const QString &fieldName) const {
    // Matches the configured field name ignoring case; the first match wins and -1 means none.
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_columns[c].config.field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// --- following the dataset ------------------------------------------------------------------

void DataSetModel::reset() {
    beginResetModel();
    resolveColumns();
    m_rows = m_dataSet ? m_dataSet->recordCount() : 0;
    endResetModel();
    emit sumsChanged();
}

void DataSetModel::rowsAppended(int first, int last) {
    // Only a contiguous append at the end is taken incrementally: with 50 rows, (50, 99) inserts
    // rows up to 100, while (60, 99) resets.
    if (first != m_rows || last < first) {
        reset();
        return;
    }
    beginInsertRows({}, first, last);
    m_rows = last + 1;
    endInsertRows();
    emit sumsChanged();
}

void DataSetModel::rowInserted(int row) {
    if (row < 0 || row > m_rows) {
        reset();
        return;
    }
    // During beginInsertRows m_rows is still the old count while the dataset already holds the new
    // row, so reads from the insert point on are shifted by one: inserting at 3, model row 3 reads
    // dataset row 4.
    m_shiftFrom = row;
    m_shift = 1;
    beginInsertRows({}, row, row);
    m_shiftFrom = -1;
    ++m_rows;
    endInsertRows();
    emit sumsChanged();
}

void DataSetModel::rowRemoved(int row) {
    if (row < 0 || row >= m_rows) {
        reset();
        return;
    }
    // After a removal at 3, model row 3 reads nothing while it is being removed and model row 4
    // reads dataset row 3.
    m_shiftFrom = row;
    m_shift = -1;
    beginRemoveRows({}, row, row);
    m_shiftFrom = -1;
    --m_rows;
    endRemoveRows();
    emit sumsChanged();
}

void DataSetModel::rowChanged(int row) {
    // Unlike the other signals, a row out of range is ignored here rather than causing a reset.
    if (row < 0 || row >= m_rows || m_columns.empty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    emit sumsChanged();
}

// --- reading --------------------------------------------------------------------------------

int DataSetModel::sourceRow(int row) const {
    if (m_shiftFrom < 0 || row < m_shiftFrom)
        return row;
    if (m_shift < 0 && row == m_shiftFrom)
        return -1; // already gone from the dataset
    return row + m_shift;
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    const Field *field = fieldAt(index.column());
    const int row = sourceRow(index.row());
    // Rows are checked against the model's count and against the shifted row, which is -1 for a
    // row being removed.
    if (!field || index.row() < 0 || index.row() >= m_rows || row < 0)
        return {};
    const Column &c = m_columns[index.column()].config;
    // A lookup or names column shows text, so it is left-aligned even over a numeric field.
    const bool lookup = c.lookup || !c.names.isEmpty();
    switch (role) {
    case Qt::DisplayRole: {
        if (c.checkBox)
            return {};
        const Value v = m_dataSet->valueAt(row, field->index());
        if (c.lookup)
            return c.lookup(v);
        // A value missing from names shows its own text.
        if (!c.names.isEmpty())
            return v.isNull() ? QString() : c.names.value(v.toString(), v.toString());
        return displayText(*field, v, c.displayFormat);
    }
    case Qt::EditRole:
        // The editor starts from the raw text, without lookup, names or picture.
        return m_dataSet->valueAt(row, field->index()).toString();
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return {};
        return int(m_dataSet->valueAt(row, field->index()).toString() == Yes ? Qt::Checked
                                                                             : Qt::Unchecked);
    case Qt::ForegroundRole:
        if (rowForeground) {
            const QColor color = rowForeground(*m_dataSet, row);
            // An invalid colour from rowForeground leaves the row in the view's default colour.
            if (color.isValid())
                return color;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (isNumeric(*field) && !lookup && !c.checkBox)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Resolved &r = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        if (!r.config.caption.isEmpty())
            return r.config.caption;
        return r.field ? r.field->label() : r.config.field;
    case Qt::SizeHintRole: {
        // A width of zero or less gives no hint, leaving the header to its own sizing.
        if (r.config.width <= 0)
            return {};
        // A header takes the whole hint, so the height must be the one the style gives it.
        QStyleOptionHeader option;
        option.fontMetrics = QFontMetrics(QApplication::font("QHeaderView"));
        option.text = headerData(section, orientation, Qt::DisplayRole).toString();
        const int height = QApplication::style()
                               ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize())
                               .height();
        return QSize(r.config.width, height);
    }
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    const Field *field = fieldAt(index.column());
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column &c = m_columns[index.column()].config;
    // A read-only column or field stays enabled and selectable so the row can still be selected.
    if (c.readOnly || field->readOnly)
        return flags;
    return flags | (c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const {
    // Nothing more is fetched from an inactive or fully fetched dataset.
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && !m_dataSet->isFullyFetched();
}

void DataSetModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    // The rows arrive through the dataset's rowsAppended signal.
    db::reportFailures(
        m_dataSet, [this] { m_dataSet->fetchMore(); },
        [this](const DataSetError &e) { report(e); });
}

// --- order ----------------------------------------------------------------------------------

bool DataSetModel::sortBy(int column, Qt::SortOrder order) {
    Field *field = fieldAt(column);
    if (!field || !m_dataSet->isActive())
        return false;
    ClientDataSet &ds = *m_dataSet;
    const bool descending = order == Qt::DescendingOrder;
    const QString name = field->name();
    bool sorted = false;
    const auto reorder = [&] {
        ds.checkBrowseMode(); // a record being edited is posted, never dropped by a new read
        // A fully fetched dataset, one with pending changes or a detail of a master is ordered in
        // memory after fetching every row, so no reopen discards rows or edits.
        if (ds.isFullyFetched() || ds.hasChanges() || ds.master()) {
            ds.fetchAll();
            ds.sort(name, descending);
            sorted = true;
            return;
        }
        // Calculated fields and names that are not plain identifiers cannot be ordered by the
        // server, so the call returns false.
        if (field->calculated || !isPlainName(name))
            return;
        // A command text differing from the last one built here was set by the window, so it
        // becomes the new base; repeated clicks build from that base instead of stacking clauses,
        // e.g. "select * from t order by a" then b descending gives "select * from t order by b
        // desc".
        if (ds.commandText() != m_orderedCommand)
            m_baseCommand = ds.commandText();
        const QString previous = ds.commandText();
        m_orderedCommand = withoutTrailingOrder(m_baseCommand) + QStringLiteral(" order by ") +
                           name + (descending ? QStringLiteral(" desc") : QString());
        ds.close();
        ds.setCommandText(m_orderedCommand);
        try {
            ds.open();
        } catch (...) {
            // The grid keeps its rows in the order they had.
            ds.setCommandText(previous);
            ds.open();
            // Rethrown so reportFailures passes the error to onError; sorted stays false.
            throw;
        }
        sorted = true;
    };
    db::reportFailures(&ds, reorder, [this](const DataSetError &e) { report(e); });
    return sorted;
}

// --- writing --------------------------------------------------------------------------------

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    Field *field = fieldAt(index.column());
    // Out-of-range rows and cells that are neither editable nor checkable are refused before any
    // write.
    if (!field || index.row() < 0 || index.row() >= m_rows ||
        !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const Column &c = m_columns[index.column()].config;
    if (c.checkBox) {
        if (role != Qt::CheckStateRole)
            return false;
        const bool checked = value.toInt() == Qt::Checked;
        return write(index.row(), *field, [&] { return Value(checked ? Yes : No); });
    }
    if (role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Parsing runs inside write, so a text the field refuses is reported through onError rather
    // than thrown.
    return write(index.row(), *field, [&] { return field->parse(text); });
}

// Errors must not unwind through Qt's event handling: they go to the hook and the edit is refused.
bool DataSetModel::write(int row, Field &field, const std::function<Value()> &value) {
    ClientDataSet &ds = *m_dataSet;
    // The result of reportFailures is setData's answer to the view.
    return db::reportFailures(
        &ds,
        [&] {
            if (ds.recNo() != row)
                ds.moveTo(row);
            const Value v = value(); // a refused text leaves the row alone
            // A record already in Insert or Edit state is written as it is.
            if (ds.state() == ClientDataSet::State::Browse)
                ds.edit();
            field.setValue(v);
        },
        [this](const DataSetError &e) { report(e); });
}

void DataSetModel::report(const DataSetError &error) const {
    if (onError)
        onError(error);
}

// --- footer ---------------------------------------------------------------------------------

Currency DataSetModel::sum(int column) const {
    const Field *field = fieldAt(column);
    Currency total;
    if (!field || !isSummable(*field))
        return total;
    const int fieldIndex = field->index();
    // Only rows the model has loaded are added; rows not yet fetched do not count.
    for (int row = 0; row < m_rows; ++row)
        total += m_dataSet->valueAt(row, fieldIndex).toCurrency();
    return total;
}

QString DataSetModel::footerText(int column) const {
    const Field *field = fieldAt(column);
    if (!field || !isSummable(*field))
        return {};
    // The footer uses one fixed format whatever the column's picture, and is empty for columns
    // that cannot be summed.
    return sum(column).format(QStringLiteral("#,###.00"));
}
