/*
 * Grid editor for CONCEPTO_CONTABLE that doubles as a picker. Selecting writes the current
 * CONC_COD into fdmcnt->concepto_sel and closes the window, and elegir_concepto reads that shared
 * value after the modal loop.
 */
#include "conceptos.h"

#include "accounting/dmcnt.h"
#include "dm.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QTableView>

#include <memory>

namespace {

GridEditor::Config config() {
    return {
        .name = "fconceptos",
        .caption = QStringLiteral("Conceptos"),
        .size = QSize(270, 201),
        .dataSet = "CConceptos",
        .commandText = QStringLiteral("SELECT * FROM CONCEPTO_CONTABLE"),
        .columns = {{QStringLiteral("CONC_COD"), QStringLiteral("Código"), 50},
                    {QStringLiteral("CONC_NOMBRE"), QStringLiteral("Nombre"), 170}},
        .navigator = DataNavigator::AllButtons,
        .dropWhenEmpty = {QStringLiteral("CONC_COD")},
    };
}

} // namespace

Tfconceptos::Tfconceptos(QWidget *parent)
    : GridEditor(config(), parent), CConceptos(&dataSet()), m_solo_consulta(fdm->solo_consulta) {
    // The read-only flag is captured in m_solo_consulta before it is reset, so it applies to this
    // window only and the next window starts with it false. Here it only withholds double-click
    // selection.
    fdm->solo_consulta = false;
    addButton(QStringLiteral("Enter:Selecciona"), Qt::Key_Return, [this] { SBSeleccionaClick(); });
    teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
    addButton(QStringLiteral("F2: &Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("Esc:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    if (!m_solo_consulta)
        connect(grid()->view(), &QTableView::doubleClicked, this, [this] { SBSeleccionaClick(); });
    start();
}

void Tfconceptos::SBSeleccionaClick() {
    confirmar_edicion();
    if (CConceptos->isActive() && !CConceptos->isEmpty())
        fdmcnt->concepto_sel = CConceptos->field(QStringLiteral("CONC_COD")).asString();
    terminar(true);
}

std::optional<QString> elegir_concepto() {
    // concepto_sel is cleared before and after the modal loop, so neither an earlier choice nor
    // this one lingers in the shared field; an empty result means none was chosen.
    fdmcnt->concepto_sel.clear();
    // Modal over the window the choice is made for.
    auto ventana = std::make_unique<Tfconceptos>(ventanas::activa());
    fdm->dialogs().showModal(ventana.get());
    QString elegido = fdmcnt->concepto_sel;
    fdmcnt->concepto_sel.clear();
    if (elegido.isEmpty())
        return std::nullopt;
    return elegido;
}
