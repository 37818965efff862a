/*
 * Lists the chart rows of the configured chart type in a searchable, multi-select grid. From there
 * the user either hands one row back to the caller or creates accounts from the selected rows
 * through a stored procedure. The constructor reads the configured type once into tipo, and every
 * query binds it as :tipo. A search rebuilds the query from the fixed select, the panel's
 * condition and the panel's ordering column. Selecting fills seleccion and closes with true;
 * creating closes without a result.
 */
#include "puc.h"

#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/texto.h"
#include "dm.h"
#include "panelbusqueda.h"
#include "ui/datagrid.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString todas = QStringLiteral("select * from PUC where TIPU_COD = :tipo");

} // namespace

// An exact match gives its position plus one, so "OFICIAL" gives 2. Any other text, including an
// empty one or a different case, gives 5, the same value the member starts with.
int Tfpuc::tipo_puc(const QString &configurado) {
    const char *tipos[] = {"COMERCIAL", "OFICIAL", "COOPERATIVO", "SERVICIOS PUBLICOS"};
    for (int i = 0; i < 4; ++i)
        if (configurado == QLatin1String(tipos[i]))
            return i + 1;
    return 5;
}

Tfpuc::Tfpuc(QWidget *parent) : VentanaDatos("fpuc", q("Plan Unico de Cuentas"), parent) {
    tipo = tipo_puc(fdm->configuracion(conf::tipo_puc));

    CPuc = dataset("CPuc");

    auto *columna = new QVBoxLayout(this);
    PBuscar = new PanelBusqueda(q("&Código"), q("puc_cod"), q("No&mbre"), q("puc_nom"), true, this);
    columna->addWidget(PBuscar);
    DBGrid1 = vista(new DataGrid(*CPuc, this));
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
    SBSeleccionar =
        boton(fila, q("Enter:Seleccionar"), Qt::Key_Return, [this] { SBSeleccionarClick(); });
    SBCrear = boton(fila, q("Crear Seleccionadas"), Qt::Key_F11, [this] { SBCrearClick(); });
    SBSalir = boton(fila, q("Esc: Salir"), Qt::Key_Escape, [this] { terminar(); });
    columna->addLayout(fila);

    connect(PBuscar, &PanelBusqueda::buscar, this, &Tfpuc::SBBuscarClick);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfpuc::SBSeleccionarClick);
    teclas()
        .al(Qt::Key_Enter, [this] { SBSeleccionarClick(); })
        .al(Qt::SHIFT | Qt::Key_F12, [this] { PBuscar->texto()->setFocus(); });

    preparar();
    resize(615, 375);
    poner_foco_inicial(DBGrid1->view());
    // The first load orders by code; later searches order by the panel's column instead.
    CPuc->setCommandText(todas + q(" order by puc_cod"));
    CPuc->setParam(q("tipo"), tipo);
    intentar([this] { CPuc->open(); });
}

void Tfpuc::SBBuscarClick() {
    // The parameters are cleared so that a :buscado left by an earlier search does not linger when
    // the new condition is empty. The type then has to be bound again.
    CPuc->close();
    CPuc->clearParams();
    CPuc->setParam(q("tipo"), tipo);
    // The condition is appended straight after the type filter, hence the " and " joiner. When it
    // is empty, only the type filter applies and no :buscado is bound.
    const QString condicion = PBuscar->condicion(q(" and "));
    if (!condicion.isEmpty())
        CPuc->setParam(q("buscado"), PBuscar->buscado());
    CPuc->setCommandText(todas + condicion + q(" order by ") + PBuscar->columna());
    intentar([this] { CPuc->open(); });
    DBGrid1->view()->setFocus();
}

void Tfpuc::SBSeleccionarClick() {
    // With no rows there is nothing to take, so the window stays open.
    if (CPuc->isEmpty())
        return;
    auto texto = [this](const char *campo) { return CPuc->field(q(campo)).asString(); };
    seleccion =
        Fila{texto("PUC_COD"),     texto("PUC_NOM"),     texto("PUC_TERC"), texto("PUC_RETEN"),
             texto("PUC_CTAAJUS"), texto("PUC_CTACORR"), texto("PUC_AJDB")};
    terminar(true);
}

void Tfpuc::SBCrearClick() {
    // The column index of PUC_COD is looked up once so valueAt can read it for each selected row.
    // It falls back to column 0 when the field is missing.
    const int codigo = CPuc->findField(q("PUC_COD")) ? CPuc->field(q("PUC_COD")).index() : 0;
    // Every procedure call runs inside one intentar block, so an exception on one row skips the
    // rows after it. The window closes without a selection either way.
    intentar([&] {
        if (!CPuc->isEmpty())
            for (int fila : DBGrid1->selectedRows())
                fdm->Talmera.execute(q("execute procedure cree_cuenta_puc(:cuenta)"),
                                     {{q("cuenta"), CPuc->valueAt(fila, codigo)}});
    });
    terminar();
}
