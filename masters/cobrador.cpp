/*
 * Grid editor for COBRADORES that shows the agency column by name, opens Tfcomicobro for the
 * current collector, and offers a picker mode used by elegir_cobrador. The constructor reads the
 * branches once into a code-to-name map and checks the unified-codes setting. When that setting is
 * SI, saving is disabled and the reason is kept in m_sinGrabar for the tooltip and for messages.
 * Choosing a row that has unsaved edits saves first, and the code is handed over only if the save
 * succeeds.
 */
#include "cobrador.h"

#include "comicobro.h"
#include "comunes.h"
#include "dm.h"
#include "parties/dmter.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QPushButton>

#include <climits>
#include <memory>

using db::ClientDataSet;

namespace {

GridEditor::Config config() {
    using B = DataNavigator::Button;
    return {
        .name = "fcobrador",
        .caption = QStringLiteral("Cobradores"),
        .size = QSize(575, 276),
        .dataSet = "CCobradores",
        .commandText = QStringLiteral("SELECT * FROM COBRADORES"),
        .navigator = B::First | B::Prior | B::Next | B::Last | B::Insert | B::Delete,
        .dropWhenEmpty = {QStringLiteral("COBR_COD"), QStringLiteral("COBR_NOM")},
    };
}

} // namespace

Tfcobrador::Tfcobrador(QWidget *parent, bool selector)
    : GridEditor(config(), parent), CCobradores(&dataSet()),
      CSucursales(dataset("CSucursales", QStringLiteral("SELECT * FROM SUCURSALES"))) {
    if (selector) {
        addButton(QStringLiteral("Enter:Selecciona"), Qt::Key_Return,
                  [this] { SBSeleccionaClick(); });
        teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
    }
    SBGrabar = addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    addButton(QStringLiteral("Esc: Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    addButton(QStringLiteral("F8: Comisión"), Qt::Key_F8, [this] { SBComisionClick(); });

    preparar();
    // The empty key maps to an empty name, so a collector without SUCU_ID shows a blank agency.
    QHash<QString, QString> sucursales{{QString(), QString()}};
    intentar([&] {
        CSucursales->open();
        for (CSucursales->first(); !CSucursales->eof(); CSucursales->next())
            sucursales.insert(CSucursales->field(QStringLiteral("SUCU_ID")).asString(),
                              CSucursales->field(QStringLiteral("SUCU_NOMBRE")).asString());
        CSucursales->close();
        // Collectors shared with the salespeople are kept where the salespeople are.
        if (fdm->configuracion(conf::unificar_vendedores_cobradores) == QLatin1String("SI"))
            m_sinGrabar = QStringLiteral(
                "Los cambios no se pueden grabar: los códigos de vendedores y cobradores están "
                "unificados (CARTERA, COMISIONES, \"UNIFICAR CODIGOS DE VENDEDORES Y "
                "COBRADORES\" = SI). Los cobradores se mantienen con los vendedores.");
    });
    // If intentar failed, m_sinGrabar stays empty and saving stays enabled.
    SBGrabar->setEnabled(m_sinGrabar.isEmpty());
    SBGrabar->setToolTip(m_sinGrabar);

    using C = DataSetModel::Column;
    C agencia(QStringLiteral("SUCU_ID"), QStringLiteral("Agencia"), 110);
    agencia.names = sucursales;
    grid()->setColumns({C(QStringLiteral("COBR_COD"), QStringLiteral("Cod."), 45),
                        C(QStringLiteral("COBR_NOM"), QStringLiteral("Nombre"), 150),
                        C(QStringLiteral("COBR_ESTADO"), QStringLiteral("Estado"), 45),
                        C(QStringLiteral("COBR_DIRECCION"), QStringLiteral("Dirección"), 120),
                        C(QStringLiteral("COBR_TELEFONOS"), QStringLiteral("Teléfonos"), 85),
                        agencia});
    CCobradores->onNewRecord = [](ClientDataSet &ds) {
        ds.field(QStringLiteral("COBR_ESTADO")).setValue(QStringLiteral("S"));
    };
    start();
}

void Tfcobrador::SBGrabarClick() {
    // The enabled state is checked here too, so a call made while saving is barred shows the
    // reason instead of writing.
    if (!SBGrabar->isEnabled()) {
        fdm->dialogs().information(m_sinGrabar);
        return;
    }
    grabar(INT_MAX);
}

void Tfcobrador::SBSeleccionaClick() {
    // Runs before the row is read, so the code and hasChanges below reflect the committed edit.
    confirmar_edicion();
    if (!CCobradores->isActive() || CCobradores->isEmpty())
        return;
    const QString codigo = CCobradores->field(QStringLiteral("COBR_COD")).asString();
    // A collector typed here is stored before it is handed over.
    if (CCobradores->hasChanges()) {
        if (!SBGrabar->isEnabled()) {
            fdm->dialogs().information(m_sinGrabar);
            return;
        }
        // The code is stored before grabar so that it is in place if the save closes the window. A
        // failed save clears it, and this path never calls terminar itself.
        m_elegido = codigo;
        if (!grabar(INT_MAX))
            m_elegido.clear();
        return;
    }
    m_elegido = codigo;
    terminar(true);
}

std::optional<QString> elegir_cobrador() {
    auto ventana = std::make_unique<Tfcobrador>(ventanas::activa(), true);
    fdm->dialogs().showModal(ventana.get());
    // An empty code counts as no choice, like a picker closed without Enter.
    if (ventana->elegido().isEmpty())
        return std::nullopt;
    return ventana->elegido();
}

void Tfcobrador::SBComisionClick() {
    confirmar_edicion();
    const QString codigo = CCobradores->isActive() && !CCobradores->isEmpty()
                               ? CCobradores->field(QStringLiteral("COBR_COD")).asString()
                               : QString();
    // A blank or whitespace-only code gets the message instead of the commissions window.
    if (codigo.trimmed().isEmpty()) {
        fdm->dialogs().information(
            QStringLiteral("Indique el código del cobrador para ver sus comisiones."));
        return;
    }
    // Tfcomicobro reads cobrador_sel in its constructor, so the value must be set before the
    // window is created here.
    fdmter->cobrador_sel = codigo;
    ventanas::abrir_desde(new Tfcomicobro, this);
}
