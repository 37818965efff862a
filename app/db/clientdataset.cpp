/*
 * Holds query results in memory and moves a cursor over them. Rows read by a Statement inside a
 * read-only Transaction are copied as packets into a RowStore's arena. A vector of Record
 * pointers, filtered when a predicate is set, is the view that the cursor, lookups, sort and model
 * signals work on. open runs the query and reads the first packet; later moves fetch more until
 * finishFetch commits and drops the statement. A master keeps, inside each record, one RowStore
 * per detail, loaded on first visit and attached to the open details as its cursor moves.
 */
#include "db/clientdataset.h"
#include "db/datasetinternal.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QScopedValueRollback>
#include <QThreadPool>

#include <algorithm>
#include <cstring>

namespace db {

using detail::coerce;
using detail::invalidOperation;

// Puts the dataset's object name before the message, so the error says which dataset refused; no
// field names are attached.
DataSetError detail::invalidOperation(ClientDataSet *ds, const QString &what) {
    return DataSetError(DataSetError::Kind::InvalidOperation,
                        QStringLiteral("%1: %2").arg(ds->objectName(), what), {}, ds);
}

namespace {

// Values keep the field's own type so that comparisons and sums are exact.
Value convert(const Field &field, const Value &value) {
    // Null values and values already of the field's type pass through untouched; text always goes
    // through the field's own parser.
    if (value.isNull() || value.type() == field.type())
        return value;
    if (value.type() == Value::Type::Text)
        return field.parse(value.toString());
    // A direct conversion that throws DbError falls back to parsing the value's text form with the
    // field's parser.
    try {
        switch (field.type()) {
        case Value::Type::Decimal:
            return Value(value.toCurrency());
        case Value::Type::Integer:
            return Value(value.toInt64());
        case Value::Type::Double:
            return Value(value.toDouble());
        case Value::Type::Text:
            return Value(value.toString());
        case Value::Type::Date:
            return Value(value.toDate());
        case Value::Type::Timestamp:
            return Value(value.toDateTime());
        // Types with no case here, Time among them, are returned as given.
        default:
            return value;
        }
    } catch (const DbError &) {
        return field.parse(value.toString());
    }
}

bool isControl(QChar c) {
    // Other_Control is the Unicode Cc category: tab, line feed, carriage return and the other C0
    // and C1 codes.
    return c.category() == QChar::Other_Control;
}

} // namespace

// The value as the field keeps it, which is what a save writes: amounts rounded to the column's
// scale with Currency's one rounding policy (a client-only amount, scale 0, keeps four
// decimals), single-line texts without control characters.
Value detail::coerce(const Field &field, const Value &value) {
    try {
        Value v = convert(field, value);
        if (v.isNull())
            return v;
        // withDecimals carries the column's scale, or 2 for a column of scale 0.
        if (field.type() == Value::Type::Decimal) {
            const Currency amount = v.toCurrency();
            return Value(field.scale > 0 ? amount.rounded(field.scale) : amount)
                .withDecimals(field.scale > 0 ? field.scale : 2);
        }
        // Text columns with a length are single-line; long texts (blobs) keep their lines.
        if (field.type() == Value::Type::Text && field.size > 0) {
            QString text = v.toString();
            // The text is rebuilt only when a control character is found: "ABC\tDEF" in a column
            // with a length becomes "ABCDEF", while a blob keeps its tabs and line breaks.
            if (std::any_of(text.cbegin(), text.cend(), isControl))
                return Value(text.removeIf(isControl));
        }
        return v;
    } catch (const std::overflow_error &) {
        throw DataSetError(DataSetError::Kind::InvalidValue,
                           QStringLiteral("%1: %2").arg(
                               field.label(), QString::fromUtf8(Currency::OverflowMessage)),
                           {field.name()}, &field.dataSet());
    }
}

// --- rows -----------------------------------------------------------------------------------

void RecordDeleter::operator()(Record *record) const {
    record->~Record(); // its memory belongs to the store's arena
}

RowStore &RowStore::operator=(RowStore &&o) noexcept {
    if (this != &o) {
        RowStore old(std::move(*this)); // freed in its own order, records before their arena
        rows = std::move(o.rows);
        deleted = std::move(o.deleted);
        loaded = o.loaded;
        arena = std::move(o.arena);
    }
    return *this;
}

// Records are destroyed in this body because the arena member that holds their memory is only
// destroyed after it.
RowStore::~RowStore() {
    rows.clear();
    deleted.clear();
}

// The copy lives as long as the arena and no longer depends on the caller's Buffer.
const uint8_t *RowStore::keep(const packet::Buffer &packet) {
    auto *bytes = static_cast<uint8_t *>(arena.allocate(packet.size()));
    std::memcpy(bytes, packet.data(), packet.size());
    return bytes;
}

RecordPtr RowStore::newRecord(const packet::Buffer *packet) {
    // The packet right behind its record: one allocation, read together.
    const size_t size = packet ? packet->size() : 0;
    auto *memory = static_cast<std::byte *>(arena.allocate(sizeof(Record) + size));
    // Placement new builds the Record in arena memory, and the RecordPtr deleter later runs only
    // its destructor. Without a packet the block is just sizeof(Record) and packet is left as
    // Record sets it.
    RecordPtr r(new (memory) Record);
    if (packet) {
        std::memcpy(memory + sizeof(Record), packet->data(), size);
        r->packet = reinterpret_cast<const uint8_t *>(memory + sizeof(Record));
    }
    return r;
}

namespace {

// One thread frees the rows of large closed datasets, so closing never waits on a million
// destructors and frees on the GUI thread.
QThreadPool &freeingPool() {
    static QThreadPool pool;
    // The comma expression runs setMaxThreadCount(1) once, during the first call's static
    // initialisation, so frees run one at a time in the order they were queued.
    static const bool configured = (pool.setMaxThreadCount(1), true);
    Q_UNUSED(configured);
    return pool;
}

// 1 << 20 is 1,048,576 arena bytes; stores below that are freed on the calling thread.
constexpr size_t kFreeInBackground = 1 << 20; // bytes of rows

} // namespace

// A store under the threshold is destroyed at once by the local. A larger one moves to the heap
// together with its view and is deleted by the pool's single thread; the view goes first because
// its pointers point into the store.
void ClientDataSet::release(RowStore &&store, std::vector<Record *> &&view) {
    if (store.arena.bytes() < kFreeInBackground) {
        RowStore freed(std::move(store));
        return;
    }
    auto *rows = new RowStore(std::move(store));
    auto *pointers = new std::vector<Record *>(std::move(view));
    freeingPool().start([rows, pointers] {
        delete pointers;
        delete rows;
    });
}

// Blocks until every free queued by release has finished.
void ClientDataSet::waitForFreedRows() {
    freeingPool().waitForDone();
}

ClientDataSet::ClientDataSet(QObject *parent, const QString &name) : QObject(parent) {
    setObjectName(name);
}

ClientDataSet::~ClientDataSet() {
    // The statement is dropped before the transaction it runs in.
    m_fetchStatement.reset();
    m_fetchTransaction.reset();
    release(std::move(m_rootStore), std::move(m_view));
    // The details outlive this dataset, but their rows lived in this dataset's records. So each
    // detail goes back to its own empty root store with no current row.
    for (ClientDataSet *d : m_details)
        if (d) {
            d->m_master = nullptr;
            d->m_store = &d->m_rootStore;
            d->m_view.clear(); // its rows were this dataset's
            d->m_current = -1;
        }
    // Nulling this dataset's slot stops the master from closing or attaching a destroyed detail.
    if (m_master && m_detailIndex >= 0)
        m_master->m_details[m_detailIndex] = nullptr;
}

// --- source ---------------------------------------------------------------------------------

Connection *ClientDataSet::connection() const {
    // A detail without a connection of its own uses its master's, up the chain.
    if (m_connection)
        return m_connection;
    return m_master ? m_master->connection() : nullptr;
}

void ClientDataSet::setParam(const QString &name, const Value &value) {
    // Names compare without regard to case: setting "numero" after "NUMERO" overwrites the value
    // and keeps the first spelling, and an unknown name is appended.
    for (Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    m_params.push_back({name, value});
}

Value ClientDataSet::param(const QString &name) const {
    for (const Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    // A parameter that was never set reads as a null Value.
    return {};
}

QString ClientDataSet::updateTable() const {
    // An explicit table wins. Otherwise the relation of the first field read from a table is used,
    // so a query with only expression columns has no update table.
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    for (const auto &f : m_fields)
        if (!f->origin.isEmpty())
            return f->origin;
    return {};
}

QString ClientDataSet::sourceName() const {
    if (!m_sourceName.isEmpty())
        return m_sourceName;
    const QString name = objectName();
    // The default swaps the first character for Q: "CFACTURAS" gives "QFACTURAS", and an empty
    // object name stays empty.
    return name.isEmpty() ? name : QLatin1Char('Q') + name.mid(1);
}

// --- fields ---------------------------------------------------------------------------------

Field &ClientDataSet::addField(const QString &name, Value::Type type, int size, bool calculated) {
    // A name already present, in any case, returns that field as it is, so this call's type, size
    // and calculated are ignored. New names are stored in upper case and indexed by their
    // position.
    if (Field *existing = findField(name))
        return *existing;
    auto field = std::make_unique<Field>(*this, int(m_fields.size()), name.toUpper(), type);
    field->size = size;
    field->calculated = calculated;
    m_fields.push_back(std::move(field));
    return *m_fields.back();
}

Field *ClientDataSet::findField(const QString &name) const {
    // Every access by name comes here, mostly with the name as stored (upper case): an exact
    // match first spares the case-insensitive comparisons, a large share of typing a document.
    for (const auto &f : m_fields)
        if (f->name() == name)
            return f.get();
    for (const auto &f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &ClientDataSet::field(const QString &name) const {
    if (Field *f = findField(name))
        return *f;
    // An unknown name throws instead of returning null, so callers of field() need no check.
    throw DataSetError(DataSetError::Kind::InvalidOperation,
                       QStringLiteral("%1: no existe el campo %2").arg(objectName(), name), {name},
                       const_cast<ClientDataSet *>(this));
}

void ClientDataSet::setKeyFields(const QStringList &names) {
    // Every key flag is replaced, not only the named ones, and the keys count as resolved, so
    // lookupPrimaryKey never queries afterwards.
    for (const auto &f : m_fields)
        f->key = names.contains(f->name(), Qt::CaseInsensitive);
    m_keysResolved = true;
}

QStringList ClientDataSet::keyFields() const {
    QStringList names;
    for (const auto &f : m_fields)
        if (f->key)
            names << f->name();
    return names;
}

void ClientDataSet::lookupPrimaryKey() {
    // Each early exit still marks the keys resolved, so the catalogue is read at most once. Keys
    // set by hand, a missing connection or a missing table all skip the query.
    if (m_keysResolved || !keyFields().isEmpty() || !connection() || updateTable().isEmpty()) {
        m_keysResolved = true;
        return;
    }
    Transaction tr(*connection(), Transaction::Mode::ReadOnly);
    // Reads the primary key's columns from the Firebird system tables, in key order.
    Statement st(tr,
                 QStringLiteral("select s.rdb$field_name from rdb$relation_constraints c "
                                "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                "where c.rdb$relation_name = :tabla and c.rdb$constraint_type = "
                                "'PRIMARY KEY' order by s.rdb$field_position"));
    const QString table = updateTable();
    st.bind(QStringLiteral("tabla"), table);
    st.execute();
    // By base column: a key selected under an alias is still the key.
    while (st.next()) {
        // System table names come padded with blanks, hence the trim before comparing.
        const QString column = st.value(0).toString().trimmed();
        for (const auto &f : m_fields)
            if (!f->calculated && f->origin == table && f->baseColumn() == column)
                f->key = true;
    }
    tr.commit();
    m_keysResolved = true;
}

const QStringList &ClientDataSet::columnsWithDefault() {
    // The list is cached on first use, an empty one included, so a dataset first asked without a
    // connection or table keeps answering empty.
    if (m_columnsWithDefault)
        return *m_columnsWithDefault;
    QStringList columns;
    if (connection() && !updateTable().isEmpty()) {
        Transaction tr(*connection(), Transaction::Mode::ReadOnly);
        // A default counts whether it is set on the column itself or on the domain the column is
        // declared with.
        Statement st(
            tr, QStringLiteral(
                    "select rf.rdb$field_name from rdb$relation_fields rf "
                    "join rdb$fields d on d.rdb$field_name = rf.rdb$field_source "
                    "where rf.rdb$relation_name = :tabla and "
                    "(rf.rdb$default_source is not null or d.rdb$default_source is not null)"));
        st.bind(QStringLiteral("tabla"), updateTable());
        st.execute();
        while (st.next())
            columns << st.value(0).toString().trimmed();
        tr.commit();
    }
    m_columnsWithDefault = columns;
    return *m_columnsWithDefault;
}

void ClientDataSet::createFieldsFrom(const Statement &statement) {
    // Fields this statement does not return, such as calculated ones or those from an earlier
    // query, lose their column and read nothing from the packets.
    for (const auto &f : m_fields)
        f->m_column = -1;
    m_columns = statement.columnCount();
    for (int i = 0; i < statement.columnCount(); ++i) {
        const Column &c = statement.column(i);
        Field *f = findField(c.alias);
        if (!f) {
            // Only new fields take the required flag and the amount display format from the
            // statement. Existing ones keep theirs, while size, scale, origin and column are
            // always refreshed below.
            f = &addField(c.alias, c.type, c.length, false);
            f->required = !c.nullable;
            f->displayFormat =
                c.type == Value::Type::Decimal ? QStringLiteral("#,###.00") : QString();
        }
        f->size = c.length;
        f->scale = c.scale;
        f->origin = c.relation.trimmed().toUpper();
        // Expression columns have no relation, so they get neither an origin nor an origin column.
        f->originColumn = f->origin.isEmpty() ? QString() : c.name.trimmed().toUpper();
        f->calculated = false;
        f->m_column = i;
    }
}

// --- nesting --------------------------------------------------------------------------------

void ClientDataSet::addDetail(ClientDataSet *detail, const QStringList &linkFields) {
    // The detail's index is its position in m_details, and every record's details vector is
    // indexed by it. A destroyed detail leaves a null slot, so the other indexes stay as they are.
    detail->m_master = this;
    detail->m_linkFields = linkFields;
    detail->m_detailIndex = int(m_details.size());
    m_details.push_back(detail);
}

void ClientDataSet::markMasterEditing() {
    // A change in a detail calls edit() on its master, but only when the master is browsing and
    // has a current row.
    if (m_master && m_master->m_state == State::Browse && m_master->currentRecord())
        m_master->edit();
}

void ClientDataSet::loadDetails(Record &record) {
    // Grows the record's details to one store per detail; each store is loaded at most once, as
    // its loaded flag records.
    record.details.resize(m_details.size());
    for (ClientDataSet *d : m_details) {
        if (!d)
            continue;
        RowStore &store = record.details[d->m_detailIndex];
        if (store.loaded)
            continue;
        store.loaded = true;
        // Inserted records, and details without a query, get an empty store that still counts as
        // loaded.
        if (record.state == Record::State::Inserted || d->m_commandText.isEmpty())
            continue;
        Transaction tr(*connection(), Transaction::Mode::ReadOnly);
        Statement st(tr, d->m_commandText);
        // Link fields are bound from this record's values. The detail's own parameters fill in the
        // rest and never override a link of the same name.
        for (const QString &link : d->m_linkFields)
            if (st.hasParameter(link))
                st.bind(link, field(link).of(record));
        for (const Param &p : d->m_params)
            if (st.hasParameter(p.name) && !d->m_linkFields.contains(p.name, Qt::CaseInsensitive))
                st.bind(p.name, p.value);
        // Fields are mapped to this statement's columns before its rows are read.
        d->createFieldsFrom(st);
        st.execute();
        // m_packet is reused as the read buffer; newRecord copies it into the store's arena.
        while (st.nextPacket(m_packet)) {
            RecordPtr r = store.newRecord(&m_packet);
            r->state = Record::State::Unchanged;
            store.rows.push_back(std::move(r));
        }
        tr.commit();
    }
}

void ClientDataSet::attachStore(RowStore *store) {
    // A null store detaches: the detail falls back to a fresh, empty root store. Either way it
    // returns to Browse and moves to the first row, or to none when it is empty.
    m_store = store ? store : &m_rootStore;
    if (!store)
        m_rootStore = RowStore();
    m_state = State::Browse;
    rebuildView();
    emit modelReset();
    setCurrent(m_view.empty() ? -1 : 0);
}

// --- life cycle -----------------------------------------------------------------------------

void ClientDataSet::open() {
    if (isActive())
        return;
    if (m_master) {
        // A detail opens only under an open master and takes its rows from the master's current
        // record.
        if (!m_master->isActive())
            throw invalidOperation(this, QStringLiteral("el encabezado no está abierto"));
        // The detail's query is only prepared here, to learn its fields; its rows are read for
        // each master record by loadDetails.
        if (!m_commandText.isEmpty() && connection()) {
            Transaction tr(*connection(), Transaction::Mode::ReadOnly);
            Statement st(tr, m_commandText);
            createFieldsFrom(st);
        }
        Record *masterRecord = m_master->currentRecord();
        if (masterRecord)
            m_master->loadDetails(*masterRecord);
        attachStore(masterRecord ? &masterRecord->details[m_detailIndex] : nullptr);
        emit stateChanged();
        return;
    }
    if (!connection())
        throw invalidOperation(this, QStringLiteral("sin conexión"));
    m_rootStore = RowStore();
    m_store = &m_rootStore;
    // The read-only transaction stays open for as long as rows remain to be fetched, and
    // finishFetch ends it.
    m_fetchTransaction = std::make_unique<Transaction>(*connection(), Transaction::Mode::ReadOnly);
    try {
        m_fetchStatement = std::make_unique<Statement>(*m_fetchTransaction, m_commandText);
        for (const Param &p : m_params)
            if (m_fetchStatement->hasParameter(p.name))
                m_fetchStatement->bind(p.name, p.value);
        createFieldsFrom(*m_fetchStatement);
        m_fetchStatement->execute();
    } catch (...) {
        m_fetchStatement.reset();
        m_fetchTransaction.reset();
        throw;
    }
    m_fullyFetched = false;
    m_state = State::Browse;
    // Only the first packet is read here; a negative packetRecords reads every row at once.
    fetchPacket(packetRecords);
    rebuildView();
    emit modelReset();
    // Details are forced to Inactive so that open() does not return early and they reopen against
    // the new rows.
    for (ClientDataSet *d : m_details)
        if (d) {
            d->m_state = State::Inactive;
            d->open();
        }
    setCurrent(m_view.empty() ? -1 : 0);
    emit stateChanged();
    if (afterOpen)
        afterOpen(*this);
}

// An empty dataset with no statement: the store counts as loaded and fully fetched, so cursor
// moves never try to fetch.
void ClientDataSet::createDataSet() {
    close();
    m_rootStore = RowStore();
    m_rootStore.loaded = true;
    m_store = &m_rootStore;
    m_fullyFetched = true;
    m_state = State::Browse;
    rebuildView();
    emit modelReset();
    setCurrent(-1);
    emit stateChanged();
}

void ClientDataSet::close() {
    // A dataset that is inactive but still holds a fetch statement is closed too, which ends that
    // statement and its transaction.
    if (!isActive() && !m_fetchStatement)
        return;
    for (ClientDataSet *d : m_details)
        if (d)
            d->close();
    finishFetch();
    m_state = State::Inactive;
    // Only a root dataset releases its rows, because a detail's store belongs to a master record.
    if (!m_master)
        release(std::move(m_rootStore), std::move(m_view));
    m_rootStore = RowStore();
    m_store = &m_rootStore;
    m_view.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit modelReset();
    emit stateChanged();
}

void ClientDataSet::refresh() {
    // The row number survives the reopen, clamped to recordCount() - 1: row 10 with four rows
    // afterwards lands on row 3.
    const int row = m_current;
    close();
    open();
    if (row >= 0 && !m_view.empty())
        moveTo(std::min(row, recordCount() - 1));
}

int ClientDataSet::fetchPacket(int limit) {
    // The busy message of beforeFetch repaints, and a grid laying itself out may ask for more
    // rows in the middle of this packet.
    if (m_fullyFetched || !m_fetchStatement || m_fetching)
        return 0;
    // The rollback clears m_fetching on every exit, a throw included, while a call made during
    // this packet returns 0.
    const QScopedValueRollback<bool> fetching(m_fetching, true);
    if (beforeFetch)
        beforeFetch(*this);
    int added = 0;
    try {
        // A negative limit reads to the end, and a limit of 50 stops after 50 rows; once the
        // statement runs dry, finishFetch ends it.
        while (limit < 0 || added < limit) {
            if (!m_fetchStatement->nextPacket(m_packet)) {
                finishFetch();
                break;
            }
            RecordPtr r = m_rootStore.newRecord(&m_packet);
            r->state = Record::State::Unchanged;
            m_rootStore.rows.push_back(std::move(r));
            ++added;
        }
    } catch (...) {
        // afterFetch runs on failure too, so it always pairs with beforeFetch.
        if (afterFetch)
            afterFetch(*this);
        throw;
    }
    if (afterFetch)
        afterFetch(*this);
    return added;
}

void ClientDataSet::finishFetch() {
    m_fullyFetched = true;
    m_fetchStatement.reset();
    if (m_fetchTransaction) {
        try {
            m_fetchTransaction->commit();
        } catch (const DbError &) {
            // A read-only transaction has nothing to lose; its end is not worth an error box.
        }
        m_fetchTransaction.reset();
    }
}

int ClientDataSet::fetchMore() {
    // With a filter some new rows may stay hidden, so the view is rebuilt and reset. Otherwise the
    // new rows are appended and announced as an inclusive range: 100 rows plus 50 fetched gives
    // rowsAppended(100, 149).
    const int before = int(m_view.size());
    const int added = fetchPacket(packetRecords < 0 ? -1 : packetRecords);
    if (added == 0)
        return 0;
    if (m_filter) {
        rebuildView();
        emit modelReset();
    } else {
        for (auto it = m_rootStore.rows.end() - added; it != m_rootStore.rows.end(); ++it)
            m_view.push_back(it->get());
        emit rowsAppended(before, int(m_view.size()) - 1);
    }
    return added;
}

void ClientDataSet::fetchAll() {
    // Each call adds one more packet, until the statement ends.
    while (!m_fullyFetched)
        fetchMore();
}

// --- cursor ---------------------------------------------------------------------------------

void ClientDataSet::rebuildView() {
    // The view holds pointers into the attached store, so any change to that store's rows needs a
    // rebuild.
    m_view.clear();
    for (auto &r : m_store->rows)
        if (!m_filter || m_filter(*r))
            m_view.push_back(r.get());
}

Record *ClientDataSet::currentRecord() const {
    // Null when there is no current row or the index lies past the view.
    return m_current >= 0 && m_current < int(m_view.size()) ? m_view[m_current] : nullptr;
}

Value ClientDataSet::currentValue(int index) const {
    const Record *r = currentRecord();
    return r ? m_fields[index]->of(*r) : Value();
}

Value ClientDataSet::valueAt(int row, int fieldIndex) const {
    // A row or field out of range gives a null Value instead of throwing.
    if (row < 0 || row >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return m_fields[fieldIndex]->of(*m_view[row]);
}

RowEdit &ClientDataSet::editOf(Record &record) {
    // The edit buffer is made on the first change and starts from each field's original value.
    if (!record.edit) {
        record.edit = std::make_unique<RowEdit>();
        record.edit->values.reserve(m_fields.size());
        for (const auto &f : m_fields)
            record.edit->values.push_back(f->originalOf(record));
    }
    // Fields added after the row was read or made.
    record.edit->values.resize(m_fields.size());
    // assigned grows along with values, one flag per field.
    record.edit->assigned.resize(m_fields.size());
    return *record.edit;
}

void ClientDataSet::packetOf(const Record &record, packet::Buffer &out) const {
    // One slot per statement column: a column that no field maps stays null, and fields with no
    // column are left out.
    std::vector<Value> values(m_columns);
    for (const auto &f : m_fields)
        if (f->m_column >= 0 && f->m_column < m_columns)
            values[f->m_column] = f->of(record);
    packet::encode(out, values);
}

void ClientDataSet::setCurrent(int row, bool notify) {
    // Clamps the row: with 5 rows, 9 becomes 4 and -3 becomes 0. bof holds on the first row, and
    // eof is set here only for an empty view.
    m_current = m_view.empty() ? -1 : std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_view.empty();
    if (Record *r = currentRecord()) {
        // The current record's detail stores are loaded before they are attached to the open
        // details.
        if (!m_details.empty())
            loadDetails(*r);
        for (ClientDataSet *d : m_details)
            if (d && d->isActive())
                d->attachStore(&r->details[d->m_detailIndex]);
    } else {
        for (ClientDataSet *d : m_details)
            if (d && d->isActive())
                d->attachStore(nullptr);
    }
    // With notify false the move is silent: no currentChanged and no afterScroll.
    if (notify)
        afterMove();
}

void ClientDataSet::afterMove() {
    emit currentChanged(m_current);
    if (afterScroll)
        afterScroll(*this);
}

void ClientDataSet::first() {
    checkBrowseMode();
    setCurrent(0);
    m_bof = true;
}

void ClientDataSet::last() {
    checkBrowseMode();
    // The whole result is read first, so that the last row really is the last.
    fetchAll();
    setCurrent(int(m_view.size()) - 1);
    // eof is set here because setCurrent sets it only for an empty view.
    m_eof = true;
}

void ClientDataSet::next() {
    checkBrowseMode();
    // At the end of the loaded rows one more packet is fetched. If none arrives, eof is set and
    // the cursor stays where it is, with no notification.
    if (m_current + 1 >= int(m_view.size()) && !m_fullyFetched)
        fetchMore();
    if (m_current + 1 < int(m_view.size())) {
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void ClientDataSet::prior() {
    checkBrowseMode();
    // On the first row, prior() only sets bof and sends no notification.
    if (m_current > 0) {
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void ClientDataSet::moveTo(int row) {
    checkBrowseMode();
    // Packets are fetched until the row exists or the rows run out; setCurrent then clamps what is
    // left.
    while (row >= int(m_view.size()) && !m_fullyFetched)
        fetchMore();
    setCurrent(row);
}

bool ClientDataSet::locate(const QStringList &fields, const std::vector<Value> &values) {
    checkBrowseMode();
    std::vector<int> indexes;
    for (const QString &name : fields)
        indexes.push_back(field(name).index());
    std::vector<Value> wanted;
    // Values are coerced to each field's type so that they compare like stored values: the text
    // "10" sought in an Integer field becomes 10.
    for (size_t i = 0; i < indexes.size(); ++i)
        wanted.push_back(coerce(*m_fields[indexes[i]], values[i]));
    auto matches = [&](const Record *r) {
        for (size_t i = 0; i < indexes.size(); ++i)
            if (wanted[i] != m_fields[indexes[i]]->of(*r))
                return false;
        return true;
    };
    // Reaching the end of the view fetches another packet, so the search fails only once the
    // result is used up. With a filter, only rows in the view can match.
    for (int row = 0;; ++row) {
        if (row >= int(m_view.size())) {
            if (m_fullyFetched || fetchMore() == 0)
                return false;
        }
        if (row < int(m_view.size()) && matches(m_view[row])) {
            setCurrent(row);
            return true;
        }
    }
}

void ClientDataSet::setFilter(std::function<bool(const Record &)> predicate) {
    checkBrowseMode();
    // An empty function shows every row again.
    m_filter = std::move(predicate);
    rebuildView();
    emit modelReset();
    // Moves to the first visible row.
    setCurrent(0);
}

namespace {

template <typename T> int threeWay(const T &a, const T &b) {
    // Needs only operator<, so any value type that can be ordered works.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareValues(const Value &a, const Value &b) {
    // Nulls sort first: null against a value gives -1, and two nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    // The type of a decides. Text and types with no case here compare as strings, without regard
    // to case.
    switch (a.type()) {
    case Value::Type::Integer:
        return threeWay(a.toInt64(), b.toInt64());
    case Value::Type::Decimal:
        return threeWay(a.toCurrency(), b.toCurrency());
    case Value::Type::Double:
        return threeWay(a.toDouble(), b.toDouble());
    case Value::Type::Date:
        return threeWay(a.toDate(), b.toDate());
    case Value::Type::Time:
        return threeWay(a.toTime(), b.toTime());
    case Value::Type::Timestamp:
        return threeWay(a.toDateTime(), b.toDateTime());
    default:
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
}

} // namespace

void ClientDataSet::sort(const QString &fieldName, bool descending) {
    checkBrowseMode();
    const int index = field(fieldName).index();
    Record *current = currentRecord();
    const Field &f = *m_fields[index];
    // The store's rows themselves are sorted, not just the view, so the order lasts across filter
    // changes. The sort is stable, so rows with equal keys keep their earlier order.
    std::stable_sort(m_store->rows.begin(), m_store->rows.end(),
                     [&](const RecordPtr &a, const RecordPtr &b) {
                         const int c = compareValues(f.of(*a), f.of(*b));
                         return descending ? c > 0 : c < 0;
                     });
    rebuildView();
    emit modelReset();
    // The previous current record stays current if it is still visible; otherwise the first row
    // becomes current.
    const auto at = std::find(m_view.begin(), m_view.end(), current);
    setCurrent(at == m_view.end() ? 0 : int(at - m_view.begin()));
}

} // namespace db
