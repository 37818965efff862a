// Writing the change log of a client dataset and its details in one transaction.

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db {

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

    int run()
    {
        for (Operation &op : m_ops) {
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
    template <typename F> static void forEachDetail(ClientDataSet &ds, Record &r, F &&f)
    {
        const auto &details = ds.details();
        for (size_t i = 0; i < details.size() && i < r.details.size(); ++i)
            if (details[i])
                f(*details[i], r.details[i]);
    }

    static bool writable(const Field &f, const QString &table)
    {
        return !f.calculated && f.origin.compare(table, Qt::CaseInsensitive) == 0;
    }

    void report(Operation &op, const DataSetError &error)
    {
        ++m_errors;
        if (op.dataSet->onUpdateError) {
            ErrorAction action = ErrorAction::Abort;
            op.dataSet->onUpdateError(*op.dataSet, error, op.kind, action);
        }
    }

    void execute(Operation &op)
    {
        ClientDataSet &ds = *op.dataSet;
        Record &r = *op.record;
        const QString table = ds.updateTable();
        if (table.isEmpty())
            throw DataSetError(DataSetError::Kind::InvalidOperation,
                               QStringLiteral("%1: sin tabla para grabar").arg(ds.objectName()),
                               {}, &ds);
        // Lines always carry the key of their header as it is now (a new document gets its id
        // just before it is saved).
        if (op.master && op.kind != UpdateKind::Delete)
            for (const QString &link : ds.m_linkFields)
                r.values[ds.field(link).index()] = ds.master()->field(link).of(*op.master);

        QStringList columns;
        Params params;
        QString sql;
        if (op.kind == UpdateKind::Insert) {
            QStringList placeholders;
            for (int i = 0; i < ds.fieldCount(); ++i) {
                const Field &f = ds.field(i);
                if (!writable(f, table) || r.values[i].isNull())
                    continue;
                columns << f.name();
                placeholders << QLatin1Char(':') + f.name();
                params.push_back({f.name(), r.values[i]});
            }
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")),
                           placeholders.join(QStringLiteral(", ")));
            Statement st(m_tr, sql);
            st.bind(params).execute();
            return;
        }

        ds.lookupPrimaryKey();
        const QStringList keys = ds.keyFields();
        if (keys.isEmpty())
            throw DataSetError(DataSetError::Kind::InvalidOperation,
                               QStringLiteral("%1: la tabla %2 no tiene llave").arg(ds.objectName(), table),
                               {}, &ds);
        QStringList where;
        for (const QString &k : keys) {
            where << QStringLiteral("%1 = :K_%1").arg(k);
            params.push_back({QStringLiteral("K_") + k, r.original[ds.field(k).index()]});
        }
        if (op.kind == UpdateKind::Modify) {
            QStringList sets;
            for (int i = 0; i < ds.fieldCount(); ++i) {
                const Field &f = ds.field(i);
                if (!writable(f, table) || r.values[i] == r.original[i])
                    continue;
                sets << QStringLiteral("%1 = :N_%1").arg(f.name());
                params.push_back({QStringLiteral("N_") + f.name(), r.values[i]});
            }
            if (sets.isEmpty())
                return;
            sql = QStringLiteral("update %1 set %2 where %3 returning %4")
                      .arg(table, sets.join(QStringLiteral(", ")),
                           where.join(QStringLiteral(" and ")), keys.first());
        } else {
            sql = QStringLiteral("delete from %1 where %2 returning %3")
                      .arg(table, where.join(QStringLiteral(" and ")), keys.first());
        }
        Statement st(m_tr, sql);
        st.bind(params).execute();
        // RETURNING gives NULL when no row matched: somebody else changed or removed it.
        if (st.value(0).isNull())
            throw DataSetError(DataSetError::Kind::RecordChanged,
                               QStringLiteral("Record not found or changed by another user"), keys,
                               &ds);
    }

    Transaction &m_tr;
    int m_maxErrors;
    int m_errors = 0;
    std::vector<Operation> m_ops;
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
