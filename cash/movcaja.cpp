/*
 * "Movimiento de caja" shows one register of the user's over a period. It shows the opening cash
 * balance, the movements from movimiento_caja_mes in a grid, and a step plot of the daily cash
 * from saldo_diario_caja. Changing the register or either date runs componer, which reads all
 * three again. F4 or a double click opens the consulta window of the selected movement's document
 * type through the consultas table. Each activation after the first rereads the register list and
 * recomposes.
 */
#include "movcaja.h"

#include "cajas.h"
#include "catalogo.h"
#include "controlescaja.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "graficasaldo.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/dateedit.h"
#include "ui/gridmenu.h"
#include "ui/lookupcombo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct Consulta {
    int tipo;
    const char *rutina;
};
// Maps a movement's TIPOID to the routine that opens its consulta. A type not listed here opens
// nothing.
const Consulta consultas[] = {
    {61, "consulta_recicaja"},    {62, "consulta_egreso"},   {63, "consulta_cambdocu"},
    {64, "consulta_constarjeta"}, {66, "consulta_trascaja"}, {71, "consulta_consignacion"},
};

} // namespace

Tfmovcaja::Tfmovcaja(QWidget *parent)
    : VentanaDatos("fmovcaja", QStringLiteral("Movimiento de caja"), parent) {
    // The parameters are set in componer before each open.
    CMovcaja = dataset("CMovcaja", QStringLiteral("select * from movimiento_caja_mes(:caja, "
                                                  ":desde, :hasta)"));

    auto *columna = new QVBoxLayout(this);
    auto *panel = new QGridLayout;
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(QStringLiteral("CBCaja"));
    panel->addWidget(controles_caja::etiqueta(this, "Caja:", CBCaja), 0, 0);
    panel->addWidget(CBCaja, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("Saldo inicial:"), this), 0, 2);
    ESaldoInicial = new QLineEdit(this);
    ESaldoInicial->setObjectName(QStringLiteral("ESaldoInicial"));
    ESaldoInicial->setReadOnly(true);
    ESaldoInicial->setFocusPolicy(Qt::NoFocus);
    ESaldoInicial->setAlignment(Qt::AlignRight);
    panel->addWidget(ESaldoInicial, 0, 3);
    EDesde = new DateEdit(this);
    EDesde->setObjectName(QStringLiteral("EDesde"));
    panel->addWidget(controles_caja::etiqueta(this, "Desde:", EDesde), 1, 0);
    panel->addWidget(EDesde, 1, 1);
    EHasta = new DateEdit(this);
    EHasta->setObjectName(QStringLiteral("EHasta"));
    panel->addWidget(controles_caja::etiqueta(this, "Hasta:", EHasta), 1, 2);
    panel->addWidget(EHasta, 1, 3);
    panel->setColumnStretch(4, 1);
    for (DateEdit *fecha : {EDesde, EHasta})
        fecha->setFixedWidth(120);
    ESaldoInicial->setFixedWidth(140);
    CBCaja->setMinimumWidth(220);
    columna->addLayout(panel);

    DBGrid1 = vista(new DataGrid(*CMovcaja, this));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setTitleSort(false);
    const QString montos = QStringLiteral("#,###.00");
    std::vector<DataSetModel::Column> columnas{
        {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 82},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo doc."), 65},
        {QStringLiteral("PREFIJO"), QStringLiteral("Prefijo"), 45},
        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 55},
        {QStringLiteral("TERCERO"), QStringLiteral("Tercero"), 160},
        {QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), 160},
        {QStringLiteral("DEBITO"), QStringLiteral("Débitos"), 90},
        {QStringLiteral("CREDITO"), QStringLiteral("Créditos"), 90},
        {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 95},
    };
    // Débitos, Créditos and Saldo show money, but only debits and credits are summed in the
    // footer.
    for (int i = 6; i <= 8; ++i)
        columnas[i].displayFormat = montos;
    columnas[6].sum = columnas[7].sum = true;
    DBGrid1->setColumns(std::move(columnas));
    DBGrid1->setFooterVisible(true);
    menu = new GridMenu(DBGrid1);
    menu->printTitle = QStringLiteral("Movimiento por caja");
    menu->fileName = QStringLiteral("movimiento_caja");

    // The grid keeps its columns readable; the plot takes what is left and the user can move
    // the border.
    auto *centro = new QSplitter(Qt::Horizontal, this);
    centro->setChildrenCollapsible(false);
    grafica = new GraficaSaldo(centro);
    // addWidget moves a widget already in the splitter, so the grid ends up at index 0 and the
    // plot at 1. The stretch factors below use those indexes.
    centro->addWidget(DBGrid1);
    centro->addWidget(grafica);
    centro->setStretchFactor(0, 3);
    centro->setStretchFactor(1, 1);
    // Together with setChildrenCollapsible(false), the grid cannot be squeezed below this width by
    // dragging the border.
    DBGrid1->setMinimumWidth(560);
    columna->addWidget(centro, 1);
    auto *navegador = vista(new DataNavigator(*CMovcaja, this));
    navegador->setVisibleButtons(DataNavigator::First | DataNavigator::Prior | DataNavigator::Next |
                                 DataNavigator::Last);
    columna->addWidget(navegador);

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    boton(fila, QStringLiteral("F4: Consultar"), Qt::Key_F4, [this] { SBConsultarClick(); });
    boton(fila, QStringLiteral("F2: Actualizar"), Qt::Key_F2, [this] { SBActualizarClick(); });
    boton(fila, QStringLiteral("Esc: Salir"), Qt::Key_Escape, [this] { terminar(); });
    columna->addLayout(fila);

    connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] { SBConsultarClick(); });
    preparar();
    poner_foco_inicial(DBGrid1->view());

    const QDate hoy = QDate::currentDate();
    // "DIARIA" opens on today alone. Any other setting opens on the whole current month, for
    // example days 1 to 30 in a 30-day month.
    if (fdm->configuracion(conf::movimientos_mensual_o_diaria) == QLatin1String("DIARIA")) {
        EDesde->setDate(hoy);
        EHasta->setDate(hoy);
    } else {
        EDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
        EHasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    }
    // The dates and the first register are set before the change signals are connected, so the
    // window is read once here rather than once per setter.
    intentar([this] { leer_cajas(); });
    if (CBCaja->count() > 0)
        CBCaja->setCode(CBCaja->itemData(0).toString());
    componer();

    connect(CBCaja, &LookupCombo::codeChosen, this, [this] { componer(); });
    connect(EDesde, &QDateEdit::dateChanged, this, [this] { componer(); });
    connect(EHasta, &QDateEdit::dateChanged, this, [this] { componer(); });
    // The first activation is the opening, which has just read everything. Later ones read
    // again once the event that activated the window (another one closing) is over.
    al_activar([this] {
        // The first activation only marks the window as opened.
        if (!m_activada) {
            m_activada = true;
            return;
        }
        QTimer::singleShot(0, this, [this] {
            intentar([this] { leer_cajas(); });
            componer();
        });
    });
}

// A linear search over the table, returning null for an unknown type.
const char *Tfmovcaja::consulta_de(int tipo) {
    for (const Consulta &c : consultas)
        if (c.tipo == tipo)
            return c.rutina;
    return nullptr;
}

// The chosen register is kept across a reload by its code.
void Tfmovcaja::leer_cajas() {
    const QString actual = CBCaja->code();
    CBCaja->setItems(cajas_del_usuario());
    CBCaja->setCode(actual);
}

int Tfmovcaja::caja() const {
    return CBCaja->code().toInt();
}

// The opening balance is the register's balance at desde. The grid reopens with the three
// parameters, and the daily cash points are read in a read-only transaction. All of it runs in one
// intentar call, so a failure stops the later steps.
void Tfmovcaja::componer() {
    const int caja = this->caja();
    const QDate desde = EDesde->date(), hasta = EHasta->date();
    intentar([&] {
        const Currency saldo =
            fdm->Talmera
                .queryValue(QStringLiteral("select saldo from saldo_en_caja(:caja, :desde)"),
                            {{QStringLiteral("caja"), caja}, {QStringLiteral("desde"), desde}})
                .toCurrency();
        ESaldoInicial->setText(saldo.format(QStringLiteral("#,##0.00")));
        CMovcaja->close();
        CMovcaja->setParam(QStringLiteral("caja"), caja);
        CMovcaja->setParam(QStringLiteral("desde"), desde);
        CMovcaja->setParam(QStringLiteral("hasta"), hasta);
        CMovcaja->open();

        std::vector<GraficaSaldo::Punto> puntos;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select fecha, efectivo from saldo_diario_caja(:caja, "
                                            ":desde, :hasta)"));
        st.bind({{QStringLiteral("caja"), caja},
                 {QStringLiteral("desde"), desde},
                 {QStringLiteral("hasta"), hasta}})
            .execute();
        while (st.next())
            puntos.emplace_back(st.value(0).toDate(), st.value(1).toCurrency());
        tr.commit();
        // With no points, the plot hides itself.
        grafica->mostrar(puntos, desde, hasta);
    });
}

// Reruns only the grid's query; the opening balance and the plot stay as they were until componer
// runs again.
void Tfmovcaja::SBActualizarClick() {
    intentar([this] { CMovcaja->refresh(); });
}

// Does nothing on an empty grid or a type without a consulta. Otherwise it passes the routine, the
// type and the movement's ID.
void Tfmovcaja::SBConsultarClick() {
    if (!CMovcaja->isActive() || CMovcaja->isEmpty())
        return;
    const int tipo = CMovcaja->field(QStringLiteral("TIPOID")).asInteger();
    const char *rutina = consulta_de(tipo);
    if (!rutina)
        return;
    abrir_consulta(QLatin1String(rutina), tipo, CMovcaja->field(QStringLiteral("ID")).asString());
}
