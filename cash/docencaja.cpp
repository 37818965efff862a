/*
 * A selector listing the payment documents still held in a register, with that register's cash
 * today and a grand total. The default constructor takes the form and register from fdm's
 * hand-over slots, emptying them, and opens card mode when the form slot is "3". Card mode locks
 * the register combo and hides the total. Choosing a register re-runs the query and the totals.
 * Choosing a row writes its form, bank, account and number back into fdm's selection slots.
 */
#include "docencaja.h"

#include "cajas.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString montos = QStringLiteral("#,##0.00");

// Only documents with form above 1 that are still held are listed, ordered by date and then
// number. The four chosen fields are the ones al_elegir hands back.
VentanaLista::Descriptor descriptor(bool tarjetas) {
    VentanaLista::Descriptor d{
        .nombre = "fdocencaja",
        .titulo = QStringLiteral("Documentos en caja"),
        .tamano = QSize(565, 257),
        .dataset = "CDocumentos",
        .sql = QStringLiteral("select d.fopa_id, dpca_banco, dpca_cuenta, dpca_numero, "
                              "dpca_fecha, dpca_monto, fopa_nom from documentos_pago_caja d, "
                              "formas_pago f"),
        .condiciones = {QStringLiteral("d.fopa_id = f.fopa_id"), QStringLiteral("d.fopa_id > 1"),
                        Tfdmcja::en_caja},
        .orden = QStringLiteral("dpca_fecha, dpca_numero"),
        .columnas = {{QStringLiteral("FOPA_NOM"), QStringLiteral("Forma pago"), 110},
                     {QStringLiteral("DPCA_BANCO"), QStringLiteral("Banco"), 40},
                     {QStringLiteral("DPCA_CUENTA"), QStringLiteral("Cuenta"), 80},
                     {QStringLiteral("DPCA_NUMERO"), QStringLiteral("Número"), 80},
                     {QStringLiteral("DPCA_FECHA"), QStringLiteral("Fecha"), 82},
                     {QStringLiteral("DPCA_MONTO"), QStringLiteral("Monto"), 90}},
        .boton_elegir = QStringLiteral("Enter:Selecciona"),
        .boton_salir = QStringLiteral("ESC: Salir"),
        .navegador =
            DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last,
        .pie = true,
        .campos_elegidos = {QStringLiteral("FOPA_ID"), QStringLiteral("DPCA_BANCO"),
                            QStringLiteral("DPCA_CUENTA"), QStringLiteral("DPCA_NUMERO")},
        .releer_al_activar = false,
    };
    // Index 5 is DPCA_MONTO, formatted and summed in the footer.
    d.columnas[5].displayFormat = QStringLiteral("#,###.00");
    d.columnas[5].sum = true;
    // Card mode lists the vouchers of every card payment form, whatever its number.
    if (tarjetas)
        d.condiciones << Tfdmcja::forma_tarjeta;
    return d;
}

// A read-only, unfocusable, right-aligned box for an amount.
QLineEdit *monto(QWidget *parent, const char *nombre) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The slots are read once.
QString tomar(QString &slot) {
    // std::exchange returns the value and empties the slot, so a window opened later starts
    // without this preselection.
    return std::exchange(slot, QString());
}

} // namespace

// A form slot equal to "3" selects card mode, and the register slot preselects the combo.
Tfdocencaja::Tfdocencaja(QWidget *parent)
    : Tfdocencaja(tomar(fdm->fopa_docpago_sel) == QLatin1String("3"), tomar(fdm->caja_docpago),
                  parent) {}

Tfdocencaja::Tfdocencaja(bool tarjetas, const QString &caja, QWidget *parent)
    : VentanaLista(descriptor(tarjetas), Modo::Selector, parent), CDocumentos(lista()),
      DBGrid1(rejilla()), m_tarjetas(tarjetas) {
    auto *panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("Caja:"), this), 0, 0);
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(QStringLiteral("CBCaja"));
    // In card mode the register cannot be changed from the combo.
    CBCaja->setEnabled(!m_tarjetas);
    panel->addWidget(CBCaja, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("Saldo en efectivo hoy:"), this), 0, 2);
    EEfectivo = monto(this, "EEfectivo");
    panel->addWidget(EEfectivo, 0, 3);
    panel->setColumnStretch(1, 1);
    cuerpo()->addLayout(panel);

    PTotales = new QWidget(this);
    PTotales->setObjectName(QStringLiteral("PTotales"));
    auto *suma = new QHBoxLayout(PTotales);
    suma->setContentsMargins(0, 0, 0, 0);
    suma->addWidget(new QLabel(QStringLiteral("Saldo total hoy:"), PTotales));
    ETotal = monto(PTotales, "ETotal");
    suma->addWidget(ETotal);
    PTotales->setVisible(!m_tarjetas);
    botones()->addWidget(PTotales);

    // No register chosen lists nothing.
    filtro(QStringLiteral("caja_id = :caja"), QStringLiteral("caja"),
           [this] { return db::Value(CBCaja->code().toInt()); });
    // Each choice of register re-reads the list and recomputes both amounts.
    connect(CBCaja, &LookupCombo::codeChosen, this, [this] { leer_documentos(); });

    intentar([this] { CBCaja->setItems(cajas_del_usuario()); });
    // When the given register is not among the user's registers and the combo has any, the first
    // one is taken.
    CBCaja->setCode(caja);
    if (CBCaja->code().isEmpty() && CBCaja->count() > 0)
        CBCaja->setCode(CBCaja->itemData(0).toString());
    iniciar();
    // totales does nothing while CDocumentos is not active.
    totales();
}

void Tfdocencaja::leer_documentos() {
    buscar();
    totales();
}

// The grand total is over every document held, so the list is read to its end.
void Tfdocencaja::totales() {
    const int caja = CBCaja->code().toInt();
    intentar([&] {
        if (!CDocumentos->isActive())
            return;
        CDocumentos->fetchAll();
        Currency suma;
        const int monto = CDocumentos->field(QStringLiteral("DPCA_MONTO")).index();
        for (int i = 0; i < CDocumentos->recordCount(); ++i)
            suma += CDocumentos->valueAt(i, monto).toCurrency();
        // Amount 0 asks only for the balance, so efectivo_caja never warns here. For example,
        // documents of 300.00 and 200.00 with 150.00 in cash show 150.00 and a total of 650.00.
        const Currency efectivo = fdmcja->efectivo_caja(caja, QDate::currentDate(), Currency());
        EEfectivo->setText(efectivo.format(montos));
        ETotal->setText((suma + efectivo).format(montos));
    });
}

// The four fields are written as text, and the window that opened the selector reads them from
// fdm.
void Tfdocencaja::al_elegir(const Fila &fila) {
    fdm->fopa_docpago_sel = fila.value(QStringLiteral("FOPA_ID")).toString();
    fdm->banco_docpago_sel = fila.value(QStringLiteral("DPCA_BANCO")).toString();
    fdm->cuenta_docpago_sel = fila.value(QStringLiteral("DPCA_CUENTA")).toString();
    fdm->numero_docpago_sel = fila.value(QStringLiteral("DPCA_NUMERO")).toString();
}
