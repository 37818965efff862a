#pragma once

#include "db/clientdataset.h"

// Helpers shared by the files that implement ClientDataSet.
namespace db::detail {

DataSetError invalidOperation(ClientDataSet *ds, const QString &what);
// The value as the field keeps it, which is what a save writes.
Value coerce(const Field &field, const Value &value);

} // namespace db::detail
