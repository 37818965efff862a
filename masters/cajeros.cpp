/*
 * Grid editor over the whole CAJEROS table, edited in place. The navigator moves, inserts, deletes
 * and cancels rows; F2 saves through grabar and ESC discards through cancelar. Unlike the picker
 * windows, it has no selection mode.
 */
#include "cajeros.h"

namespace {

GridEditor::Config config() {
    using B = DataNavigator::Button;
    return {
        .name = "fcajeros",
        .caption = QStringLiteral("Cajeros"),
        .size = QSize(296, 235),
        .dataSet = "CCajeros",
        .commandText = QStringLiteral("SELECT * FROM CAJEROS"),
        .columns = {{QStringLiteral("CAJE_ID"), QStringLiteral("Código"), 60},
                    {QStringLiteral("CAJE_NOMBRE"), QStringLiteral("Nombre"), 190}},
        .navigator = B::First | B::Prior | B::Next | B::Last | B::Insert | B::Delete | B::Cancel,
    };
}

} // namespace

Tfcajeros::Tfcajeros(QWidget *parent) : GridEditor(config(), parent), CCajeros(&dataSet()) {
    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("ESC:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    start();
}
