/*
 * Grid editor for CLASE_EGRESO that also serves as a picker. With eligiendo set, Return, Enter and
 * a double click run SBSeleccionaClick, which records the current CLEG_ID in elegida and closes
 * the window. elegir_clase_egreso shows such a picker modally and reads elegida after the modal
 * loop.
 */
#include "claseegr.h"

#include "dm.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QTableView>

#include <memory>

namespace {

GridEditor::Config config() {
    using B = DataNavigator::Button;
    return {
        .name = "fclaseegr",
        .caption = QStringLiteral("Clases de egreso"),
        .size = QSize(296, 235),
        .dataSet = "CClaseegr",
        .commandText = QStringLiteral("SELECT * FROM CLASE_EGRESO"),
        .columns = {{QStringLiteral("CLEG_ID"), QStringLiteral("Cód"), 45},
                    {QStringLiteral("CLEG_NOMBRE"), QStringLiteral("Nombre"), 200}},
        .navigator = B::First | B::Prior | B::Next | B::Last | B::Insert | B::Delete | B::Cancel,
    };
}

} // namespace

Tfclaseegr::Tfclaseegr(QWidget *parent, bool eligiendo)
    : GridEditor(config(), parent), CClaseegr(&dataSet()) {
    if (eligiendo) {
        addButton(QStringLiteral("Enter:Selecciona"), Qt::Key_Return,
                  [this] { SBSeleccionaClick(); });
        teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
        connect(grid()->view(), &QTableView::doubleClicked, this, [this] { SBSeleccionaClick(); });
    }
    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("ESC:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    start();
}

void Tfclaseegr::SBSeleccionaClick() {
    // The cell being edited is posted first so that the state check below sees whether that post
    // was accepted; a row still in edit or insert state is not taken.
    confirmar_edicion();
    // A row whose post was refused hands nothing over.
    if (CClaseegr->isActive() && !CClaseegr->isEmpty() &&
        CClaseegr->state() == db::ClientDataSet::State::Browse &&
        !CClaseegr->field(QStringLiteral("CLEG_ID")).isNull())
        elegida = CClaseegr->field(QStringLiteral("CLEG_ID")).asInteger();
    // The window closes even when nothing was handed over, and elegida then keeps whatever it held
    // before.
    terminar(true);
}

std::optional<int> elegir_clase_egreso() {
    // Modal over the window the choice is made for.
    auto ventana = std::make_unique<Tfclaseegr>(ventanas::activa(), true);
    fdm->dialogs().showModal(ventana.get());
    return ventana->elegida;
}
