#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace db {
class Field;
}

// Small services shared by the cash master windows.
namespace maestros {

// Shows `ventana` centred at its own size as a child of the MDI area that holds `desde`, else
// of the main window's; as a top-level window when there is neither.
void abrir(QWidget *ventana, QWidget *desde = nullptr);

// Runs `accion` whenever `ventana` becomes the active window again (its MDI child, or itself
// when top-level).
void al_activar(QWidget *ventana, std::function<void()> accion);

// Commits what the focused editor of the window holds, as leaving it would (F2 acts before the
// edit is finished).
void confirmar_edicion(QWidget *ventana);

// Change handler of account fields edited in grids: "?" and a search opens the accounts picker
// and takes the chosen code (a cancelled picker empties the cell); another value goes through
// the account check, and a failing account is emptied (the check showed its own message).
void cuenta_cambiada(db::Field &cuenta);

// An error a window does not handle itself: fdm's handler.
void reportar(QWidget *ventana, const std::exception &error);

} // namespace maestros
