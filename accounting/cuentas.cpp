/*
 * Shows the chart of accounts in a read-only grid that serves both as a maintenance list and, in
 * search mode, as a modal picker. elegir_cuenta sets fdm->modo_busqueda and fdmcnt->busqueda_sel
 * before building the window. The constructor takes and resets the flag, and uses the search text
 * to position the grid. The chosen code travels back through fdmcnt->cuenta_sel, which is also how
 * the modification window learns which account to edit; each activation rereads the list and keeps
 * the current account.
 */
#include "cuentas.h"

#include "dm.h"
#include "dmcnt.h"
#include "escritorio.h"
#include "modcuenta.h"
#include "nvacuenta.h"
#include "panelbusqueda.h"
#include "ui/datagrid.h"
#include "ui/gridmenu.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString todas = QStringLiteral("select * from cuentas ");

} // namespace

Tfcuentas::Tfcuentas(QWidget *parent)
    : VentanaDatos("fcuentas", QStringLiteral("Mantenimiento de cuentas"), parent) {
    // The flag is taken and reset at once, so it affects only this window; a later window starts
    // in list mode unless elegir_cuenta sets it again.
    m_modoBusqueda = fdm->modo_busqueda;
    fdm->modo_busqueda = false;

    CCuentas = dataset("CCuentas");

    auto *columna = new QVBoxLayout(this);
    PBuscar = new PanelBusqueda(QStringLiteral("&Código"), QStringLiteral("cuen_cod"),
                                QStringLiteral("&Nombre"), QStringLiteral("cuen_nom"), true, this);
    columna->addWidget(PBuscar);

    DBGrid1 = vista(new DataGrid(*CCuentas, this));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    std::vector<DataSetModel::Column> columnas{
        {QStringLiteral("CUEN_COD"), QStringLiteral("Código"), 110},
        {QStringLiteral("CUEN_NOM"), QStringLiteral("Nombre"), 300},
        {QStringLiteral("CUEN_TERCERO"), QStringLiteral("Terc"), 40},
        {QStringLiteral("CUEN_CENTRO"), QStringLiteral("Cent"), 40},
        {QStringLiteral("CUEN_RETENCION"), QStringLiteral("Rete"), 40},
        {QStringLiteral("CUEN_TIPO"), QStringLiteral("Tipo"), 40},
    };
    // Columns 2 to 4 (Terc, Cent, Rete) show as check boxes; Tipo stays as text.
    for (int i = 2; i <= 4; ++i)
        columnas[i].checkBox = true;
    DBGrid1->setColumns(std::move(columnas));
    auto *menu = new GridMenu(DBGrid1);
    menu->printTitle = windowTitle();
    menu->fileName = QStringLiteral("cuentas");
    columna->addWidget(DBGrid1, 1);

    // A picker chooses only: creating, changing and deleting accounts stay in the list.
    const int sin_tecla = 0;
    auto *fila = new QHBoxLayout;
    SBEliminar = boton(fila, QStringLiteral("F3:&Eliminar"),
                       m_modoBusqueda ? sin_tecla : int(Qt::Key_F3), [this] { SBEliminarClick(); });
    SBNueva = boton(fila, QStringLiteral("F5:&Nueva"), m_modoBusqueda ? sin_tecla : int(Qt::Key_F5),
                    [this] { SBNuevaClick(); });
    SBModificar =
        boton(fila, QStringLiteral("F4:&Modificar"), m_modoBusqueda ? sin_tecla : int(Qt::Key_F4),
              [this] { SBModificarClick(); });
    SBSelecciona = boton(fila, QStringLiteral("Enter:Selecciona"), Qt::Key_Return,
                         [this] { SBSeleccionaClick(); });
    SBSalir = boton(fila, QStringLiteral("Esc: Salir"), Qt::Key_Escape, [this] { SBSalirClick(); });
    // Keypad Enter selects just as Return does.
    teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
    for (QPushButton *b : {SBEliminar, SBNueva, SBModificar})
        b->setVisible(!m_modoBusqueda);
    columna->addLayout(fila);

    connect(PBuscar, &PanelBusqueda::buscar, this, &Tfcuentas::SBBuscarClick);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfcuentas::SBSeleccionaClick);

    preparar();
    resize(620, 460);
    poner_foco_inicial(DBGrid1->view());
    al_activar([this] { FormActivate(); });

    // Rereads and searches reuse the command text set last, so a filter from SBBuscarClick stays
    // in force on each later activation.
    CCuentas->setCommandText(todas + QStringLiteral("order by cuen_cod"));
    // When the open fails, the constructor returns without positioning on the search text.
    if (!intentar([this] { CCuentas->open(); }))
        return;
    if (!fdmcnt->busqueda_sel.isEmpty()) {
        // The first code that starts with the text: codes are in order, so the first at or
        // after it, when it still starts with it.
        const QString buscado = fdmcnt->busqueda_sel;
        // The search text is consumed here so that a later window does not jump to it.
        fdmcnt->busqueda_sel.clear();
        // All rows are fetched so that the scan can reach every code.
        CCuentas->fetchAll();
        for (int fila = 0; fila < CCuentas->recordCount(); ++fila) {
            if (CCuentas->valueAt(fila, 0).toString().startsWith(buscado)) {
                CCuentas->moveTo(fila);
                break;
            }
        }
    }
}

void Tfcuentas::releer() {
    // The current code is read before closing; with a closed or empty dataset there is nothing to
    // return to after the reopen.
    const QString actual =
        !CCuentas->isActive() || CCuentas->isEmpty() ? QString() : CCuentas->field(0).asString();
    intentar([&] {
        CCuentas->close();
        CCuentas->open();
        if (!actual.isEmpty())
            CCuentas->locate(QStringLiteral("CUEN_COD"), actual);
    });
}

void Tfcuentas::FormActivate() {
    releer();
    DBGrid1->view()->setFocus();
}

void Tfcuentas::SBBuscarClick() {
    const QString columna = PBuscar->columna();
    CCuentas->close();
    CCuentas->clearParams();
    const QString condicion = PBuscar->condicion(QStringLiteral(" where "));
    // The parameter is bound only when the panel produced a condition; with none, the statement
    // lists all accounts ordered by the chosen column.
    if (!condicion.isEmpty())
        CCuentas->setParam(QStringLiteral("buscado"), PBuscar->buscado());
    CCuentas->setCommandText(todas + condicion + QStringLiteral(" order by ") + columna);
    intentar([this] { CCuentas->open(); });
    DBGrid1->view()->setFocus();
}

void Tfcuentas::SBEliminarClick() {
    if (m_modoBusqueda || CCuentas->isEmpty())
        return;
    const QString codigo = CCuentas->field(QStringLiteral("CUEN_COD")).asString();
    const db::Params params{{QStringLiteral("cuenta"), codigo}};
    intentar([&] {
        // One row in comprobante_detalle is enough to refuse: an account with movements is never
        // deleted here.
        const db::Value usada = fdm->Talmera.queryValue(
            QStringLiteral("select first 1 cuen_cod from comprobante_detalle "
                           "where cuen_cod = :cuenta"),
            params);
        if (!usada.isNull()) {
            fdm->dialogs().information(QStringLiteral("La cuenta '") + codigo +
                                       QStringLiteral("' ya tiene movimientos y no puede ser "
                                                      "eliminada."));
            return;
        }
        if (!fdm->dialogs().confirm(QStringLiteral("Desea borrar definitivamente la cuenta ") +
                                    codigo + QStringLiteral(" ?")))
            return;
        fdm->Talmera.execute(QStringLiteral("delete from cuentas where cuen_cod = :cuenta"),
                             params);
    });
    // The list is reread whether the deletion happened, was refused or was cancelled.
    releer();
}

void Tfcuentas::SBNuevaClick() {
    if (m_modoBusqueda)
        return;
    auto ventana = std::make_unique<Tfnvacuenta>(this);
    // A window that refused itself while being built is not shown, but the list is still reread.
    if (!ventana->rechazada()) {
        ventanas::centrar_dialogo(ventana.get());
        fdm->dialogs().showModal(ventana.get());
    }
    ventana.reset();
    FormActivate();
}

void Tfcuentas::SBModificarClick() {
    if (m_modoBusqueda || CCuentas->isEmpty())
        return;
    // The modification window reads the account to edit from fdmcnt->cuenta_sel.
    fdmcnt->cuenta_sel = CCuentas->field(QStringLiteral("CUEN_COD")).asString();
    {
        auto ventana = std::make_unique<Tfmodcuenta>(this);
        ventanas::centrar_dialogo(ventana.get());
        fdm->dialogs().showModal(ventana.get());
    }
    FormActivate();
}

void Tfcuentas::SBSeleccionaClick() {
    if (CCuentas->isEmpty())
        return;
    // The code is left in fdmcnt->cuenta_sel for elegir_cuenta, which reads it after the modal
    // closes.
    fdmcnt->cuenta_sel = CCuentas->field(QStringLiteral("CUEN_COD")).asString();
    terminar(true);
}

void Tfcuentas::SBSalirClick() {
    terminar(false);
}

Tfcuentas *abrir_cuentas() {
    auto *ventana = new Tfcuentas;
    ventanas::abrir(area_principal(), ventana, ventanas::Colocacion::Cascada);
    return ventana;
}

std::optional<QString> elegir_cuenta(const QString &busqueda) {
    // These settings must precede the window's construction, because its constructor reads
    // modo_busqueda and busqueda_sel. Clearing cuenta_sel means a picker closed without a choice
    // leaves no stale code.
    fdmcnt->busqueda_sel = busqueda;
    fdm->modo_busqueda = true;
    fdmcnt->cuenta_sel.clear();
    // Modal over the window the search came from, which stays in its place with the others.
    Tfcuentas ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    const int resultado = fdm->dialogs().showModal(&ventana);
    const QString elegida = fdmcnt->cuenta_sel;
    // Cleared after reading, so a later reader of cuenta_sel does not see this choice.
    fdmcnt->cuenta_sel.clear();
    // A result other than Accepted, or an empty code, answers nullopt.
    if (resultado != QDialog::Accepted || elegida.isEmpty())
        return std::nullopt;
    return elegida;
}
