/*
 * Edits the card table in the shared grid window, with every column set in the config. The
 * constructor adds the save and cancel keys and applies the search timeout. It then opens the
 * dataset and, only if that succeeds, changes the rate fields' display and hooks the account
 * fields' change handler.
 */
#include "tarjetas.h"

#include "comunes.h"
#include "dm.h"
#include "ui/datagrid.h"

namespace {

GridEditor::Config config() {
    using C = DataSetModel::Column;
    // Converts from UTF-8 because the captions carry accented letters.
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    return {
        .name = "ftarjetas",
        .caption = s("Tarjetas débito y crédito"),
        .size = QSize(620, 220),
        .dataSet = "CTarjetas",
        .commandText = s("SELECT * FROM TARJETAS"),
        .columns = {C(s("TARJ_COD"), s("Cód."), 35), C(s("TARJ_NOM"), s("Nombre"), 130),
                    C(s("TARJ_COMIPORC"), s("%Com."), 50), C(s("TARJ_RTFTEPORC"), s("%Ret."), 50),
                    C(s("TARJ_RTFTEBASE"), s("Base Ret."), 75),
                    C(s("TARJ_RTIVAPORC"), s("%RtIVA"), 50),
                    C(s("TARJ_RTICAPORC"), s("RtICA/1000"), 70),
                    C(s("TARJ_RTIVABASE"), s("Base Rtiva"), 75),
                    C(s("TARJ_CTABANCO"), s("Cuenta Banco"), 85),
                    C(s("TARJ_CTARTFTE"), s("Cuenta Retención"), 95),
                    C(s("TARJ_CTARTIVA"), s("Cuenta Reteiva"), 85),
                    C(s("TARJ_CTACOMI"), s("Cuenta comisión"), 95),
                    C(s("TARJ_NIT"), s("Tercero"), 85)},
        .navigator = DataNavigator::AllButtons,
    };
}

} // namespace

Tftarjetas::Tftarjetas(QWidget *parent) : GridEditor(config(), parent), CTarjetas(&dataSet()) {
    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("ESC:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    // A zero or negative setting keeps DataGrid's default; the call goes through the class, not
    // this window's grid.
    if (fdm->duracion_busqueda > 0)
        DataGrid::setSearchTimeout(fdm->duracion_busqueda);
    if (!start())
        return;
    // Rates show as typed, not as amounts.
    for (const char *tasa : {"TARJ_COMIPORC", "TARJ_RTFTEPORC", "TARJ_RTIVAPORC", "TARJ_RTICAPORC"})
        CTarjetas->field(QLatin1String(tasa)).displayFormat.clear();
    // Each account field is checked by maestros::cuenta_cambiada whenever its value changes.
    for (const char *cuenta : {"TARJ_CTABANCO", "TARJ_CTARTFTE", "TARJ_CTARTIVA", "TARJ_CTACOMI"})
        CTarjetas->field(QLatin1String(cuenta)).onChange = [](db::Field &f) {
            maestros::cuenta_cambiada(f);
        };
}
