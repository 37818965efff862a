// Editing the rows of a client dataset and its change log.

#include "db/clientdataset.h"
#include "db/datasetinternal.h"

#include <algorithm>

namespace db {

using detail::coerce;
using detail::invalidOperation;

namespace {

// True when each field's current value equals its original value for this row; a dataset with zero
// fields gives true.
bool sameAsRead(const ClientDataSet &ds, const Record &r) {
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (ds.field(i).of(r) != ds.field(i).originalOf(r))
            return false;
    return true;
}

} // namespace

// --- editing --------------------------------------------------------------------------------

template <typename F>
void ClientDataSet::guarded(
    F &&operation,
    const std::function<void(ClientDataSet &, const DataSetError &, ErrorAction &)> &handler) {
    // Never returns normally. With no handler the error is rethrown unchanged. Otherwise the
    // handler gets the dataset, the error and an action preset to Fail. If it picks Abort,
    // AbortOperation is thrown so that reportFailures ends quietly; any other choice rethrows the
    // error.
    auto report = [&](const DataSetError &error) {
        if (!handler)
            throw error;
        ErrorAction action = ErrorAction::Fail;
        handler(*this, error, action);
        if (action == ErrorAction::Abort)
            throw AbortOperation{};
        throw error;
    };
    try {
        operation();
    } catch (const DataSetError &error) {
        report(error);
    } catch (const DbError &error) {
        // A server error is wrapped with this dataset attached, so the handler and the callers
        // deal with one error type. Because report always throws, the code after a guarded call
        // runs only when the operation succeeded.
        report(DataSetError(error, this));
    }
}

// Saves a pending edit or insert before another row is started. If post throws, the new row is not
// created.
void ClientDataSet::checkBrowseMode() {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

// Refuses to start a detail row when the master has no current row, or when the dataset is closed.
// beforeInsert runs before anything changes, so throwing from it cancels the insert cleanly.
void ClientDataSet::newRecord(int position) {
    if (m_master && !m_master->currentRecord())
        throw invalidOperation(this, QStringLiteral("no hay un encabezado para la línea"));
    if (!isActive())
        throw invalidOperation(this, QStringLiteral("el conjunto de datos no está abierto"));
    if (beforeInsert)
        beforeInsert(*this);
    markMasterEditing();
    RecordPtr r = m_store->newRecord();
    r->state = Record::State::Inserted;
    // The new row gets one detail store per detail dataset, each flagged loaded. storeHasChanges
    // and revertStore pair these stores with m_details by position.
    r->details.resize(m_details.size());
    for (RowStore &s : r->details)
        s.loaded = true;
    RowEdit &edit = editOf(*r);
    // Link fields are copied from the master's current row and marked assigned. validateForPost
    // therefore treats them as set, not as left to a column default.
    if (m_master)
        for (const QString &link : m_linkFields) {
            const int i = field(link).index();
            edit.values[i] = m_master->field(link).value();
            edit.assigned[i] = true;
        }
    Record *raw = r.get();
    // Keep the store in view order: place the row before the record now at `position`.
    auto &rows = m_store->rows;
    auto at = rows.end();
    // A position at or past the view's end, as append passes, leaves `at` at end, so the row goes
    // last in the store.
    if (position < int(m_view.size()))
        at = std::find_if(rows.begin(), rows.end(),
                          [&](const auto &p) { return p.get() == m_view[position]; });
    rows.insert(at, std::move(r));
    // Bounds the view index, for example 7 becomes 5 in a five-row view. The store insertion above
    // used the unclamped value.
    position = std::clamp(position, 0, int(m_view.size()));
    m_view.insert(m_view.begin() + position, raw);
    // A new row is undone by removing it in cancel, so no backup is kept.
    m_editBackup.reset();
    m_state = State::Insert;
    // The view learns of the row before the current row moves to it. onNewRecord runs after the
    // state is Insert, so it can set values through setCurrentValue, which refuses to run in
    // Browse.
    emit rowInserted(position);
    setCurrent(position, false);
    if (onNewRecord)
        onNewRecord(*this);
    emit stateChanged();
    afterMove();
    if (afterInsert)
        afterInsert(*this);
}

// Saves any pending edit, then adds the row after the last one in the view.
void ClientDataSet::append() {
    checkBrowseMode();
    newRecord(int(m_view.size()));
}

void ClientDataSet::insert() {
    checkBrowseMode();
    // The new row goes before the current row; with no current row (m_current of -1) it goes
    // first.
    newRecord(std::max(m_current, 0));
}

// Already editing or inserting: nothing to do. On an empty view, edit starts a new row through
// append instead.
void ClientDataSet::edit() {
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!isActive())
        throw invalidOperation(this, QStringLiteral("el conjunto de datos no está abierto"));
    if (m_view.empty()) {
        append();
        return;
    }
    guarded(
        [&] {
            if (beforeEdit)
                beforeEdit(*this);
            markMasterEditing();
            Record *r = currentRecord();
            // Keeps a copy of the row's existing edit, or null, together with its state, so cancel
            // can put both back. editOf then gives the row an edit if it had none.
            m_editBackup = r->edit ? std::make_unique<RowEdit>(*r->edit) : nullptr;
            m_editBackupState = r->state;
            editOf(*r);
            m_state = State::Edit;
        },
        onEditError);
    emit stateChanged();
}

// Refuses the post when required, non-calculated fields are empty, or when the key values equal
// another row's. Null and empty text both count as empty.
void ClientDataSet::validateForPost(const Record &record) {
    QStringList empty;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Field &f = *m_fields[i];
        if (!f.required || f.calculated)
            continue;
        const Value v = f.of(record);
        if (!v.isNull() && !(v.type() == Value::Type::Text && v.toString().isEmpty()))
            continue;
        // A new row leaves out what was never set, and the database puts the column's default.
        const bool assigned =
            record.edit && i < record.edit->assigned.size() && record.edit->assigned[i];
        // On a new row, a null that was never assigned is left for the database when the field
        // belongs to the update table and its column has a default. A null the user assigned
        // explicitly is still reported, because assigned is then true.
        if (record.state == Record::State::Inserted && v.isNull() && !assigned &&
            f.origin == updateTable() && columnsWithDefault().contains(f.baseColumn()))
            continue;
        empty << f.name();
    }
    // Every empty field is collected first, so a single error names them all in field order.
    if (!empty.isEmpty())
        throw DataSetError(
            DataSetError::Kind::RequiredFieldsEmpty,
            QStringLiteral("Field value required: %1").arg(empty.join(QStringLiteral(", "))), empty,
            this);
    // Runs before the key flags of the fields are read below.
    lookupPrimaryKey();
    std::vector<std::pair<const Field *, Value>> key;
    for (const auto &f : m_fields)
        if (f->key) {
            key.emplace_back(f.get(), f->of(record));
            // A key with any null part is not compared at all.
            if (key.back().second.isNull())
                return;
        }
    if (key.empty())
        return;
    // Compares against the current values of every other row in the store, including rows outside
    // the view. Rows in the deleted list are not compared. Each post costs one pass over the rows.
    for (const auto &other : m_store->rows) {
        if (other.get() == &record)
            continue;
        const bool same = std::all_of(
            key.begin(), key.end(), [&](const auto &k) { return k.first->of(*other) == k.second; });
        if (same) {
            const QStringList keys = keyFields();
            throw DataSetError(
                DataSetError::Kind::KeyViolation,
                QStringLiteral("key violation: %1").arg(keys.join(QStringLiteral(", "))), keys,
                this);
        }
    }
}

void ClientDataSet::post() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    guarded(
        [&] {
            if (beforePost)
                beforePost(*this);
            Record *r = currentRecord();
            validateForPost(*r);
            // A row edited back to what was read keeps only its packet.
            if (m_state == State::Edit && r->state == Record::State::Unchanged) {
                if (sameAsRead(*this, *r))
                    r->edit.reset();
                else
                    r->state = Record::State::Modified;
            }
            // Browse is set only after validation and beforePost succeed. A failure leaves the
            // dataset editing, with the user's values intact.
            m_state = State::Browse;
        },
        onPostError);
    // Reached only on success, since guarded throws on any failure.
    m_editBackup.reset();
    emit rowChanged(m_current);
    emit stateChanged();
    if (afterPost)
        afterPost(*this);
}

// Outside Edit or Insert this does nothing. An insert is undone by removing the row from both
// store and view; an edit by restoring the backup taken in edit().
void ClientDataSet::cancel() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (beforeCancel)
        beforeCancel(*this);
    Record *r = currentRecord();
    if (m_state == State::Insert) {
        const int row = m_current;
        auto &rows = m_store->rows;
        rows.erase(
            std::find_if(rows.begin(), rows.end(), [&](const auto &p) { return p.get() == r; }));
        m_view.erase(m_view.begin() + row);
        m_state = State::Browse;
        emit rowRemoved(row);
        setCurrent(row);
    } else {
        // When the row had no edit before edit() began, the backup is null, and all of its changes
        // are dropped.
        r->edit = std::move(m_editBackup);
        r->state = m_editBackupState;
        m_state = State::Browse;
        emit rowChanged(m_current);
        setCurrent(m_current, false);
    }
    m_editBackup.reset();
    emit stateChanged();
    if (afterCancel)
        afterCancel(*this);
}

// Deleting during an insert just cancels the insert. During an edit, the pending changes are
// discarded first and then the row is deleted.
void ClientDataSet::remove() {
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    Record *r = currentRecord();
    if (!r)
        throw invalidOperation(this, QStringLiteral("no hay registros para borrar"));
    guarded(
        [&] {
            if (beforeDelete)
                beforeDelete(*this);
            // The lines are loaded before the check, so lines not yet fetched also count. Any
            // detail store with rows refuses the delete with DetailsExist.
            loadDetails(*r);
            for (const RowStore &store : r->details)
                if (!store.rows.empty())
                    throw DataSetError(DataSetError::Kind::DetailsExist,
                                       QStringLiteral("Cannot delete master record with details"),
                                       {}, this);
            markMasterEditing();
        },
        onDeleteError);
    const int row = m_current;
    auto &rows = m_store->rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const auto &p) { return p.get() == r; });
    // A row inserted since the last save simply disappears. Any other row moves to the deleted
    // list, which keeps it in the change log so revertStore can bring it back.
    RecordPtr owned = std::move(*it);
    rows.erase(it);
    if (owned->state != Record::State::Inserted)
        m_store->deleted.push_back(std::move(owned));
    m_view.erase(m_view.begin() + row);
    emit rowRemoved(row);
    // Deleting the last of five rows (index 4) makes index 3 current; deleting the only row passes
    // -1.
    setCurrent(std::min(row, int(m_view.size()) - 1));
    if (afterDelete)
        afterDelete(*this);
}

// The value is coerced first, so both the comparison and the stored value use the form the field
// keeps.
void ClientDataSet::setCurrentValue(Field &field, const Value &value) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw invalidOperation(this, QStringLiteral("no está en edición o inserción"));
    Record *r = currentRecord();
    const Value converted = coerce(field, value);
    RowEdit &edit = editOf(*r);
    // Marked even when the value does not change, so an explicit null is not later taken for a
    // defaulted column in validateForPost.
    edit.assigned[field.index()] = true;
    // An equal value emits no rowChanged and does not call onChange.
    if (edit.values[field.index()] == converted)
        return;
    edit.values[field.index()] = converted;
    emit rowChanged(m_current);
    if (field.onChange)
        field.onChange(field);
}

// --- change log -----------------------------------------------------------------------------

static bool storeHasChanges(const RowStore &store, const std::vector<ClientDataSet *> &details) {
    // Recursive. A store has changes when it has deleted rows, a row that is not Unchanged, or
    // changes in any detail store. Detail stores are paired with detail datasets by index, a null
    // dataset is skipped, and both sizes bound the loop.
    if (!store.deleted.empty())
        return true;
    for (const auto &r : store.rows) {
        if (r->state != Record::State::Unchanged)
            return true;
        for (size_t i = 0; i < r->details.size() && i < details.size(); ++i)
            if (details[i] && storeHasChanges(r->details[i], details[i]->details()))
                return true;
    }
    return false;
}

bool ClientDataSet::hasChanges() const {
    return storeHasChanges(*m_store, m_details);
}

static void revertStore(RowStore &store, const std::vector<ClientDataSet *> &details) {
    // Drops rows inserted since the last save, then appends the deleted rows at the end, so row
    // order can differ from before. Every row then loses its edit and becomes Unchanged, and the
    // detail stores are reverted the same way.
    std::erase_if(store.rows, [](const auto &r) { return r->state == Record::State::Inserted; });
    for (auto &d : store.deleted)
        store.rows.push_back(std::move(d));
    store.deleted.clear();
    for (auto &r : store.rows) {
        r->edit.reset();
        r->state = Record::State::Unchanged;
        for (size_t i = 0; i < r->details.size() && i < details.size(); ++i)
            if (details[i])
                revertStore(r->details[i], details[i]->details());
    }
}

// Abandons a pending edit, then reverts the whole change log, details included. The view is
// rebuilt because the set and order of rows changed, and the first row becomes current.
void ClientDataSet::cancelUpdates() {
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    revertStore(*m_store, m_details);
    rebuildView();
    emit modelReset();
    setCurrent(0);
}

} // namespace db
