#pragma once

#include "db/dberror.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace db {

class ClientDataSet;

// Failures of client dataset operations, typed so the error handler can name the fields
// concerned in Spanish.
class DataSetError : public std::runtime_error {
public:
    enum class Kind {
        RequiredFieldsEmpty, // fields(): the required fields left empty, in field order
        KeyViolation,        // fields(): the key fields whose values another row already holds
        DetailsExist,        // a header was deleted while it has lines
        RecordChanged,       // the row to update or delete is no longer in the database
        InvalidOperation,    // e.g. setting a field while the dataset is browsing
        InvalidValue,        // text that does not convert to the field's type
        Database,            // dbError() holds the server's error
    };

    DataSetError(Kind kind, const QString &message, QStringList fields = {},
                 ClientDataSet *dataSet = nullptr);
    DataSetError(const DbError &error, ClientDataSet *dataSet);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QStringList fields() const { return m_fields; }
    ClientDataSet *dataSet() const { return m_dataSet; }
    const std::optional<DbError> &dbError() const { return m_dbError; }

private:
    Kind m_kind;
    QString m_message;
    QStringList m_fields;
    ClientDataSet *m_dataSet;
    std::optional<DbError> m_dbError;
};

// Ends an operation silently after its error was already reported (the user saw one message).
struct AbortOperation {};

// Runs an operation a control started on a dataset. A refusal goes to report as one DataSetError
// (a server error with the dataset attached, so the handler can name its fields); an aborted
// operation was reported already. True when the operation ran through.
template <typename Operation, typename Report>
bool reportFailures(ClientDataSet *dataSet, Operation &&operation, Report &&report) {
    try {
        operation();
        return true;
    } catch (const DataSetError &e) {
        report(e);
    } catch (const DbError &e) {
        report(DataSetError(e, dataSet));
    } catch (const AbortOperation &) {
    }
    return false;
}

} // namespace db
