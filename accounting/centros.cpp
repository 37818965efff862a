#include "centros.h"

#include "db/clientdataset.h"
#include "db/dataseterror.h"
#include "dm.h"
#include "dmcnt.h"
#include "escritorio.h"
#include "teclas.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ventanas.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString q(const char *texto)
{
    return QString::fromUtf8(texto);
}

constexpr DataNavigator::Buttons botones = DataNavigator::First | DataNavigator::Prior |
                                           DataNavigator::Next | DataNavigator::Last |
                                           DataNavigator::Insert | DataNavigator::Delete;

} // namespace

Tfcentros::Tfcentros(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(q("Registro de centros de costo"));
    m_modoBusqueda = fdm->modo_busqueda;
    fdm->modo_busqueda = false;

    CProyectos = new db::ClientDataSet(this, q("CProyectos"));
    CProyectos->setConnection(&fdm->Talmera);
    CProyectos->setCommandText(q("select * from proyectos order by proy_cod"));
    CCentros = new db::ClientDataSet(this, q("CCentros"));
    CCentros->setConnection(&fdm->Talmera);
    CCentros->setCommandText(
        q("select * from centros where proy_cod = :proy_cod order by cent_cod"));
    CProyectos->addDetail(CCentros, {q("PROY_COD")});
    fdm->ConfigurarProviders(this);
    CProyectos->open();

    auto *columna = new QVBoxLayout(this);
    auto rejilla = [&](db::ClientDataSet &ds, const char *titulo, const char *nombre,
                       std::vector<DataSetModel::Column> columnas, DataNavigator *&nav) {
        columna->addWidget(new QLabel(q(titulo), this));
        auto *g = new DataGrid(ds, this);
        g->setObjectName(q(nombre));
        g->setColumns(std::move(columnas));
        // A double click chooses; typing edits.
        g->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
        connect(g->view(), &QTableView::doubleClicked, this, &Tfcentros::SBSeleccionaClick);
        columna->addWidget(g, 1);
        nav = new DataNavigator(ds, this);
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
    SBGrabar = new QPushButton(q("F2: &Grabar"), this);
    SBCancelar = new QPushButton(q("Esc:Cancelar"), this);
    SBSelecciona = new QPushButton(q("Enter:Selecciona"), this);
    for (QPushButton *b : {SBGrabar, SBCancelar, SBSelecciona}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(b);
    }
    columna->addLayout(fila);
    connect(SBGrabar, &QPushButton::clicked, this, &Tfcentros::SBGrabarClick);
    connect(SBCancelar, &QPushButton::clicked, this, &Tfcentros::SBCancelarClick);
    connect(SBSelecciona, &QPushButton::clicked, this, &Tfcentros::SBSeleccionaClick);

    Teclas &teclas = (new Teclas(this))
                         ->al(Qt::Key_F2, [this] { SBGrabar->click(); })
                         .al(Qt::Key_Escape, [this] { SBCancelar->click(); });
    // Enter moves through the cells of the editable grids, except in a picker.
    if (m_modoBusqueda) {
        teclas.al(Qt::Key_Return, [this] { SBSelecciona->click(); });
        teclas.al(Qt::Key_Enter, [this] { SBSelecciona->click(); });
    }
    auto *cambio = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
    cambio->setContext(Qt::WidgetWithChildrenShortcut);
    connect(cambio, &QShortcut::activated, this, &Tfcentros::cambie_rejilla);

    resize(280, 382);
    DBGProyectos->view()->setFocus();
}

// The grids go before their datasets: they still read them while being destroyed.
Tfcentros::~Tfcentros()
{
    delete DBGCentros;
    delete DBGProyectos;
}

void Tfcentros::cambie_rejilla()
{
    if (DBGProyectos->view()->hasFocus())
        DBGCentros->view()->setFocus();
    else
        DBGProyectos->view()->setFocus();
}

void Tfcentros::termine(bool aceptada)
{
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        ventanas::cerrar(this);
    else if (aceptada)
        accept();
    else
        reject();
}

void Tfcentros::SBGrabarClick()
{
    if (!fdm->valide_acceso(acceso::grabar_centros)) {
        fdm->dialogs().information(q("Acceso no permitido. NO se grabarán los cambios."));
        SBCancelarClick();
        return;
    }
    try {
        if (CProyectos->applyUpdates(0) > 0)
            return; // the error was shown; the changes stay on screen to be corrected
    } catch (const db::AbortOperation &) {
        return;
    }
    termine(false);
}

void Tfcentros::SBCancelarClick()
{
    CCentros->cancel();
    CProyectos->cancel();
    CProyectos->cancelUpdates();
    termine(false);
}

void Tfcentros::SBSeleccionaClick()
{
    if (CCentros->isEmpty())
        return;
    fdmcnt->subcentro_sel = CCentros->field(q("CENT_COD")).asString();
    fdmcnt->proyecto_sel = CCentros->field(q("PROY_COD")).asString();
    termine(true);
}

void Tfcentros::closeEvent(QCloseEvent *event)
{
    // A row being typed is dropped, never stored on the way out.
    CCentros->cancel();
    CProyectos->cancel();
    QDialog::closeEvent(event);
}

Tfcentros *abrir_centros()
{
    auto *ventana = new Tfcentros;
    ventanas::abrir(area_principal(), ventana, ventanas::Colocacion::Centrada, QSize(280, 382));
    return ventana;
}

std::optional<std::pair<QString, QString>> elegir_centro()
{
    fdm->modo_busqueda = true;
    fdmcnt->proyecto_sel.clear();
    fdmcnt->subcentro_sel.clear();
    Tfcentros ventana(ventana_principal());
    ventanas::centrar_dialogo(&ventana);
    const int resultado = fdm->dialogs().showModal(&ventana);
    std::pair<QString, QString> elegido{fdmcnt->proyecto_sel, fdmcnt->subcentro_sel};
    fdmcnt->proyecto_sel.clear();
    fdmcnt->subcentro_sel.clear();
    if (resultado != QDialog::Accepted || elegido.second.isEmpty())
        return std::nullopt;
    return elegido;
}
