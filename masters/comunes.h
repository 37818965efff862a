#pragma once

#include <QString>

class QWidget;

namespace db {
class Field;
}

// Small services shared by the cash master windows.
namespace maestros {

// Change handler of account fields edited in grids: "?" and a search opens the accounts picker
// and takes the chosen code (a cancelled picker empties the cell); another value goes through
// the account check, and a failing account is emptied (the check showed its own message).
void cuenta_cambiada(db::Field &cuenta);

} // namespace maestros
