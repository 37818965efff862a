/*
 * Lists the cash registers in a read-only grid and opens the create and modify forms from it. It
 * deletes a register only after a permission check and a confirmation, and in picker mode it hands
 * the chosen code to elegir_caja. The grid reloads whenever the window becomes active again, so
 * changes saved in the forms show up on return. elegir_caja owns the picker window and reads its
 * choice after the modal loop ends.
 */
#include "caja.h"

#include "comunes.h"
#include "dm.h"
#include "modcaja.h"
#include "nvacaja.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QTableView>

#include <memory>

namespace {

GridEditor::Config config() {
    // The left outer join keeps registers that have no cashier, and their Cajero cell is then
    // empty. readOnly leaves all edits to the separate forms.
    return {
        .name = "fcaja",
        .caption = QStringLiteral("Cajas"),
        .size = QSize(417, 247),
        .dataSet = "CCajas",
        .commandText = QStringLiteral("select caja_id, caja_nombre, caje_nombre from cajas c "
                                      "left outer join cajeros cj on (c.caje_id = cj.caje_id)"),
        .columns = {{QStringLiteral("CAJA_ID"), QStringLiteral("Código"), 55},
                    {QStringLiteral("CAJA_NOMBRE"), QStringLiteral("Caja"), 170},
                    {QStringLiteral("CAJE_NOMBRE"), QStringLiteral("Cajero"), 150}},
        .readOnly = true,
    };
}

} // namespace

Tfcaja::Tfcaja(QWidget *parent, bool selector) : GridEditor(config(), parent), CCajas(&dataSet()) {
    if (selector) {
        addButton(QStringLiteral("Enter:Selecciona"), Qt::Key_Return,
                  [this] { SBSeleccionaClick(); });
        teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
        connect(grid()->view(), &QTableView::doubleClicked, this, [this] { SBSeleccionaClick(); });
    }
    addButton(QStringLiteral("F5: Nueva"), Qt::Key_F5, [this] { SBNuevaClick(); });
    addButton(QStringLiteral("F4:Modificar"), Qt::Key_F4, [this] { SBModificarClick(); });
    addButton(QStringLiteral("F3:Borrar"), Qt::Key_F3, [this] { SBBorrarClick(); });
    addButton(QStringLiteral("Esc: Salir"), Qt::Key_Escape, [this] { terminar(); });
    start();
    al_activar([this] { reload(); });
}

void Tfcaja::SBNuevaClick() {
    if (!acceso_permitido(acceso::crear_caja))
        return;
    ventanas::abrir_desde(new Tfnvacaja, this);
}

void Tfcaja::SBModificarClick() {
    // The form receives the current row's code as text; with no rows there is nothing to modify.
    if (CCajas->isEmpty())
        return;
    ventanas::abrir_desde(new Tfmodcaja(CCajas->field(QStringLiteral("CAJA_ID")).asString()), this);
}

void Tfcaja::SBSeleccionaClick() {
    if (!CCajas->isActive() || CCajas->isEmpty())
        return;
    m_elegida = CCajas->field(QStringLiteral("CAJA_ID")).asString();
    terminar(true);
}

std::optional<QString> elegir_caja() {
    auto ventana = std::make_unique<Tfcaja>(ventanas::activa(), true);
    fdm->dialogs().showModal(ventana.get());
    // An empty CAJA_ID counts as no choice, the same as closing the picker without selecting.
    if (ventana->elegida().isEmpty())
        return std::nullopt;
    return ventana->elegida();
}

void Tfcaja::SBBorrarClick() {
    if (!acceso_permitido(acceso::borrar_caja))
        return;
    if (CCajas->isEmpty())
        return;
    const db::Value caja = CCajas->field(QStringLiteral("CAJA_ID")).value();
    if (!fdm->dialogs().confirm(QStringLiteral("Desea borrar definitivamente la caja ") +
                                caja.toString() + QStringLiteral(" ?")))
        return;
    // The code is bound as a parameter, and the grid reloads only when intentar reports that the
    // delete went through.
    if (intentar(
            [&] {
                fdm->Talmera.execute(QStringLiteral("delete from cajas where caja_id = :caja_id"),
                                     {{QStringLiteral("caja_id"), caja}});
            },
            CCajas))
        reload();
}
