#include "puc.h"

#include "db/clientdataset.h"
#include "db/dberror.h"
#include "dm.h"
#include "panelbusqueda.h"
#include "teclas.h"
#include "ui/datagrid.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString q(const char *texto)
{
    return QString::fromUtf8(texto);
}

const QString todas = QStringLiteral("select * from PUC where TIPU_COD = :tipo");

} // namespace

int Tfpuc::tipo_puc(const QString &configurado)
{
    const char *tipos[] = {"COMERCIAL", "OFICIAL", "COOPERATIVO", "SERVICIOS PUBLICOS"};
    for (int i = 0; i < 4; ++i)
        if (configurado == QLatin1String(tipos[i]))
            return i + 1;
    return 5;
}

Tfpuc::Tfpuc(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(q("Plan Unico de Cuentas"));
    tipo = tipo_puc(fdm->configuracion(conf::tipo_puc));

    CPuc = new db::ClientDataSet(this, q("CPuc"));
    CPuc->setConnection(&fdm->Talmera);

    auto *columna = new QVBoxLayout(this);
    PBuscar = new PanelBusqueda(q("&Código"), q("puc_cod"), q("No&mbre"), q("puc_nom"), true, this);
    columna->addWidget(PBuscar);
    DBGrid1 = new DataGrid(*CPuc, this);
    DBGrid1->setObjectName(q("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setMultiSelect(true);
    DBGrid1->setColumns({
        {q("PUC_COD"), q("Código"), 90},
        {q("PUC_NOM"), q("Nombre de la cuenta"), 260},
        {q("PUC_TERC"), q("Terc"), 40},
        {q("PUC_RETEN"), q("Reten"), 45},
        {q("PUC_CTAAJUS"), q("Cta.Ajuste"), 70},
        {q("PUC_CTACORR"), q("Cta.Correc"), 70},
        {q("PUC_AJDB"), q("Aj. D/C"), 50},
    });
    columna->addWidget(DBGrid1, 1);

    auto *fila = new QHBoxLayout;
    SBSeleccionar = new QPushButton(q("Enter:Seleccionar"), this);
    SBCrear = new QPushButton(q("Crear Seleccionadas"), this);
    SBSalir = new QPushButton(q("Esc: Salir"), this);
    for (QPushButton *b : {SBSeleccionar, SBCrear, SBSalir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(b);
    }
    columna->addLayout(fila);

    connect(PBuscar, &PanelBusqueda::buscar, this, &Tfpuc::SBBuscarClick);
    connect(SBSeleccionar, &QPushButton::clicked, this, &Tfpuc::SBSeleccionarClick);
    connect(SBCrear, &QPushButton::clicked, this, &Tfpuc::SBCrearClick);
    connect(SBSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfpuc::SBSeleccionarClick);
    (new Teclas(this))
        ->al(Qt::Key_Return, [this] { SBSeleccionar->click(); })
        .al(Qt::Key_Enter, [this] { SBSeleccionar->click(); })
        .al(Qt::Key_F11, [this] { SBCrear->click(); })
        .al(Qt::Key_Escape, [this] { SBSalir->click(); });
    // Shifted keys are not in the key table.
    auto *buscar = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12), this);
    buscar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(buscar, &QShortcut::activated, this, [this] { PBuscar->texto()->setFocus(); });

    fdm->ConfigurarProviders(this);
    resize(615, 375);
    CPuc->setCommandText(todas + q(" order by puc_cod"));
    CPuc->setParam(q("tipo"), tipo);
    CPuc->open();
}

// The grid goes before its dataset: it still reads the dataset while it is being destroyed.
Tfpuc::~Tfpuc()
{
    delete DBGrid1;
}

void Tfpuc::SBBuscarClick()
{
    CPuc->close();
    CPuc->clearParams();
    CPuc->setParam(q("tipo"), tipo);
    const QString condicion = PBuscar->condicion(q(" and "));
    if (!condicion.isEmpty())
        CPuc->setParam(q("buscado"), PBuscar->buscado());
    CPuc->setCommandText(todas + condicion + q(" order by ") + PBuscar->columna());
    CPuc->open();
    DBGrid1->view()->setFocus();
}

void Tfpuc::SBSeleccionarClick()
{
    if (CPuc->isEmpty())
        return;
    auto texto = [this](const char *campo) { return CPuc->field(q(campo)).asString(); };
    seleccion =
        Fila{texto("PUC_COD"),     texto("PUC_NOM"),     texto("PUC_TERC"), texto("PUC_RETEN"),
             texto("PUC_CTAAJUS"), texto("PUC_CTACORR"), texto("PUC_AJDB")};
    accept();
}

void Tfpuc::SBCrearClick()
{
    const int codigo = CPuc->findField(q("PUC_COD")) ? CPuc->field(q("PUC_COD")).index() : 0;
    try {
        if (!CPuc->isEmpty())
            for (int fila : DBGrid1->selectedRows())
                fdm->Talmera.execute(q("execute procedure cree_cuenta_puc(:cuenta)"),
                                     {{q("cuenta"), CPuc->valueAt(fila, codigo)}});
    } catch (const db::DbError &e) {
        fdm->ManejarError(this, nullptr, e);
    }
    reject();
}
