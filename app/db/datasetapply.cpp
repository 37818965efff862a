// Writing the change log of a client dataset and its details in one transaction.

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QHash>

#include <algorithm>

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
int messageBytes(const Field &f)
{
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
    bool empty() const { return kind == UpdateKind::Modify && values.empty(); }
};

// The statement of a plan. `name(slot, role)` gives each value its placeholder, values before
// keys, in the order they are to be bound.
template <typename Name> QString statementText(const Plan &p, Name &&name)
{
    QString sql;
    if (p.kind == UpdateKind::Insert) {
        sql = QStringLiteral("insert into ") + p.table + QStringLiteral(" (");
        for (size_t i = 0; i < p.values.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + p.values[i].field->name();
        sql += QStringLiteral(") values (");
        for (size_t i = 0; i < p.values.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + name(p.values[i], "");
        return sql + QLatin1Char(')');
    }
    if (p.kind == UpdateKind::Modify) {
        sql = QStringLiteral("update ") + p.table + QStringLiteral(" set ");
        for (size_t i = 0; i < p.values.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + p.values[i].field->name() +
                   QStringLiteral(" = ") + name(p.values[i], "N_");
    } else {
        sql = QStringLiteral("delete from ") + p.table;
    }
    sql += QStringLiteral(" where ");
    for (size_t i = 0; i < p.keys.size(); ++i)
        sql += (i ? QStringLiteral(" and ") : QString()) + p.keys[i].field->name() +
               QStringLiteral(" = ") + name(p.keys[i], "K_");
    return sql;
}

bool checksRows(const std::vector<Plan> &plans)
{
    return std::any_of(plans.begin(), plans.end(), [](const Plan &p) { return !p.keys.empty(); });
}

// An EXECUTE BLOCK running the plans in order, with input parameters typed as the columns they
// go to. With an UPDATE or DELETE among them its one output row is the position of the first
// that found no row; without, it has no output, which the engine runs faster than a row source.
QString blockText(const std::vector<Plan> &plans)
{
    // The text is a function of the tables, kinds and columns alone; building it costs more
    // than running it, and a window saves documents of a few shapes over and over.
    QString shape;
    shape.reserve(int(plans.size()) * 160);
    for (const Plan &p : plans) {
        shape += QChar(u'0' + int(p.kind));
        shape += p.table;
        for (const auto *list : {&p.values, &p.keys}) {
            for (const Slot &s : *list) {
                shape += QLatin1Char(',');
                shape += s.field->name();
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
                                s.field->name() + QStringLiteral(" = :") + name;
            return QLatin1Char(':') + name;
        });
        body += QStringLiteral(";\n");
        if (!p.keys.empty())
            body += QStringLiteral("if (row_count = 0) then begin failed = %1; suspend; exit; end\n")
                        .arg(position);
    }
    const bool checks = checksRows(plans);
    const QString text = QStringLiteral("execute block (") + declarations.join(QStringLiteral(", ")) +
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
    void collectDeletes(ClientDataSet &ds, RowStore &store)
    {
        for (auto *list : {&store.rows, &store.deleted})
            for (auto &r : *list)
                forEachDetail(ds, *r, [&](ClientDataSet &d, RowStore &s) { collectDeletes(d, s); });
        for (auto &r : store.deleted)
            m_ops.push_back({&ds, &store, r.get(), nullptr, UpdateKind::Delete});
    }

    void collectWrites(ClientDataSet &ds, RowStore &store, Record *master)
    {
        for (auto &r : store.rows) {
            if (r->state == Record::State::Inserted)
                m_ops.push_back({&ds, &store, r.get(), master, UpdateKind::Insert});
            else if (r->state == Record::State::Modified)
                m_ops.push_back({&ds, &store, r.get(), master, UpdateKind::Modify});
        }
        for (auto &r : store.rows)
            forEachDetail(ds, *r, [&](ClientDataSet &d, RowStore &s) { collectWrites(d, s, r.get()); });
    }

    // With maxErrors == 0 the first error ends the save, so the operations travel in a few
    // EXECUTE BLOCK statements, one round trip each; otherwise each runs on its own, so that
    // every failing row is reported.
    int run()
    {
        std::vector<size_t> all(m_ops.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        if (m_maxErrors != 0) {
            runEach(all);
            return m_errors;
        }
        Block block;
        for (size_t i : all) {
            try {
                if (!append(block, i)) {
                    if (!flush(block))
                        return m_errors;
                    append(block, i);
                }
            } catch (const DbError &error) {
                if (flush(block))
                    report(m_ops[i], DataSetError(error, m_ops[i].dataSet));
                return m_errors;
            } catch (const DataSetError &error) {
                if (flush(block))
                    report(m_ops[i], error);
                return m_errors;
            }
        }
        flush(block);
        return m_errors;
    }

    // After the commit: what was written becomes the new original state.
    void merge()
    {
        for (Operation &op : m_ops) {
            if (!op.done)
                continue;
            if (op.kind == UpdateKind::Delete) {
                std::erase_if(op.store->deleted, [&](const auto &r) { return r.get() == op.record; });
            } else {
                op.record->original = op.record->values;
                op.record->state = Record::State::Unchanged;
            }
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

    template <typename F> static void forEachDetail(ClientDataSet &ds, Record &r, F &&f)
    {
        const auto &details = ds.details();
        for (size_t i = 0; i < details.size() && i < r.details.size(); ++i)
            if (details[i])
                f(*details[i], r.details[i]);
    }

    static bool writable(const Field &f, const QString &table)
    {
        return !f.calculated &&
               (f.origin == table || f.origin.compare(table, Qt::CaseInsensitive) == 0);
    }

    static DataSetError recordChanged(ClientDataSet &ds)
    {
        return DataSetError(DataSetError::Kind::RecordChanged,
                            QStringLiteral("Record not found or changed by another user"),
                            ds.keyFields(), &ds);
    }

    // Positions of the link fields in a line dataset and in its header dataset.
    const std::vector<std::pair<int, int>> &links(ClientDataSet &ds)
    {
        auto [it, added] = m_links.try_emplace(&ds);
        if (added)
            for (const QString &link : ds.m_linkFields)
                it->second.emplace_back(ds.field(link).index(), ds.master()->field(link).index());
        return it->second;
    }

    void report(Operation &op, const DataSetError &error)
    {
        ++m_errors;
        if (op.dataSet->onUpdateError) {
            ErrorAction action = ErrorAction::Abort;
            op.dataSet->onUpdateError(*op.dataSet, error, op.kind, action);
        }
    }

    Plan plan(Operation &op)
    {
        ClientDataSet &ds = *op.dataSet;
        Record &r = *op.record;
        Plan p;
        p.table = ds.updateTable();
        p.kind = op.kind;
        if (p.table.isEmpty())
            throw DataSetError(DataSetError::Kind::InvalidOperation,
                               QStringLiteral("%1: sin tabla para grabar").arg(ds.objectName()),
                               {}, &ds);
        // Lines always carry the key of their header as it is now (a new document gets its id
        // just before it is saved).
        if (op.master && op.kind != UpdateKind::Delete)
            for (const auto &[line, header] : links(ds))
                r.values[line] = ds.master()->field(header).of(*op.master);

        if (op.kind != UpdateKind::Delete)
            for (int i = 0; i < ds.fieldCount(); ++i) {
                const Field &f = ds.field(i);
                if (!writable(f, p.table))
                    continue;
                if (op.kind == UpdateKind::Insert ? !r.values[i].isNull()
                                                  : r.values[i] != r.original[i])
                    p.values.push_back({&f, r.values[i]});
            }
        if (op.kind == UpdateKind::Insert || p.empty())
            return p;

        ds.lookupPrimaryKey();
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i).key)
                p.keys.push_back({&ds.field(i), r.original[i]});
        if (p.keys.empty())
            throw DataSetError(DataSetError::Kind::InvalidOperation,
                               QStringLiteral("%1: la tabla %2 no tiene llave").arg(ds.objectName(), p.table),
                               {}, &ds);
        return p;
    }

    // One statement per operation; each error is reported and counted, the run ends once
    // there are more than maxErrors.
    void runEach(const std::vector<size_t> &indexes)
    {
        for (size_t i : indexes) {
            Operation &op = m_ops[i];
            try {
                execute(op);
                op.done = true;
            } catch (const DbError &error) {
                report(op, DataSetError(error, op.dataSet));
            } catch (const DataSetError &error) {
                report(op, error);
            }
            if (m_errors > m_maxErrors)
                break;
        }
    }

    void execute(Operation &op)
    {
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
        Statement st(m_tr, sql + QStringLiteral(" returning ") + p.keys.front().field->name());
        st.bind(params).execute();
        // RETURNING gives NULL when no row matched: somebody else changed or removed it.
        if (st.value(0).isNull())
            throw recordChanged(*op.dataSet);
    }

    // Adds an operation to the block unless the block would outgrow its limits; a block with
    // nothing in it takes any operation.
    bool append(Block &b, size_t index)
    {
        Operation &op = m_ops[index];
        Plan p = plan(op);
        if (p.empty()) {
            op.done = true;
            return true;
        }
        const int parameters = int(p.values.size() + p.keys.size());
        const int contexts = p.keys.empty() ? 1 : 2;
        int bytes = 0;
        for (const auto *list : {&p.values, &p.keys})
            for (const Slot &s : *list)
                bytes += messageBytes(*s.field);
        if (!b.ops.empty() &&
            (b.contexts + contexts > kBlockContexts || b.parameters + parameters > kBlockParameters ||
             b.bytes + bytes > kBlockMessageBytes))
            return false;
        b.ops.push_back(index);
        b.plans.push_back(std::move(p));
        b.parameters += parameters;
        b.contexts += contexts;
        b.bytes += bytes;
        return true;
    }

    // Runs the block and empties it; false when an error ended the save.
    bool flush(Block &b)
    {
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
                for (const auto *list : {&p.values, &p.keys})
                    for (const Slot &s : *list)
                        st.bindAt(position++, s.value);
            if (!checksRows(sent.plans))
                st.execute();
            else if (st.executeSingleton() && !st.value(0).isNull())
                failed = st.value(0).toInt();
        } catch (const DbError &) {
            // The engine undid the whole block. Running its operations one by one finds the
            // one that failed and reports it to its own dataset as the statement path does; a
            // block that goes through this time (another user's lock ended) is done.
            runEach(sent.ops);
            return m_errors <= m_maxErrors;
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
    int m_errors = 0;
    std::vector<Operation> m_ops;
    std::unordered_map<ClientDataSet *, std::vector<std::pair<int, int>>> m_links;
};

int ClientDataSet::applyUpdates(int maxErrors)
{
    if (m_master)
        return m_master->applyUpdates(maxErrors);
    checkBrowseMode();
    for (ClientDataSet *d : m_details)
        if (d)
            d->checkBrowseMode();
    if (!hasChanges())
        return 0;
    if (!connection())
        throw DataSetError(DataSetError::Kind::InvalidOperation,
                           QStringLiteral("%1: sin conexión").arg(objectName()), {}, this);
    Transaction tr(*connection());
    UpdateWriter writer(tr, maxErrors);
    writer.collectDeletes(*this, *m_store);
    writer.collectWrites(*this, *m_store, nullptr);
    const int errors = writer.run();
    if (errors > maxErrors) {
        tr.rollback();
        return errors;
    }
    try {
        tr.commit();
    } catch (const DbError &error) {
        ErrorAction action = ErrorAction::Abort;
        if (onUpdateError)
            onUpdateError(*this, DataSetError(error, this), UpdateKind::Modify, action);
        return errors + 1;
    }
    writer.merge();
    return errors;
}

} // namespace db
