/*
 * Edits projects and their cost centres in two linked grids and lets a picker take one centre.
 * Picker mode arrives through fdm->modo_busqueda: elegir_centro sets it, and the constructor
 * copies it into m_modoBusqueda and clears it, so later windows start in plain mode. The choice
 * travels back through fdmcnt->proyecto_sel and subcentro_sel, which elegir_centro clears before
 * and after reading them. Changes are saved by F2 through the project dataset.
 */
#include "centros.h"

#include "db/clientdataset.h"
#include "db/dataseterror.h"
#include "db/texto.h"
#include "dm.h"
#include "dmcnt.h"
#include "escritorio.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Navigation plus insert and delete only. Changes are written by the F2 button, not by the
// navigators.
constexpr DataNavigator::Buttons botones = DataNavigator::First | DataNavigator::Prior |
                                           DataNavigator::Next | DataNavigator::Last |
                                           DataNavigator::Insert | DataNavigator::Delete;

} // namespace

Tfcentros::Tfcentros(QWidget *parent)
    : VentanaDatos("fcentros", q("Registro de centros de costo"), parent) {
    // Read here and reset at once; elegir_centro sets the flag just before constructing the
    // window.
    m_modoBusqueda = fdm->modo_busqueda;
    fdm->modo_busqueda = false;

    CProyectos = dataset("CProyectos", q("select * from proyectos order by proy_cod"));
    CCentros = dataset("CCentros",
                       q("select * from centros where proy_cod = :proy_cod order by cent_cod"));
    // The detail's :proy_cod parameter is tied to PROY_COD of the current project, so the lower
    // grid lists that project's centres.
    CProyectos->addDetail(CCentros, {q("PROY_COD")});
    preparar();
    intentar([this] { CProyectos->open(); });

    auto *columna = new QVBoxLayout(this);
    // Adds a label, a grid and its navigator to the column. The grid is the return value, and the
    // navigator comes back through nav.
    auto rejilla = [&](db::ClientDataSet &ds, const char *titulo, const char *nombre,
                       std::vector<DataSetModel::Column> columnas, DataNavigator *&nav) {
        columna->addWidget(new QLabel(q(titulo), this));
        auto *g = vista(new DataGrid(ds, this));
        g->setObjectName(q(nombre));
        g->setColumns(std::move(columnas));
        // A double click chooses; typing edits.
        g->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
        // Double click calls SBSeleccionaClick from either grid and in either mode.
        connect(g->view(), &QTableView::doubleClicked, this, &Tfcentros::SBSeleccionaClick);
        columna->addWidget(g, 1);
        nav = vista(new DataNavigator(ds, this));
        nav->setVisibleButtons(botones);
        columna->addWidget(nav);
        return g;
    };
    DBGProyectos = rejilla(*CProyectos, "Proyectos", "DBGProyectos",
                           {{q("PROY_COD"), q("Proyecto"), 60}, {q("PROY_NOM"), q("Nombre"), 170}},
                           NavProyectos);
    DBGCentros =
        rejilla(*CCentros, "Centros de costo", "DBGCentros",
                {{q("CENT_COD"), q("Código"), 60}, {q("CENT_NOM"), q("Nombre"), 170}}, NavCentros);

    auto *fila = new QHBoxLayout;
    SBGrabar = boton(fila, q("F2: &Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBCancelar = boton(fila, q("Esc:Cancelar"), Qt::Key_Escape, [this] { SBCancelarClick(); });
    // Enter moves through the cells of the editable grids, except in a picker.
    SBSelecciona = boton(fila, q("Enter:Selecciona"), m_modoBusqueda ? int(Qt::Key_Return) : 0,
                         [this] { SBSeleccionaClick(); });
    // The key 0 above leaves Return unbound outside picker mode. In picker mode the keypad Enter
    // is bound as well.
    if (m_modoBusqueda)
        teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
    columna->addLayout(fila);
    // Shift+F12 switches the focus between the two grids.
    teclas().al(Qt::SHIFT | Qt::Key_F12, [this] { cambie_rejilla(); });

    // The same size that abrir_centros passes to ventanas::abrir.
    resize(280, 382);
    poner_foco_inicial(DBGProyectos->view());
}

void Tfcentros::cambie_rejilla() {
    // Focus anywhere other than the projects grid, such as the centres grid or a button, sends it
    // to the projects grid.
    if (DBGProyectos->view()->hasFocus())
        DBGCentros->view()->setFocus();
    else
        DBGProyectos->view()->setFocus();
}

void Tfcentros::SBGrabarClick() {
    // A user without the right loses every pending change, because the window is cancelled after
    // the notice.
    if (!fdm->valide_acceso(acceso::grabar_centros)) {
        fdm->dialogs().information(q("Acceso no permitido. NO se grabarán los cambios."));
        SBCancelarClick();
        return;
    }
    // A refused save was shown; the changes stay on screen to be corrected.
    if (guardar(*CProyectos))
        terminar(false);
}

void Tfcentros::SBCancelarClick() {
    cancelar();
}

void Tfcentros::SBSeleccionaClick() {
    // With no centre under the current project there is nothing to pick, and the window stays
    // open.
    if (CCentros->isEmpty())
        return;
    // Both codes come from the centre row; its PROY_COD is the project it belongs to.
    fdmcnt->subcentro_sel = CCentros->field(q("CENT_COD")).asString();
    fdmcnt->proyecto_sel = CCentros->field(q("PROY_COD")).asString();
    terminar(true);
}

Tfcentros *abrir_centros() {
    // Opened non-modally in the main area, centred, at the constructor's size.
    auto *ventana = new Tfcentros;
    ventanas::abrir(area_principal(), ventana, ventanas::Colocacion::Centrada, QSize(280, 382));
    return ventana;
}

std::optional<std::pair<QString, QString>> elegir_centro() {
    // Must come before construction, because the constructor reads this flag and clears it.
    fdm->modo_busqueda = true;
    // Cleared so that a choice left by an earlier run cannot be returned.
    fdmcnt->proyecto_sel.clear();
    fdmcnt->subcentro_sel.clear();
    Tfcentros ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    const int resultado = fdm->dialogs().showModal(&ventana);
    // Copied out before the shared fields are cleared again.
    std::pair<QString, QString> elegido{fdmcnt->proyecto_sel, fdmcnt->subcentro_sel};
    fdmcnt->proyecto_sel.clear();
    fdmcnt->subcentro_sel.clear();
    // A window closed any other way, or accepted with an empty centre code, yields nullopt.
    if (resultado != QDialog::Accepted || elegido.second.isEmpty())
        return std::nullopt;
    return elegido;
}
