#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

// What the benchmark programs share: where scratch databases go, how to reach the private
// server scripts/bench.sh starts, and the figures they compute alike.
namespace bench {

enum class Mode { Embedded, Server };
const char *modeName(Mode mode);

// A file the private server's start script wrote ("port", "sysdba.password"); empty without one.
QString serverFile(const char *name);
bool serverAvailable();
// $TALMERA_BENCH_DIR, or a temporary folder kept for the whole run.
QString scratchFolder();
// Resident memory of this process.
long residentBytes();
// The middle value; 0 for none.
double median(std::vector<double> values);
// Turns a database's forced writes off, as "gfix -write async" does. Every commit then waits
// for no flush to disk: on this shared machine that flush swings between one and fifty
// milliseconds with the other workers' disk load, and it is the same for every transaction
// whatever the work measured.
void writeAsync(const QString &database, const QString &user, const QString &password);
// A large company book in the scratch folder, built once: `archivo` is attached on `cn` when a
// previous run left it whole (as `completo` answers once attached); otherwise it is created
// from db/company, filled by `llenar` and the statistics of `tabla`'s indexes are taken, as a
// database in use would have them. Throws what the database throws.
void libro_grande(db::Connection &cn, const QString &archivo, const std::function<bool()> &completo,
                  const std::function<void()> &llenar, const QString &tabla);

} // namespace bench
