#include "docencaja.h"

#include "cajas.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/lookupcombo.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString montos = QStringLiteral("#,##0.00");

QString consulta(bool tarjetas) {
    // Card mode lists the vouchers of every card payment form, whatever its number.
    return QStringLiteral("select d.fopa_id, dpca_banco, dpca_cuenta, dpca_numero, dpca_fecha, "
                          "dpca_monto, fopa_nom from documentos_pago_caja d, formas_pago f "
                          "where d.fopa_id = f.fopa_id and d.fopa_id > 1 and ") +
           Tfdmcja::en_caja + QStringLiteral(" and caja_id = :caja") +
           (tarjetas ? QStringLiteral(" and f.fopa_tarjeta <> ''") : QString()) +
           QStringLiteral(" order by dpca_fecha, dpca_numero");
}

QLineEdit *monto(QWidget *parent, const char *nombre) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

Tfdocencaja::Tfdocencaja(QWidget *parent)
    : VentanaDatos("fdocencaja", QStringLiteral("Documentos en caja"), parent) {
    m_tarjetas = fdm->fopa_docpago_sel == QLatin1String("3");
    fdm->fopa_docpago_sel.clear();
    CDocumentos = dataset("CDocumentos", consulta(m_tarjetas));

    auto *columna = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("Caja:"), this), 0, 0);
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(QStringLiteral("CBCaja"));
    CBCaja->setEnabled(!m_tarjetas);
    panel->addWidget(CBCaja, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("Saldo en efectivo hoy:"), this), 0, 2);
    EEfectivo = monto(this, "EEfectivo");
    panel->addWidget(EEfectivo, 0, 3);
    panel->setColumnStretch(1, 1);
    columna->addLayout(panel);

    DBGrid1 = vista(new DataGrid(*CDocumentos, this));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    std::vector<DataSetModel::Column> columnas{
        {QStringLiteral("FOPA_NOM"), QStringLiteral("Forma pago"), 110},
        {QStringLiteral("DPCA_BANCO"), QStringLiteral("Banco"), 40},
        {QStringLiteral("DPCA_CUENTA"), QStringLiteral("Cuenta"), 80},
        {QStringLiteral("DPCA_NUMERO"), QStringLiteral("Número"), 80},
        {QStringLiteral("DPCA_FECHA"), QStringLiteral("Fecha"), 82},
        {QStringLiteral("DPCA_MONTO"), QStringLiteral("Monto"), 90},
    };
    columnas[5].displayFormat = QStringLiteral("#,###.00");
    columnas[5].sum = true;
    DBGrid1->setColumns(std::move(columnas));
    DBGrid1->setFooterVisible(true);
    columna->addWidget(DBGrid1, 1);
    auto *navegador = vista(new DataNavigator(*CDocumentos, this));
    navegador->setVisibleButtons(DataNavigator::First | DataNavigator::Prior | DataNavigator::Next |
                                 DataNavigator::Last);

    auto *fila = new QHBoxLayout;
    fila->addWidget(navegador);
    PTotales = new QWidget(this);
    PTotales->setObjectName(QStringLiteral("PTotales"));
    auto *totales = new QHBoxLayout(PTotales);
    totales->setContentsMargins(0, 0, 0, 0);
    totales->addWidget(new QLabel(QStringLiteral("Saldo total hoy:"), PTotales));
    ETotal = monto(PTotales, "ETotal");
    totales->addWidget(ETotal);
    PTotales->setVisible(!m_tarjetas);
    fila->addWidget(PTotales);
    fila->addStretch();
    boton(fila, QStringLiteral("Enter:Selecciona"), Qt::Key_Return,
          [this] { SBSeleccionaClick(); });
    boton(fila, QStringLiteral("ESC: Salir"), Qt::Key_Escape, [this] { terminar(); });
    teclas().al(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
    columna->addLayout(fila);

    connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] { SBSeleccionaClick(); });
    connect(CBCaja, &LookupCombo::codeChosen, this, [this] { leer_documentos(); });
    preparar();
    resize(565, 257);
    poner_foco_inicial(DBGrid1->view());
    al_activar([this] { DBGrid1->view()->setFocus(); });

    intentar([this] { CBCaja->setItems(cajas_del_usuario()); });
    CBCaja->setCode(fdm->caja_docpago);
    if (CBCaja->code().isEmpty() && CBCaja->count() > 0)
        CBCaja->setCode(CBCaja->itemData(0).toString());
    fdm->caja_docpago.clear();
    leer_documentos();
}

void Tfdocencaja::leer_documentos() {
    const int caja = CBCaja->code().toInt();
    intentar([&] {
        CDocumentos->close();
        CDocumentos->setParam(QStringLiteral("caja"), caja);
        CDocumentos->open();
        CDocumentos->fetchAll();
        Currency suma;
        const int monto = CDocumentos->field(QStringLiteral("DPCA_MONTO")).index();
        for (int i = 0; i < CDocumentos->recordCount(); ++i)
            suma += CDocumentos->valueAt(i, monto).toCurrency();
        const Currency efectivo = fdmcja->efectivo_caja(caja, QDate::currentDate(), Currency());
        EEfectivo->setText(efectivo.format(montos));
        ETotal->setText((suma + efectivo).format(montos));
    });
}

void Tfdocencaja::SBSeleccionaClick() {
    if (!CDocumentos->isActive() || CDocumentos->isEmpty())
        return;
    fdm->fopa_docpago_sel = CDocumentos->field(QStringLiteral("FOPA_ID")).asString();
    fdm->banco_docpago_sel = CDocumentos->field(QStringLiteral("DPCA_BANCO")).asString();
    fdm->cuenta_docpago_sel = CDocumentos->field(QStringLiteral("DPCA_CUENTA")).asString();
    fdm->numero_docpago_sel = CDocumentos->field(QStringLiteral("DPCA_NUMERO")).asString();
    terminar(true);
}
