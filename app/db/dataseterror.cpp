/*
 * Builds DataSetError either from a kind, message and field names, or by wrapping a DbError as
 * Kind::Database with no field names.
 */
#include "db/dataseterror.h"

namespace db {

DataSetError::DataSetError(Kind kind, const QString &message, QStringList fields,
                           ClientDataSet *dataSet)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message),
      m_fields(std::move(fields)), m_dataSet(dataSet) {}

DataSetError::DataSetError(const DbError &error, ClientDataSet *dataSet)
    : std::runtime_error(error.what()), m_kind(Kind::Database), m_message(error.message()),
      m_dataSet(dataSet), m_dbError(error) {}

} // namespace db
