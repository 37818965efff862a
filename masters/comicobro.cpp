/*
 * Grid editor over COMISION_COBRO, limited to one collector whose code it takes from
 * fdmter->cobrador_sel at construction; its rows list day ranges and commission percentages. The
 * collector is bound as the COBR_COD parameter and copied into each new row.
 */
#include "comicobro.h"

#include "parties/dmter.h"

namespace {

GridEditor::Config config() {
    using B = DataNavigator::Button;
    return {
        .name = "fcomicobro",
        .caption = QStringLiteral("Comisiones cobros"),
        .size = QSize(307, 188),
        .dataSet = "CComicobro",
        .commandText = QStringLiteral("SELECT * FROM COMISION_COBRO WHERE COBR_COD = :COBR_COD"),
        .columns = {{QStringLiteral("CMCB_ITEM"), QStringLiteral("#"), 30},
                    {QStringLiteral("CMCB_DIASINI"), QStringLiteral("Dias desde"), 70},
                    {QStringLiteral("CMCB_DIASFIN"), QStringLiteral("Días hasta"), 70},
                    {QStringLiteral("CMCB_PORC"), QStringLiteral("Comisión%"), 75}},
        .navigator = B::First | B::Prior | B::Next | B::Last | B::Insert | B::Delete,
        .dropWhenEmpty = {QStringLiteral("COBR_COD"), QStringLiteral("CMCB_ITEM")},
    };
}

} // namespace

Tfcomicobro::Tfcomicobro(QWidget *parent) : GridEditor(config(), parent), CComicobro(&dataSet()) {
    // The collector is bound, never spliced: a collector without a code reads no rows.
    bool ok = false;
    // The text is trimmed and must parse fully as an integer: " 12 " gives 12, while "12A" or an
    // empty string leaves m_cobrador NULL.
    const int codigo = fdmter->cobrador_sel.trimmed().toInt(&ok);
    if (ok)
        m_cobrador = db::Value(codigo);
    CComicobro->setParam(QStringLiteral("COBR_COD"), m_cobrador);
    CComicobro->onNewRecord = [this](db::ClientDataSet &ds) {
        // With no collector, the new row's COBR_COD stays empty.
        if (!m_cobrador.isNull())
            ds.field(QStringLiteral("COBR_COD")).setValue(m_cobrador);
    };
    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("Esc: Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    start();
}
