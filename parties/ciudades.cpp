/*
 * Sets up the city editor. config() describes a grid over CIUDADES sorted by name, with code and
 * name columns and an active check box. The constructor adds the save and cancel keys, defaults
 * new rows to active and applies the configured search timeout, and only then calls start().
 */
#include "ciudades.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "ui/datagrid.h"

namespace {

GridEditor::Config config() {
    using C = DataSetModel::Column;
    C activa(QStringLiteral("CIUD_ACTIVA"), QStringLiteral("Activa"), 45);
    activa.checkBox = true;
    return {
        .name = "fciudades",
        .caption = QStringLiteral("Ciudades"),
        .size = QSize(372, 265),
        .dataSet = "CCiudades",
        .commandText = QStringLiteral("SELECT * FROM CIUDADES ORDER BY CIUD_NOM"),
        .columns = {C(QStringLiteral("CIUD_COD"), QStringLiteral("Código"), 60),
                    C(QStringLiteral("CIUD_NOM"), QStringLiteral("Nombre"), 200), activa},
        .navigator = DataNavigator::AllButtons,
        .dropWhenEmpty = {QStringLiteral("CIUD_COD")},
    };
}

} // namespace

Tfciudades::Tfciudades(QWidget *parent) : GridEditor(config(), parent), CCiudades(&dataSet()) {
    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("Esc: Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    // A new city is active, as the check box shows from the start.
    CCiudades->onNewRecord = [](db::ClientDataSet &ds) {
        ds.field(QStringLiteral("CIUD_ACTIVA")).setValue(db::Value(QStringLiteral("S")));
    };
    // Only a positive configured duration replaces the grid's search timeout; zero or less leaves
    // it as it is.
    if (fdm->duracion_busqueda > 0)
        DataGrid::setSearchTimeout(fdm->duracion_busqueda);
    start();
}
