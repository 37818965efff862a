#include "fterceros.h"

#include "busquedaterceros.h"
#include "catalogo.h"
#include "db/dberror.h"
#include "dm.h"
#include "dmter.h"
#include "entradas.h"
#include "escritorio.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/gridmenu.h"
#include "ventanas.h"

#include <QCheckBox>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

Tfterceros::Tfterceros(QWidget *parent)
    : VentanaDatos("fterceros", QStringLiteral("Busqueda de Terceros"), parent) {
    m_soloConsulta = fdm->solo_consulta;
    m_modoBusqueda = fdm->modo_busqueda;
    fdm->solo_consulta = false;
    fdm->modo_busqueda = false;
    fdmter->nombre_tercero_sel.clear();

    CTerceros = dataset("CTerceros");
    // A million parties: the first packet fills the window at once, and the grid fetches further
    // packets as the user moves down.
    CTerceros->packetRecords = 100;

    auto *columna = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("Buscar:"), this), 0, 0);
    EBuscar = new QLineEdit(this);
    EBuscar->setObjectName(QStringLiteral("EBuscar"));
    panel->addWidget(EBuscar, 0, 1, 1, 2);
    SBBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    SBBuscar->setAutoDefault(false);
    panel->addWidget(SBBuscar, 0, 3);
    auto *grupo = new QGroupBox(QStringLiteral("Buscar en:"), this);
    auto *opciones = new QHBoxLayout(grupo);
    RBNit = new QRadioButton(QStringLiteral("&NIT"), grupo);
    RBNombre = new QRadioButton(QStringLiteral("No&mbre"), grupo);
    RBContacto = new QRadioButton(QStringLiteral("Con&tacto"), grupo);
    for (QRadioButton *r : {RBNit, RBNombre, RBContacto})
        opciones->addWidget(r);
    RBNombre->setChecked(true);
    panel->addWidget(grupo, 1, 0, 1, 2);
    CBCualquiera = new QCheckBox(QStringLiteral("Buscar e&n cualquier posición"), this);
    panel->addWidget(CBCualquiera, 1, 2, 1, 2);
    panel->setColumnStretch(1, 1);
    columna->addLayout(panel);

    DBGrid1 = vista(new DataGrid(*CTerceros, this));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    std::vector<DataSetModel::Column> columnas{
        {QStringLiteral("TERC_NIT"), QStringLiteral("NIT"), 90},
        {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 200},
        {QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto"), 120},
        {QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad"), 90},
        {QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos"), 90},
        {QStringLiteral("TERC_CLIE"), QStringLiteral("Cli"), 30},
        {QStringLiteral("TERC_PROV"), QStringLiteral("Prv"), 30},
        {QStringLiteral("TERC_EMPL"), QStringLiteral("Emp"), 30},
    };
    for (int i = 5; i <= 7; ++i)
        columnas[i].checkBox = true;
    DBGrid1->setColumns(std::move(columnas));
    DBGrid1->setToolTip(
        QStringLiteral("Haga Click sobre el nombre la columna para ordenar la consulta."));
    auto *menu = new GridMenu(DBGrid1);
    menu->printTitle = windowTitle();
    menu->fileName = QStringLiteral("terceros");
    columna->addWidget(DBGrid1, 1);
    columna->addWidget(new QLabel(QStringLiteral("Para ubicar un tercero seleccione la columna por "
                                                 "la que desea buscar y digite parte del dato a "
                                                 "ubicar."),
                                  this));

    // A picker chooses only: creating, changing and deleting parties stay in the list.
    const int sin_tecla = 0;
    auto *fila = new QHBoxLayout;
    SBNuevo = boton(fila, QStringLiteral("F5:&Nuevo"), m_modoBusqueda ? sin_tecla : int(Qt::Key_F5),
                    [this] { SBNuevoClick(); });
    SBEliminar = boton(fila, QStringLiteral("F3:&Eliminar"),
                       m_modoBusqueda ? sin_tecla : int(Qt::Key_F3), [this] { SBEliminarClick(); });
    SBModificar =
        boton(fila, QStringLiteral("F4:&Modificar"), m_modoBusqueda ? sin_tecla : int(Qt::Key_F4),
              [this] { SBModificarClick(); });
    SBSelecciona = boton(fila, QStringLiteral("Enter:Seleccionar"), Qt::Key_Return,
                         [this] { SBSeleccionaClick(); });
    SBSalir =
        boton(fila, QStringLiteral("Esc: Salir"), Qt::Key_Escape, [this] { terminar(false); });
    teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
    teclas().al(Qt::SHIFT | Qt::Key_F12, [this] { EBuscar->setFocus(); });
    for (QPushButton *b : {SBNuevo, SBEliminar, SBModificar})
        b->setVisible(!m_modoBusqueda);
    // The new and modify windows open only once the program has them.
    const Entradas *entradas = escritorio().entradas;
    SBNuevo->setEnabled(entradas && entradas->disponible(QStringLiteral("crear_tercero")));
    SBModificar->setEnabled(entradas && entradas->disponible(QStringLiteral("modificar_tercero")));
    SBSelecciona->setVisible(!m_soloConsulta);
    columna->addLayout(fila);

    connect(SBBuscar, &QPushButton::clicked, this, &Tfterceros::SBBuscarClick);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfterceros::dobleClick);
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this,
            &Tfterceros::ir_a_columna_de_busqueda);

    if (fdm->duracion_busqueda > 0)
        DataGrid::setSearchTimeout(fdm->duracion_busqueda);
    preparar();
    resize(614, 313);
    poner_foco_inicial(DBGrid1->view());
    al_activar([this] { FormActivate(); });

    buscar_terceros(*CTerceros, CampoBusqueda::Nombre, QString(), false);
    intentar([this] { CTerceros->open(); });
}

void Tfterceros::releer() {
    const QString actual =
        !CTerceros->isActive() || CTerceros->isEmpty() ? QString() : CTerceros->field(0).asString();
    intentar([&] {
        CTerceros->close();
        CTerceros->open();
        if (!actual.isEmpty())
            CTerceros->locate(QStringLiteral("TERC_NIT"), actual);
    });
}

void Tfterceros::FormActivate() {
    releer();
    DBGrid1->view()->setFocus();
}

void Tfterceros::ir_a_columna_de_busqueda() {
    const char *campo = RBNit->isChecked()        ? "TERC_NIT"
                        : RBContacto->isChecked() ? "TERC_CONTACTO"
                                                  : "TERC_NOM";
    QTableView *vista = DBGrid1->view();
    const int columna = DBGrid1->model()->columnOf(QString::fromLatin1(campo));
    const int fila = std::max(vista->currentIndex().row(), 0);
    if (columna >= 0 && DBGrid1->model()->rowCount() > 0)
        vista->setCurrentIndex(DBGrid1->model()->index(fila, columna));
}

void Tfterceros::SBBuscarClick() {
    const CampoBusqueda campo = RBNit->isChecked()        ? CampoBusqueda::Nit
                                : RBContacto->isChecked() ? CampoBusqueda::Contacto
                                                          : CampoBusqueda::Nombre;
    buscar_terceros(*CTerceros, campo, EBuscar->text(), CBCualquiera->isChecked());
    intentar([this] { CTerceros->open(); });
    DBGrid1->view()->setFocus();
}

void Tfterceros::SBNuevoClick() {
    // The routine checks option 10 itself.
    if (!m_modoBusqueda && escritorio().entradas)
        escritorio().entradas->ejecutar(QStringLiteral("crear_tercero"));
}

void Tfterceros::SBEliminarClick() {
    if (m_modoBusqueda || CTerceros->isEmpty() || !acceso_permitido(acceso::crear_tercero))
        return;
    const QString nit = CTerceros->field(QStringLiteral("TERC_NIT")).asString();
    if (!fdm->dialogs().confirm(QStringLiteral("Desea borrar definitivamente el tercero con NIT ") +
                                nit + QStringLiteral(" ?")))
        return;
    // Documents reference the party without cascade: the database refuses a party in use.
    bool en_uso = false;
    intentar([&] {
        try {
            fdm->Talmera.execute(QStringLiteral("delete from terceros where terc_nit = :nit"),
                                 {{QStringLiteral("nit"), nit}});
        } catch (const db::DbError &e) {
            if (!e.hasCode(db::gds::foreign_key))
                throw;
            en_uso = true;
        }
    });
    if (en_uso)
        fdm->dialogs().information(QStringLiteral("El tercero con NIT ") + nit +
                                   QStringLiteral(" tiene documentos y no puede ser eliminado."));
    releer();
}

void Tfterceros::SBModificarClick() {
    if (m_modoBusqueda || CTerceros->isEmpty() || !escritorio().entradas)
        return;
    fdmter->tercero_doc = CTerceros->field(QStringLiteral("TERC_NIT")).asString();
    escritorio().entradas->ejecutar(QStringLiteral("modificar_tercero"));
}

void Tfterceros::SBSeleccionaClick() {
    // Enter in the search box searches, and the list takes the keyboard for the choice.
    if (EBuscar->hasFocus()) {
        SBBuscarClick();
        DBGrid1->view()->setFocus();
        return;
    }
    if (CTerceros->isEmpty())
        return;
    // Browsing hands nothing over: a later window must not pick up this party by mistake.
    if (m_soloConsulta) {
        terminar(false);
        return;
    }
    fdmter->nombre_tercero_sel = CTerceros->field(QStringLiteral("TERC_NOM")).asString();
    fdmter->tercero_sel = CTerceros->field(QStringLiteral("TERC_NIT")).asString();
    terminar(true);
}

void Tfterceros::dobleClick() {
    if (m_soloConsulta)
        SBModificarClick();
    else
        SBSeleccionaClick();
}

std::optional<QString> elegir_tercero(const QString &busqueda) {
    fdm->modo_busqueda = true;
    fdmter->tercero_sel.clear();
    Tfterceros ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    if (!busqueda.isEmpty()) {
        ventana.RBNit->setChecked(true);
        ventana.EBuscar->setText(busqueda);
        ventana.SBBuscarClick();
    }
    const int resultado = fdm->dialogs().showModal(&ventana);
    const QString elegido = fdmter->tercero_sel;
    if (resultado != QDialog::Accepted || elegido.isEmpty())
        return std::nullopt;
    return elegido;
}
