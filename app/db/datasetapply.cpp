// Writing the change log of a client dataset and its details in one transaction.

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QHash>

#include <algorithm>
#include <array>

#include <unordered_map>
#include <utility>

namespace db {

namespace {

// Limits of one EXECUTE BLOCK, well inside what Firebird 3 accepts: 255 table contexts per
// request (an INSERT takes one, an UPDATE or DELETE two) and input messages of megabytes.
constexpr int kBlockContexts = 200;
constexpr int kBlockParameters = 1000;
constexpr int kBlockMessageBytes = 256 * 1024;

// Room a value of the field takes in a block's input message, roughly: UTF8 text up to four
// bytes a character, anything else eight bytes and its null flag.
int messageBytes(const Field &f) {
    return 16 + 4 * f.size;
}

// A value written to a column, or the key value that finds the row.
struct Slot {
    const Field *field;
    Value value;
};

// What one operation writes.
struct Plan {
    QString table;
    UpdateKind kind = UpdateKind::Insert;
    std::vector<Slot> values; // INSERT: its columns; UPDATE: the changed columns
    std::vector<Slot> keys;   // UPDATE and DELETE: the key the row had when read
    std::vector<Slot> checks; // UPDATE: the changed columns as read, still so in the database
    bool empty() const { return kind == UpdateKind::Modify && values.empty(); }
    // Values before keys before checks: the order of the placeholders in the text.
    std::array<const std::vector<Slot> *, 3> lists() const { return {&values, &keys, &checks}; }
};

// The statement of a plan. `name(slot, role)` gives each value its placeholder, values before
// keys, in the order they are to be bound.
template <typename Name> QString statementText(const Plan &p, Name &&name) {
    QString sql;
    if (p.kind == UpdateKind::Insert) {
        sql = QStringLiteral("insert into ") + p.table + QStringLiteral(" (");
        for (size_t i = 0; i < p.values.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + p.values[i].field->baseColumn();
        sql += QStringLiteral(") values (");
        for (size_t i = 0; i < p.values.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + name(p.values[i], "");
        return sql + QLatin1Char(')');
    }
    if (p.kind == UpdateKind::Modify) {
        sql = QStringLiteral("update ") + p.table + QStringLiteral(" set ");
        for (size_t i = 0; i < p.values.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + p.values[i].field->baseColumn() +
                   QStringLiteral(" = ") + name(p.values[i], "N_");
    } else {
        sql = QStringLiteral("delete from ") + p.table;
    }
    sql += QStringLiteral(" where ");
    for (size_t i = 0; i < p.keys.size(); ++i)
        sql += (i ? QStringLiteral(" and ") : QString()) + p.keys[i].field->baseColumn() +
               QStringLiteral(" = ") + name(p.keys[i], "K_");
    // Another user's change to a column this save changes too: the row is not found.
    for (const Slot &s : p.checks)
        sql += QStringLiteral(" and ") + s.field->baseColumn() +
               QStringLiteral(" is not distinct from ") + name(s, "O_");
    return sql;
}

bool checksRows(const std::vector<Plan> &plans) {
    return std::any_of(plans.begin(), plans.end(), [](const Plan &p) { return !p.keys.empty(); });
}

// An EXECUTE BLOCK running the plans in order, with input parameters typed as the columns they
// go to. With an UPDATE or DELETE among them its one output row is the position of the first
// that found no row; without, it has no output, which the engine runs faster than a row source.
QString blockText(const std::vector<Plan> &plans) {
    // The text is a function of the tables, kinds and columns alone; building it costs more
    // than running it, and a window saves documents of a few shapes over and over.
    QString shape;
    shape.reserve(int(plans.size()) * 160);
    for (const Plan &p : plans) {
        shape += QChar(u'0' + int(p.kind));
        shape += p.table;
        for (const auto *list : p.lists()) {
            for (const Slot &s : *list) {
                shape += QLatin1Char(',');
                shape += s.field->baseColumn();
            }
            shape += QLatin1Char(';');
        }
    }
    thread_local QHash<QString, QString> texts;
    if (const auto it = texts.constFind(shape); it != texts.constEnd())
        return *it;

    QStringList declarations;
    QString body;
    int position = 0;
    for (const Plan &p : plans) {
        ++position;
        body += statementText(p, [&](const Slot &s, const char *) {
            const QString name = QLatin1Char('P') + QString::number(declarations.size() + 1);
            declarations << name + QStringLiteral(" type of column ") + p.table + QLatin1Char('.') +
                                s.field->baseColumn() + QStringLiteral(" = :") + name;
            return QLatin1Char(':') + name;
        });
        body += QStringLiteral(";\n");
        if (!p.keys.empty())
            body +=
                QStringLiteral("if (row_count = 0) then begin failed = %1; suspend; exit; end\n")
                    .arg(position);
    }
    const bool checks = checksRows(plans);
    const QString text = QStringLiteral("execute block (") +
                         declarations.join(QStringLiteral(", ")) +
                         (checks ? QStringLiteral(")\nreturns (failed integer)\nas\nbegin\n")
                                 : QStringLiteral(")\nas\nbegin\n")) +
                         body + (checks ? QStringLiteral("suspend;\nend") : QStringLiteral("end"));
    if (texts.size() >= 256)
        texts.clear();
    texts.insert(shape, text);
    return text;
}

} // namespace

class UpdateWriter {
public:
    UpdateWriter(Transaction &tr, int maxErrors) : m_tr(tr), m_maxErrors(maxErrors) {}

    // A negative limit means no limit.
    bool limitExceeded() const { return m_maxErrors >= 0 && errors() > m_maxErrors; }
    int errors() const { return int(m_failures.size()); }
    std::vector<UpdateFailure> takeFailures() { return std::move(m_failures); }

    struct Operation {
        ClientDataSet *dataSet;
        RowStore *store;
        Record *record;
        Record *master; // header record of a line, for its link fields
        UpdateKind kind;
        bool done = false;
    };

    // Deletes run first, lines before their headers; then inserts and updates, headers before
    // their lines: the order foreign keys between a document and its lines need.
    void collectDeletes(ClientDataSet &ds, RowStore &store) {
        for (auto *list : {&store.rows, &store.deleted})
            for (auto &r : *list)
                forEachDetail(ds, *r, [&](ClientDataSet &d, RowStore &s) { collectDeletes(d, s); });
        for (auto &r : store.deleted)
            m_ops.push_back({&ds, &store, r.get(), nullptr, UpdateKind::Delete});
    }

    void collectWrites(ClientDataSet &ds, RowStore &store, Record *master) {
        for (auto &r : store.rows) {
            if (r->state == Record::State::Inserted)
                m_ops.push_back({&ds, &store, r.get(), master, UpdateKind::Insert});
            else if (r->state == Record::State::Modified)
                m_ops.push_back({&ds, &store, r.get(), master, UpdateKind::Modify});
        }
        for (auto &r : store.rows)
            forEachDetail(ds, *r,
                          [&](ClientDataSet &d, RowStore &s) { collectWrites(d, s, r.get()); });
    }

    // With maxErrors == 0 the first error ends the save, so the operations travel in a few
    // EXECUTE BLOCK statements, one round trip each; otherwise each runs on its own under a
    // savepoint, so that every failing row is reported and the others can be kept.
    void run() {
        std::vector<size_t> all(m_ops.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        if (m_maxErrors != 0) {
            runEach(all, true);
            return;
        }
        Block block;
        for (size_t i : all) {
            try {
                if (!append(block, i)) {
                    if (!flush(block))
                        return;
                    append(block, i);
                }
            } catch (const DbError &error) {
                if (flush(block))
                    report(m_ops[i], DataSetError(error, m_ops[i].dataSet));
                return;
            } catch (const DataSetError &error) {
                if (flush(block))
                    report(m_ops[i], error);
                return;
            }
        }
        flush(block);
    }

    // After the commit: what was written becomes the row as read.
    void merge() {
        packet::Buffer buffer;
        for (Operation &op : m_ops) {
            if (!op.done)
                continue;
            if (op.kind == UpdateKind::Delete) {
                std::erase_if(op.store->deleted,
                              [&](const auto &r) { return r.get() == op.record; });
                continue;
            }
            ClientDataSet &ds = *op.dataSet;
            Record &r = *op.record;
            ds.packetOf(r, buffer);
            r.packet = op.store->keep(buffer);
            r.state = Record::State::Unchanged;
            // The values stay only while a client-only field holds one.
            bool clientValues = false;
            for (int i = 0; i < ds.fieldCount(); ++i)
                clientValues |= ds.field(i).column() < 0 && !ds.field(i).of(r).isNull();
            if (!clientValues)
                r.edit.reset();
        }
    }

private:
    struct Block {
        std::vector<size_t> ops;
        std::vector<Plan> plans;
        int parameters = 0;
        int contexts = 0;
        int bytes = 0;
    };

    template <typename F> static void forEachDetail(ClientDataSet &ds, Record &r, F &&f) {
        const auto &details = ds.details();
        for (size_t i = 0; i < details.size() && i < r.details.size(); ++i)
            if (details[i])
                f(*details[i], r.details[i]);
    }

    static bool writable(const Field &f, const QString &table) {
        return !f.calculated &&
               (f.origin == table || f.origin.compare(table, Qt::CaseInsensitive) == 0);
    }

    static DataSetError recordChanged(ClientDataSet &ds) {
        return DataSetError(DataSetError::Kind::RecordChanged,
                            QStringLiteral("El registro fue modificado o borrado por otro usuario. "
                                           "Consúltelo de nuevo para ver sus cambios antes de "
                                           "grabar."),
                            ds.keyFields(), &ds);
    }

    // Positions of the link fields in a line dataset and in its header dataset.
    const std::vector<std::pair<int, int>> &links(ClientDataSet &ds) {
        auto [it, added] = m_links.try_emplace(&ds);
        if (added)
            for (const QString &link : ds.m_linkFields)
                it->second.emplace_back(ds.field(link).index(), ds.master()->field(link).index());
        return it->second;
    }

    // Kept for the caller, who reports it once the transaction has ended.
    void report(Operation &op, const DataSetError &error) {
        m_failures.push_back({op.dataSet, op.kind, error});
    }

    Plan plan(Operation &op) {
        ClientDataSet &ds = *op.dataSet;
        Record &r = *op.record;
        Plan p;
        p.table = ds.updateTable();
        p.kind = op.kind;
        if (p.table.isEmpty())
            throw DataSetError(DataSetError::Kind::InvalidOperation,
                               QStringLiteral("%1: sin tabla para grabar").arg(ds.objectName()), {},
                               &ds);
        // Lines always carry the key of their header as it is now (a new document gets its id
        // just before it is saved).
        if (op.master && op.kind != UpdateKind::Delete)
            for (const auto &[line, header] : links(ds)) {
                RowEdit &edit = ds.editOf(r);
                edit.values[line] = ds.master()->field(header).of(*op.master);
                edit.assigned[line] = true;
            }

        // A new row writes what was set, a value cleared included (NULL, not the column's
        // default); a changed row writes its changed columns and checks them as read.
        if (op.kind != UpdateKind::Delete)
            for (int i = 0; i < ds.fieldCount(); ++i) {
                const Field &f = ds.field(i);
                if (!writable(f, p.table))
                    continue;
                Value value = f.of(r);
                if (op.kind == UpdateKind::Insert) {
                    const bool assigned =
                        r.edit && i < int(r.edit->assigned.size()) && r.edit->assigned[i];
                    if (!value.isNull() || assigned)
                        p.values.push_back({&f, std::move(value)});
                    continue;
                }
                Value original = f.originalOf(r);
                if (value == original)
                    continue;
                p.values.push_back({&f, std::move(value)});
                // Long texts (blobs, no length) cannot be compared by the engine.
                const bool longText =
                    (f.type() == Value::Type::Text || f.type() == Value::Type::Bytes) &&
                    f.size <= 0;
                if (!longText)
                    p.checks.push_back({&f, std::move(original)});
            }
        if (op.kind == UpdateKind::Insert || p.empty())
            return p;

        ds.lookupPrimaryKey();
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i).key)
                p.keys.push_back({&ds.field(i), ds.field(i).originalOf(r)});
        if (p.keys.empty())
            throw DataSetError(
                DataSetError::Kind::InvalidOperation,
                QStringLiteral("%1: la tabla %2 no tiene llave").arg(ds.objectName(), p.table), {},
                &ds);
        return p;
    }

    // One statement per operation, each under its own savepoint when asked; each error is
    // reported, the run ends once there are more than maxErrors.
    void runEach(const std::vector<size_t> &indexes, bool savepoints) {
        for (size_t i : indexes) {
            Operation &op = m_ops[i];
            try {
                if (savepoints)
                    m_tr.execute(QStringLiteral("savepoint caja_cambio"));
                try {
                    execute(op);
                } catch (...) {
                    if (savepoints)
                        m_tr.execute(QStringLiteral("rollback to savepoint caja_cambio"));
                    throw;
                }
                if (savepoints)
                    m_tr.execute(QStringLiteral("release savepoint caja_cambio only"));
                op.done = true;
            } catch (const DbError &error) {
                report(op, DataSetError(error, op.dataSet));
            } catch (const DataSetError &error) {
                report(op, error);
            }
            if (limitExceeded())
                break;
        }
    }

    void execute(Operation &op) {
        const Plan p = plan(op);
        if (p.empty())
            return;
        Params params;
        const QString sql = statementText(p, [&](const Slot &s, const char *role) {
            const QString name = QLatin1String(role) + s.field->name();
            params.push_back({name, s.value});
            return QLatin1Char(':') + name;
        });
        if (p.keys.empty()) {
            Statement st(m_tr, sql);
            st.bind(params).execute();
            return;
        }
        Statement st(m_tr,
                     sql + QStringLiteral(" returning ") + p.keys.front().field->baseColumn());
        st.bind(params).execute();
        // RETURNING gives NULL when no row matched: somebody else changed or removed it.
        if (st.value(0).isNull())
            throw recordChanged(*op.dataSet);
    }

    // Adds an operation to the block unless the block would outgrow its limits; a block with
    // nothing in it takes any operation.
    bool append(Block &b, size_t index) {
        Operation &op = m_ops[index];
        Plan p = plan(op);
        if (p.empty()) {
            op.done = true;
            return true;
        }
        const int parameters = int(p.values.size() + p.keys.size() + p.checks.size());
        const int contexts = p.keys.empty() ? 1 : 2;
        int bytes = 0;
        for (const auto *list : p.lists())
            for (const Slot &s : *list)
                bytes += messageBytes(*s.field);
        if (!b.ops.empty() &&
            (b.contexts + contexts > kBlockContexts ||
             b.parameters + parameters > kBlockParameters || b.bytes + bytes > kBlockMessageBytes))
            return false;
        b.ops.push_back(index);
        b.plans.push_back(std::move(p));
        b.parameters += parameters;
        b.contexts += contexts;
        b.bytes += bytes;
        return true;
    }

    // Runs the block and empties it; false when an error ended the save.
    bool flush(Block &b) {
        if (b.ops.empty())
            return true;
        const Block sent = std::move(b);
        b = Block();
        int failed = 0;
        try {
            // Blocks of one shape have one text, which the connection keeps prepared.
            Statement st(m_tr, blockText(sent.plans));
            int position = 0;
            for (const Plan &p : sent.plans)
                for (const auto *list : p.lists())
                    for (const Slot &s : *list)
                        st.bindAt(position++, s.value);
            if (!checksRows(sent.plans))
                st.execute();
            else if (st.executeSingleton() && !st.value(0).isNull())
                failed = st.value(0).toInt();
        } catch (const DbError &error) {
            // The engine undid the whole block. Running its operations one by one finds the
            // one that failed and reports it to its own dataset as the statement path does;
            // a lock held by another user ends the save at once, told as the engine said it.
            if (error.isLockConflict()) {
                report(m_ops[sent.ops.front()],
                       DataSetError(error, m_ops[sent.ops.front()].dataSet));
                return false;
            }
            runEach(sent.ops, false);
            return !limitExceeded() && errors() == 0;
        }
        if (failed > 0) {
            Operation &op = m_ops[sent.ops.at(failed - 1)];
            report(op, recordChanged(*op.dataSet));
            return false;
        }
        for (size_t i : sent.ops)
            m_ops[i].done = true;
        return true;
    }

    Transaction &m_tr;
    int m_maxErrors;
    std::vector<UpdateFailure> m_failures;
    std::vector<Operation> m_ops;
    std::unordered_map<ClientDataSet *, std::vector<std::pair<int, int>>> m_links;
};

int ClientDataSet::applyUpdates(int maxErrors) {
    const ApplyResult result = apply(maxErrors);
    // The transaction has ended: a handler may show a message box without holding a lock.
    for (const UpdateFailure &f : result.failures)
        if (f.dataSet->onUpdateError) {
            ErrorAction action = ErrorAction::Abort;
            f.dataSet->onUpdateError(*f.dataSet, f.error, f.kind, action);
        }
    return result.errors();
}

ApplyResult ClientDataSet::apply(int maxErrors) {
    return apply(maxErrors, {});
}

ApplyResult ClientDataSet::apply(int maxErrors,
                                 const std::function<void(Transaction &)> &inTransaction) {
    return apply(maxErrors, {}, inTransaction);
}

ApplyResult ClientDataSet::apply(int maxErrors, const std::function<void(Transaction &)> &before,
                                 const std::function<void(Transaction &)> &inTransaction) {
    if (m_master)
        return m_master->apply(maxErrors, before, inTransaction);
    checkBrowseMode();
    for (ClientDataSet *d : m_details)
        if (d)
            d->checkBrowseMode();
    ApplyResult result;
    if (!hasChanges() && !before && !inTransaction)
        return result;
    if (!connection())
        throw DataSetError(DataSetError::Kind::InvalidOperation,
                           QStringLiteral("%1: sin conexión").arg(objectName()), {}, this);
    Transaction tr(*connection());
    // A failure here is rolled back by the transaction's end.
    if (before) {
        try {
            before(tr);
            checkBrowseMode();
        } catch (const DbError &error) {
            result.failures.push_back({this, UpdateKind::Modify, DataSetError(error, this)});
            return result;
        } catch (const DataSetError &error) {
            result.failures.push_back({this, UpdateKind::Modify, error});
            return result;
        }
    }
    UpdateWriter writer(tr, maxErrors);
    writer.collectDeletes(*this, *m_store);
    writer.collectWrites(*this, *m_store, nullptr);
    writer.run();
    const bool exceeded = writer.limitExceeded();
    result.failures = writer.takeFailures();
    if (exceeded) {
        tr.rollback();
        return result;
    }
    try {
        if (inTransaction && result.failures.empty())
            inTransaction(tr);
        tr.commit();
    } catch (const DbError &error) {
        try {
            tr.rollback();
        } catch (const DbError &) {
            // Already gone with the failed commit.
        }
        result.failures.push_back({this, UpdateKind::Modify, DataSetError(error, this)});
        return result;
    }
    writer.merge();
    result.committed = true;
    return result;
}

} // namespace db
