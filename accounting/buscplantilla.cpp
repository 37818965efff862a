#include "buscplantilla.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ventanas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTodos = QStringLiteral("__");

} // namespace

Tfbuscplantilla::Tfbuscplantilla(const QString &tipo, QWidget *parent)
    : VentanaDatos("fbuscplantilla", q("Búsqueda de plantillas"), parent) {
    fdm->solo_consulta = false;
    CPlantillas = dataset("CPlantillas");

    auto *columna = new QVBoxLayout(this);
    auto *filtros = new QGridLayout;
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(q("CBTipo"));
    CBTipo->addItem(q("Todos"), kTodos);
    EPrefijo = new QLineEdit(this);
    EPrefijo->setObjectName(q("EPrefijo"));
    EPrefijo->setMaxLength(4);
    EConcepto = new QLineEdit(this);
    EConcepto->setObjectName(q("EConcepto"));
    EReferencia = new QLineEdit(this);
    EReferencia->setObjectName(q("EReferencia"));
    filtros->addWidget(new QLabel(q("Tipo: "), this), 0, 0);
    filtros->addWidget(CBTipo, 0, 1);
    filtros->addWidget(new QLabel(q("Prefijo:"), this), 0, 2);
    filtros->addWidget(EPrefijo, 0, 3);
    filtros->addWidget(new QLabel(q("Concepto:"), this), 1, 0);
    filtros->addWidget(EConcepto, 1, 1);
    filtros->addWidget(new QLabel(q("Referencia:"), this), 1, 2);
    filtros->addWidget(EReferencia, 1, 3);
    SBBuscar = new QPushButton(q("&Buscar"), this);
    SBBuscar->setAutoDefault(false);
    connect(SBBuscar, &QPushButton::clicked, this, &Tfbuscplantilla::SBBuscarClick);
    filtros->addWidget(SBBuscar, 1, 4);
    filtros->setColumnStretch(1, 1);
    columna->addLayout(filtros);

    DBGrid1 = vista(new DataGrid(*CPlantillas, this));
    DBGrid1->setObjectName(q("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{q("TICO_COD"), q("Tipo"), 50},
                         {q("PRCO_PREF"), q("Prefijo"), 60},
                         {q("PLAN_CONCEPTO"), q("Concepto"), 300},
                         {q("PLAN_REFER"), q("Ref."), 70}});
    connect(DBGrid1->view(), &QTableView::doubleClicked, this,
            &Tfbuscplantilla::SBSeleccionarClick);
    columna->addWidget(DBGrid1, 1);

    auto *fila = new QHBoxLayout;
    DBNavigator1 = vista(new DataNavigator(*CPlantillas, this));
    DBNavigator1->setVisibleButtons(DataNavigator::First | DataNavigator::Prior |
                                    DataNavigator::Next | DataNavigator::Last);
    fila->addWidget(DBNavigator1);
    fila->addStretch(1);
    SBSeleccionar =
        boton(fila, q("Enter: Seleccionar"), Qt::Key_Return, [this] { SBSeleccionarClick(); });
    columna->addLayout(fila);
    teclas()
        .al(Qt::Key_Enter, [this] { SBSeleccionarClick(); })
        .al(Qt::Key_Escape, [this] { terminar(false); })
        .al(Qt::SHIFT | Qt::Key_F12, [this] { CBTipo->setFocus(); });

    preparar();
    intentar([&] {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD"));
        st.execute();
        while (st.next())
            CBTipo->addItem(st.value(q("TICO_NOM")).toString(), st.value(q("TICO_COD")).toString());
        st.close();
        tr.commit();
    });
    const int preset = CBTipo->findData(tipo.trimmed());
    CBTipo->setCurrentIndex(preset > 0 ? preset : 0);
    resize(553, 351);
    poner_foco_inicial(DBGrid1->view());
    al_activar([this] { SBBuscarClick(); });
    SBBuscarClick();
}

// Each filter given adds its condition, its value bound.
void Tfbuscplantilla::SBBuscarClick() {
    QStringList condiciones;
    std::vector<std::pair<QString, db::Value>> valores;
    const QString tipo = CBTipo->currentData().toString();
    if (!tipo.isEmpty() && tipo != kTodos) {
        condiciones << q("tico_cod = :tipo");
        valores.emplace_back(q("tipo"), tipo);
    }
    if (!EPrefijo->text().isEmpty()) {
        condiciones << q("prco_pref = :prefijo");
        valores.emplace_back(q("prefijo"), EPrefijo->text());
    }
    if (!EConcepto->text().isEmpty()) {
        condiciones << q("plan_concepto like :concepto");
        valores.emplace_back(q("concepto"), q("%") + EConcepto->text() + q("%"));
    }
    if (!EReferencia->text().isEmpty()) {
        condiciones << q("plan_refer like :referencia");
        valores.emplace_back(q("referencia"), q("%") + EReferencia->text() + q("%"));
    }
    QString sql = q("select * from plantilla_encabezado ");
    if (!condiciones.isEmpty())
        sql += q("where ") + condiciones.join(q(" and ")) + QLatin1Char(' ');
    sql += q("order by tico_cod, prco_pref");
    intentar([&] {
        CPlantillas->close();
        CPlantillas->setCommandText(sql);
        CPlantillas->clearParams();
        for (const auto &[nombre, valor] : valores)
            CPlantillas->setParam(nombre, valor);
        CPlantillas->open();
    });
}

void Tfbuscplantilla::SBSeleccionarClick() {
    if (!CPlantillas->isActive() || CPlantillas->isEmpty())
        return;
    fdmcnt->plantilla_sel = CPlantillas->field(q("PLAN_ID")).asString();
    terminar(true);
}

std::optional<int> elegir_plantilla(const QString &tipo) {
    fdmcnt->plantilla_sel.clear();
    Tfbuscplantilla ventana(tipo, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    const int resultado = fdm->dialogs().showModal(&ventana);
    if (resultado != QDialog::Accepted || fdmcnt->plantilla_sel.isEmpty())
        return std::nullopt;
    return fdmcnt->plantilla_sel.toInt();
}
