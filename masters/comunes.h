#pragma once

#include <QString>

class QWidget;

namespace db {
class Field;
}

// Small services shared by the cash master windows.
namespace maestros {

// Shows `ventana` centred at its own size as a child of the MDI area that holds `desde`, else
// of the main window's; as a top-level window when there is neither.
void abrir(QWidget *ventana, QWidget *desde = nullptr);

// Change handler of account fields edited in grids: "?" and a search opens the accounts picker
// and takes the chosen code (a cancelled picker empties the cell); another value goes through
// the account check, and a failing account is emptied (the check showed its own message).
void cuenta_cambiada(db::Field &cuenta);

} // namespace maestros
