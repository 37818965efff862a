#include "claseegr.h"

namespace {

GridEditor::Config config()
{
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

Tfclaseegr::Tfclaseegr(QWidget *parent) : GridEditor(config(), parent), CClaseegr(&dataSet())
{
    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("ESC:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    start();
}
