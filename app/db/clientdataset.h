#pragma once

#include "db/connection.h"
#include "db/dataseterror.h"
#include "db/field.h"
#include "db/rowpacket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Statement;
class Transaction;
class ClientDataSet;

// What an error handler decides: abort ends the operation silently once it reported the error,
// fail lets the error go on to the caller.
enum class ErrorAction { Abort, Fail };
enum class UpdateKind { Insert, Modify, Delete };

// Rows of a dataset live in records; a header record owns the lines of each of its detail
// datasets, so a document and its lines form one cache that is applied in one transaction.
// A record keeps the row as read in a compact packet (decoded on access) and its values only
// once it is edited or new, so a large result set costs little more than its data.
struct Record;
struct RecordDeleter {
    void operator()(Record *record) const;
};
using RecordPtr = std::unique_ptr<Record, RecordDeleter>;
using RecordList = std::vector<RecordPtr>;
struct RowStore {
    RowStore() = default;
    RowStore(RowStore &&o) noexcept = default;
    RowStore &operator=(RowStore &&o) noexcept;
    ~RowStore();
    // A record in this store's memory, with a copy of the packet (none when empty).
    RecordPtr newRecord(const packet::Buffer *packet = nullptr);
    // A copy of the packet kept as long as the store.
    const uint8_t *keep(const packet::Buffer &packet);

    RecordList rows;
    RecordList deleted; // removed rows that exist in the database, kept until applied
    bool loaded = false;
    Arena arena; // records and packets; outlives them (see the destructor)
};
// Values of an edited or new row, by field index.
struct RowEdit {
    std::vector<Value> values;
    std::vector<bool> assigned; // set since the row was added: a new row writes these
};
struct Record {
    enum class State : uint8_t { Unchanged, Inserted, Modified };
    const uint8_t *packet = nullptr; // as read or last applied, by statement column
    std::unique_ptr<RowEdit> edit;   // the current values when set; the packet's otherwise
    std::vector<RowStore> details;   // one store per detail dataset of the owner
    State state = State::Inserted;
};

// The outcome of a save: the changes the database refused, each with its dataset.
struct UpdateFailure {
    ClientDataSet *dataSet;
    UpdateKind kind;
    DataSetError error;
};
struct ApplyResult {
    std::vector<UpdateFailure> failures;
    bool committed = false; // what was written is in the database
    int errors() const { return int(failures.size()); }
};

// A client dataset: reads rows through a statement in packets, caches edits, inserts and deletes
// of a header and its nested detail datasets, and writes them all in one transaction.
class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(QObject *parent = nullptr, const QString &name = {});
    ~ClientDataSet() override;

    // --- source -----------------------------------------------------------------------------
    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const;
    // Statement text with ":name" parameters; a window may replace it before opening.
    void setCommandText(const QString &sql) { m_commandText = sql; }
    QString commandText() const { return m_commandText; }
    void setParam(const QString &name, const Value &value);
    Value param(const QString &name) const;
    void clearParams() { m_params.clear(); }
    // Records fetched per request; -1 fetches everything at once.
    int packetRecords = -1;
    // Table written by applyUpdates; by default the table of the first column.
    void setUpdateTable(const QString &table) { m_updateTable = table.toUpper(); }
    QString updateTable() const;
    // Name of the query the rows come from, used by error messages ("QCajas"); the object name
    // with its first letter replaced by "Q" when not set.
    void setSourceName(const QString &name) { m_sourceName = name; }
    QString sourceName() const;

    // --- fields -----------------------------------------------------------------------------
    // Client-only field (calculated, look-up or of an in-memory dataset), defined before open.
    Field &addField(const QString &name, Value::Type type, int size = 0, bool calculated = true);
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const { return *m_fields.at(index); }
    Field &field(const QString &name) const; // throws DataSetError when absent
    Field *findField(const QString &name) const;
    Field &operator[](const QString &name) const { return field(name); }
    // Marks the fields that identify a row (default: the primary key of the update table).
    void setKeyFields(const QStringList &names);
    QStringList keyFields() const;

    // --- nesting ----------------------------------------------------------------------------
    // Makes `detail` hold the lines of each record of this dataset, linked by the given fields
    // (the same names on both sides). Its command text selects the lines of one header by
    // parameters named after the link fields.
    void addDetail(ClientDataSet *detail, const QStringList &linkFields);
    ClientDataSet *master() const { return m_master; }
    const std::vector<ClientDataSet *> &details() const { return m_details; }

    // --- life cycle -------------------------------------------------------------------------
    void open();
    // An empty in-memory dataset with the fields added so far.
    void createDataSet();
    void close();
    void refresh();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isFullyFetched() const { return m_fullyFetched; }
    // Fetches the next packet; returns the number of rows added.
    int fetchMore();
    void fetchAll();

    // --- cursor -----------------------------------------------------------------------------
    int recordCount() const { return int(m_view.size()); }
    int recNo() const { return m_current; } // 0-based; -1 when empty
    bool isEmpty() const { return m_view.empty(); }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool locate(const QStringList &fields, const std::vector<Value> &values);
    bool locate(const QString &field, const Value &value) {
        return locate(QStringList{field}, std::vector<Value>{value});
    }
    // Value of a field in any loaded row, without moving the cursor.
    Value valueAt(int row, int fieldIndex) const;
    // Keeps only the loaded rows the predicate accepts (read values with Field::of); an empty
    // function shows all rows.
    void setFilter(std::function<bool(const Record &)> predicate);
    // Orders the loaded rows by a field (stable; empty values first, text without regard to
    // case) and keeps the current record. Rows fetched later are appended after them, so a
    // caller that wants every row in order fetches them all first.
    void sort(const QString &field, bool descending = false);

    // --- editing ----------------------------------------------------------------------------
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove(); // Delete
    // Posts when editing, so navigation and saving never lose what was typed.
    void checkBrowseMode();

    // --- change log -------------------------------------------------------------------------
    bool hasChanges() const;
    // Writes every cached change of this dataset and its details in one transaction. With more
    // errors than maxErrors nothing is written and the cache stays as it was. A negative limit
    // means no limit: each change runs under its own savepoint, the good ones are committed and
    // the refused ones stay pending. Returns the number of errors; each is reported to the
    // onUpdateError of its dataset once the transaction has ended, never while it is open.
    int applyUpdates(int maxErrors = 0);
    // The same save without calling any handler: the caller reports the result.
    ApplyResult apply(int maxErrors = 0);
    // The same save with more work of the caller in its transaction, after the writes and before
    // the commit (even with nothing cached): what that throws rolls everything back and is a
    // failure of this dataset.
    ApplyResult apply(int maxErrors, const std::function<void(Transaction &)> &inTransaction);
    // The same with work before the writes too: `before` runs once the transaction started and
    // before the cached changes are gathered, so what it sets in them (a new document's id from
    // a generator) is written in the same round trips. What it throws rolls everything back and
    // is a failure of this dataset; what it set stays in the cache.
    ApplyResult apply(int maxErrors, const std::function<void(Transaction &)> &before,
                      const std::function<void(Transaction &)> &after);
    // Waits until the rows of closed datasets, freed in the background, are gone.
    static void waitForFreedRows();
    void cancelUpdates();

    // --- events (one handler each, as windows assign them) -----------------------------------
    std::function<void(ClientDataSet &)> afterOpen, beforeInsert, afterInsert, onNewRecord,
        beforeEdit, beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete,
        afterScroll, beforeFetch, afterFetch;
    std::function<void(ClientDataSet &, const DataSetError &, ErrorAction &)> onEditError,
        onPostError, onDeleteError;
    // The provider's error event: a change that the database refused while applying.
    std::function<void(ClientDataSet &, const DataSetError &, UpdateKind, ErrorAction &)>
        onUpdateError;

signals:
    // For views: the whole set of rows changed, rows were appended by a fetch, one row changed.
    void modelReset();
    void rowsAppended(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    friend class Field;
    friend class UpdateWriter;
    Value currentValue(int index) const;
    RowEdit &editOf(Record &record);
    // Values of the fields read from the statement, in column order (a packet's layout).
    void packetOf(const Record &record, packet::Buffer &out) const;
    static void release(RowStore &&store, std::vector<Record *> &&view);
    void setCurrentValue(Field &field, const Value &value);
    Record *currentRecord() const;
    void rebuildView();
    void setCurrent(int row, bool notify = true);
    void afterMove();
    void createFieldsFrom(const Statement &statement);
    int fetchPacket(int limit);
    void finishFetch();
    void attachStore(RowStore *store);
    void loadDetails(Record &record);
    void newRecord(int position);
    void validateForPost(const Record &record);
    void lookupPrimaryKey();
    // Base columns of the update table that the database fills in when an insert leaves them
    // out (a default of the column or of its domain); read once.
    const QStringList &columnsWithDefault();
    void dropStoreFor(Record &record);
    template <typename F>
    void guarded(
        F &&operation,
        const std::function<void(ClientDataSet &, const DataSetError &, ErrorAction &)> &handler);
    void markMasterEditing();

    Connection *m_connection = nullptr;
    QString m_commandText;
    std::vector<Param> m_params;
    QString m_updateTable;
    QString m_sourceName;
    std::vector<std::unique_ptr<Field>> m_fields;
    bool m_keysResolved = false;
    std::optional<QStringList> m_columnsWithDefault;

    ClientDataSet *m_master = nullptr;
    QStringList m_linkFields;
    std::vector<ClientDataSet *> m_details;
    int m_detailIndex = -1; // position of this dataset among its master's details

    RowStore m_rootStore;
    RowStore *m_store = &m_rootStore;
    std::vector<Record *> m_view;
    std::function<bool(const Record &)> m_filter;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    std::unique_ptr<RowEdit> m_editBackup;
    int m_columns = 0; // columns of the statement, the values of a packet
    Record::State m_editBackupState = Record::State::Unchanged;

    std::unique_ptr<Transaction> m_fetchTransaction;
    std::unique_ptr<Statement> m_fetchStatement;
    packet::Buffer m_packet;
    bool m_fullyFetched = true;
    bool m_fetching = false; // a packet is being read: a view asking for more waits for it
};

} // namespace db
