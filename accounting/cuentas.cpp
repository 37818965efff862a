#include "cuentas.h"

#include "dm.h"
#include "dmcnt.h"
#include "modcuenta.h"
#include "nvacuenta.h"
#include "panelbusqueda.h"
#include "escritorio.h"
#include "teclas.h"
#include "ui/datagrid.h"
#include "ui/gridmenu.h"
#include "ventanas.h"

#include "db/dberror.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString todas = QStringLiteral("select * from cuentas ");

QPushButton *boton(const QString &titulo, QWidget *padre, QBoxLayout *fila)
{
    auto *b = new QPushButton(titulo, padre);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    fila->addWidget(b);
    return b;
}

} // namespace

Tfcuentas::Tfcuentas(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mantenimiento de cuentas"));
    m_modoBusqueda = fdm->modo_busqueda;
    fdm->modo_busqueda = false;

    CCuentas = new db::ClientDataSet(this, QStringLiteral("CCuentas"));
    CCuentas->setConnection(&fdm->Talmera);

    auto *columna = new QVBoxLayout(this);
    PBuscar = new PanelBusqueda(QStringLiteral("&Código"), QStringLiteral("cuen_cod"),
                                QStringLiteral("&Nombre"), QStringLiteral("cuen_nom"), true, this);
    columna->addWidget(PBuscar);

    DBGrid1 = new DataGrid(*CCuentas, this);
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
    for (int i = 2; i <= 4; ++i)
        columnas[i].checkBox = true;
    DBGrid1->setColumns(std::move(columnas));
    auto *menu = new GridMenu(DBGrid1);
    menu->printTitle = windowTitle();
    menu->fileName = QStringLiteral("cuentas");
    columna->addWidget(DBGrid1, 1);

    auto *fila = new QHBoxLayout;
    SBEliminar = boton(QStringLiteral("F3:&Eliminar"), this, fila);
    SBNueva = boton(QStringLiteral("F5:&Nueva"), this, fila);
    SBModificar = boton(QStringLiteral("F4:&Modificar"), this, fila);
    SBSelecciona = boton(QStringLiteral("Enter:Selecciona"), this, fila);
    SBSalir = boton(QStringLiteral("Esc: Salir"), this, fila);
    columna->addLayout(fila);

    connect(PBuscar, &PanelBusqueda::buscar, this, &Tfcuentas::SBBuscarClick);
    connect(SBEliminar, &QPushButton::clicked, this, &Tfcuentas::SBEliminarClick);
    connect(SBNueva, &QPushButton::clicked, this, &Tfcuentas::SBNuevaClick);
    connect(SBModificar, &QPushButton::clicked, this, &Tfcuentas::SBModificarClick);
    connect(SBSelecciona, &QPushButton::clicked, this, &Tfcuentas::SBSeleccionaClick);
    connect(SBSalir, &QPushButton::clicked, this, &Tfcuentas::SBSalirClick);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfcuentas::SBSeleccionaClick);

    (new Teclas(this))
        ->al(Qt::Key_F3, [this] { SBEliminar->click(); })
        .al(Qt::Key_F4, [this] { SBModificar->click(); })
        .al(Qt::Key_F5, [this] { SBNueva->click(); })
        .al(Qt::Key_Return, [this] { SBSelecciona->click(); })
        .al(Qt::Key_Enter, [this] { SBSelecciona->click(); })
        .al(Qt::Key_Escape, [this] { SBSalir->click(); });

    fdm->ConfigurarProviders(this);
    resize(620, 460);

    CCuentas->setCommandText(todas + QStringLiteral("order by cuen_cod"));
    CCuentas->open();
    if (!fdmcnt->busqueda_sel.isEmpty()) {
        // The first code that starts with the text: codes are in order, so the first at or
        // after it, when it still starts with it.
        const QString buscado = fdmcnt->busqueda_sel;
        fdmcnt->busqueda_sel.clear();
        CCuentas->fetchAll();
        for (int fila = 0; fila < CCuentas->recordCount(); ++fila) {
            if (CCuentas->valueAt(fila, 0).toString().startsWith(buscado)) {
                CCuentas->moveTo(fila);
                break;
            }
        }
    }
}

// The grid goes before its dataset: it still reads the dataset while it is being destroyed.
Tfcuentas::~Tfcuentas()
{
    delete DBGrid1;
}

void Tfcuentas::releer()
{
    const QString actual = CCuentas->isEmpty() ? QString() : CCuentas->field(0).asString();
    CCuentas->close();
    CCuentas->open();
    if (!actual.isEmpty())
        CCuentas->locate(QStringLiteral("CUEN_COD"), actual);
}

void Tfcuentas::FormActivate()
{
    releer();
    DBGrid1->view()->setFocus();
}

void Tfcuentas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && !m_conectada) {
        m_conectada = true;
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                        FormActivate();
                });
    }
    DBGrid1->view()->setFocus();
}

void Tfcuentas::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        FormActivate();
}

void Tfcuentas::SBBuscarClick()
{
    const QString columna = PBuscar->columna();
    CCuentas->close();
    CCuentas->clearParams();
    const QString condicion = PBuscar->condicion(QStringLiteral(" where "));
    if (!condicion.isEmpty())
        CCuentas->setParam(QStringLiteral("buscado"), PBuscar->buscado());
    CCuentas->setCommandText(todas + condicion + QStringLiteral(" order by ") + columna);
    CCuentas->open();
    DBGrid1->view()->setFocus();
}

void Tfcuentas::SBEliminarClick()
{
    if (CCuentas->isEmpty())
        return;
    const QString codigo = CCuentas->field(QStringLiteral("CUEN_COD")).asString();
    const db::Params params{{QStringLiteral("cuenta"), codigo}};
    try {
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
    } catch (const db::DbError &e) {
        fdm->ManejarError(this, nullptr, e);
    }
    releer();
}

void Tfcuentas::SBNuevaClick()
{
    auto ventana = std::make_unique<Tfnvacuenta>(this);
    if (!ventana->rechazada()) {
        ventanas::centrar_dialogo(ventana.get());
        fdm->dialogs().showModal(ventana.get());
    }
    ventana.reset();
    FormActivate();
}

void Tfcuentas::SBModificarClick()
{
    if (CCuentas->isEmpty())
        return;
    fdmcnt->cuenta_sel = CCuentas->field(QStringLiteral("CUEN_COD")).asString();
    {
        auto ventana = std::make_unique<Tfmodcuenta>(this);
        ventanas::centrar_dialogo(ventana.get());
        fdm->dialogs().showModal(ventana.get());
    }
    FormActivate();
}

void Tfcuentas::SBSeleccionaClick()
{
    if (CCuentas->isEmpty())
        return;
    fdmcnt->cuenta_sel = CCuentas->field(QStringLiteral("CUEN_COD")).asString();
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        ventanas::cerrar(this);
    else
        accept();
}

void Tfcuentas::SBSalirClick()
{
    if (qobject_cast<QMdiSubWindow *>(parentWidget()))
        ventanas::cerrar(this);
    else
        reject();
}

Tfcuentas *abrir_cuentas()
{
    auto *ventana = new Tfcuentas;
    ventanas::abrir(area_principal(), ventana, ventanas::Colocacion::Cascada);
    return ventana;
}

std::optional<QString> elegir_cuenta(const QString &busqueda)
{
    fdmcnt->busqueda_sel = busqueda;
    fdm->modo_busqueda = true;
    fdmcnt->cuenta_sel.clear();
    Tfcuentas ventana(ventana_principal());
    ventanas::centrar_dialogo(&ventana);
    const int resultado = fdm->dialogs().showModal(&ventana);
    const QString elegida = fdmcnt->cuenta_sel;
    fdmcnt->cuenta_sel.clear();
    if (resultado != QDialog::Accepted || elegida.isEmpty())
        return std::nullopt;
    return elegida;
}
