/*
 * Records a card deposit: vouchers are taken out of a register and credited to a bank account. The
 * header holds the register, the account and the concept, and each detail line is one voucher
 * picked from the register's documents. ReglasConsignacion owns the rules: starting a new deposit,
 * checking the header and the save, adding a voucher, and computing the totals that the base and
 * VAT fields and the header amounts show. The constructor opens the data, builds the controls only
 * if the opening succeeds, and then shows the totals whenever the current deposit changes.
 */
#include "fconsigna.h"

#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "docencaja.h"
#include "documentocaja.h"
#include "documentospagados.h"
#include "entradas.h"
#include "escritorio.h"
#include "reglasconsignacion.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/gridmenu.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;
using namespace controles_caja;

// The public constructor opens the window for data entry; the protected one also lets a
// consultation reuse it.
Tfconsignacion::Tfconsignacion(QWidget *parent) : Tfconsignacion(parent, Modo::Captura) {}

Tfconsignacion::Tfconsignacion(QWidget *parent, Modo modo)
    : VentanaDocumentoCaja("fconsignacion", q("Consignación tarjetas"), definicion_constarjeta,
                           parent, modo) {
    CConsigna = dataset("CConsigna");
    CConsignadet = dataset("CConsignadet");
    CCajas = lista("CCajas", "select * from cajas where 1 = 1", "caja_id", true);
    CCuentas = lista("CCuentas", "select * from cuentas_banco where cuba_estado = 'N'", "cuba_cod");
    // The card payment forms.
    CFormas = lista(
        "CFormas",
        (q("select * from formas_pago f where ") + Tfdmcja::forma_tarjeta).toUtf8().constData(),
        "fopa_id");
    CTarjetas = lista("CTarjetas", "select * from tarjetas where 1 = 1", "tarj_cod");
    // The rules are built before abrir because its callbacks call into them.
    m_reglas = std::make_unique<ReglasConsignacion>(*CConsigna, *CConsignadet, *CTarjetas);
    // When abrir returns false, the constructor stops before any control exists. This is why
    // mostrar_totales checks EBase for null. The callbacks open the lists, start a new deposit,
    // check the header and link the rules.
    if (!abrir({CConsigna,
                {CConsignadet},
                q("Se encontró una consignación previa que no está correctamente registrada. "
                  "Desea Consultarla?"),
                [this] {
                    abrir_listas({CCajas, CCuentas, CFormas, CTarjetas});
                    // The new deposit's default register is the first row of CCajas, or 0 when
                    // there are no registers.
                    m_reglas->caja_inicial =
                        CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
                },
                [this] { m_reglas->nuevo(); },
                [this] { return m_reglas->verifique_encabezado(); },
                [this] { m_reglas->enlazar(); },
                true}))
        return;
    crear_controles();
    if (Entradas *entradas = escritorio().entradas)
        entradas->enlazar(SBBuscar, q("buscar_constarjetas"));
    connect(CConsigna, &ClientDataSet::currentChanged, this, [this] { mostrar_totales(); });
    mostrar_totales();
    terminar_apertura(CBCaja);
}

Tfconsignacion::~Tfconsignacion() = default;

void Tfconsignacion::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de consignaciones de tarjetas"));
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(q("CBCaja"));
    CBCuenta = new LookupCombo(this);
    CBCuenta->setObjectName(q("CBCuenta"));
    SBCajas = new QPushButton(q("Cajas"), this);
    SBCajas->setFocusPolicy(Qt::NoFocus);
    arriba->addWidget(etiqueta(this, "Caja:", CBCaja), 1, 0);
    arriba->addWidget(CBCaja, 1, 1, 1, 2);
    arriba->addWidget(SBCajas, 1, 3);
    arriba->addWidget(etiqueta(this, "Cuenta a abonar:", CBCuenta), 2, 0);
    arriba->addWidget(CBCuenta, 2, 1, 1, 2);
    crear_concepto(arriba, 3, "COTJ_CONCEPTO", 4);
    columna->addLayout(arriba);
    new LookupComboBinder(CBCaja, CConsigna->field(q("CAJA_ID")));
    new LookupComboBinder(CBCuenta, CConsigna->field(q("CUBA_COD")));
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    // The account combo shows the ledger code before the bank number. For example, CUBA_CODCTA
    // "1110" and number "123" show as "1110 123". Each locate moves the CCuentas cursor, which
    // ends on the last account.
    QList<QPair<QString, QString>> cuentas;
    for (const auto &[codigo, numero] : pares(*CCuentas, "CUBA_COD", "CUBA_NUMERO")) {
        CCuentas->locate(q("CUBA_COD"), codigo.toInt());
        cuentas.append({codigo, CCuentas->field(q("CUBA_CODCTA")).asString() + q(" ") + numero});
    }
    CBCuenta->setItems(cuentas);
    avanzar_con_enter({CBCaja, CBCuenta});
    // Availability is checked only here: if "buscar_cajas" is not available now, the button stays
    // waiting.
    Entradas *entradas = escritorio().entradas;
    if (entradas && entradas->disponible(q("buscar_cajas")))
        connect(SBCajas, &QPushButton::clicked, this,
                [entradas] { entradas->ejecutar(q("buscar_cajas")); });
    else
        en_espera(SBCajas);

    std::vector<DataSetModel::Column> columnas{
        {q("FOPA_ID"), q("Forma pago"), 120},       {q("TARJ_COD"), q("Tarj."), 40},
        {q("CTJD_NROTJ"), q("Número tj."), 80},     {q("CTJD_COMPROB"), q("Comprobante"), 80},
        {q("CTJD_BASE"), q("Monto"), 90},           {q("CTJD_IVA"), q("IVA"), 75},
        {q("CTJD_COMIPORC"), q("Comi%"), 45},       {q("CTJD_COMIMONTO"), q("Comisión"), 75},
        {q("CTJD_RTFTEPORC"), q("Rtfte%"), 45},     {q("CTJD_RTFTEMONTO"), q("Retención"), 75},
        {q("CTJD_RTIVAPOC"), q("RtIVA%"), 45},      {q("CTJD_RTIVAMONTO"), q("RtIVA monto"), 75},
        {q("CTJD_RTICAPORC"), q("RtICA/1000"), 60}, {q("CTJD_RTCAMONTO"), q("RtICA monto"), 75},
    };
    columnas[0].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    // The voucher's amount is the register's.
    columnas[4].readOnly = true;
    // Indices 4, 5, 7, 9, 11 and 13 are the amount columns (Monto, IVA, Comisión, Retención, RtIVA
    // monto, RtICA monto). They show sums and thousands separators.
    for (int c : {4, 5, 7, 9, 11, 13}) {
        columnas[c].sum = true;
        columnas[c].displayFormat = q("#,###.00");
    }
    GDetalle = grilla(this, *CConsignadet, "GDetalle", std::move(columnas));
    connect(GDetalle->view(), &QTableView::doubleClicked, this, [this] { GDetalleDblClick(); });
    menu = new GridMenu(GDetalle);
    menu->printTitle = q("Consignación");
    menu->fileName = q("Consignación");
    columna->addWidget(GDetalle, 1);
    NDetalle = vista(new DataNavigator(*CConsignadet, this));
    NDetalle->onError = GDetalle->onError;
    columna->addWidget(NDetalle);

    auto *base = new QGridLayout;
    EBase = edicion(this, "EBase");
    EIva = edicion(this, "EIva");
    for (QLineEdit *e : {EBase, EIva}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    base->addWidget(etiqueta(this, "Base:", EBase), 0, 0);
    base->addWidget(EBase, 0, 1);
    base->addWidget(etiqueta(this, "(+) I.V.A.:", EIva), 0, 2);
    base->addWidget(EIva, 0, 3);
    base->setColumnStretch(4, 1);
    columna->addLayout(base);
    crear_montos(columna,
                 {{"(-) comisión:", "COTJ_COMISION"},
                  {"(-) Retefuente:", "COTJ_RTFTE"},
                  {"(-) ReteIVA:", "COTJ_RTIVA"},
                  {"(-) ReteICA:", "COTJ_RTICA"},
                  {"Total abonado:", "COTJ_MONTO"}},
                 "COTJ_OBS");
    // The header's amounts are the lines' sums.
    montos_editables(false);
    crear_pie(columna);
    // F8 picks a voucher, like a double click on the grid.
    teclas().al(Qt::Key_F8, [this] { GDetalleDblClick(); });
    // In a consultation the grid and its navigator stay usable for moving through the lines.
    if (consultando())
        vivos_en_consulta({GDetalle, NDetalle});
    resize(980, 560);
}

void Tfconsignacion::mostrar_totales() {
    if (!EBase)
        return;
    // The base and VAT come from the rules' totals. A failure is reported by intentar and leaves
    // the fields as they were.
    intentar([this] {
        const montos_consignacion::Totales t = m_reglas->totales();
        EBase->setText(t.base.format());
        EIva->setText(t.iva.format());
    });
}

// Cancel and closing discard what was typed without a question.
bool Tfconsignacion::hay_cambios() const {
    return false;
}

// Adds one voucher from the chosen register and does nothing in a consultation. A register must be
// chosen first, since the picker lists only that register's documents.
void Tfconsignacion::GDetalleDblClick() {
    if (consultando())
        return;
    const QString caja = CConsigna->field(q("CAJA_ID")).asString();
    if (CConsigna->field(q("CAJA_ID")).asInteger() == 0) {
        fdm->dialogs().information(
            q("Indique antes la caja de la que retirará los comprobantes de tarjetas."));
        return;
    }
    // The line being typed is kept (or dropped when it has no voucher yet) before another comes.
    if (reglas_caja::escribiendo(*CConsignadet)) {
        if (CConsignadet->field(q("CTJD_BASE")).isNull())
            CConsignadet->cancel();
        else if (!publicar(*CConsignadet))
            return;
    }
    // The picker runs as a modal choice over the active window and returns the chosen row or
    // nothing.
    Tfdocencaja ventana(true, caja, ventanas::activa());
    const std::optional<Fila> elegido = ventana.elegir();
    // What was picked there is for this window alone.
    for (QString *ranura : {&fdm->fopa_docpago_sel, &fdm->banco_docpago_sel,
                            &fdm->cuenta_docpago_sel, &fdm->numero_docpago_sel})
        ranura->clear();
    if (!elegido)
        return;
    // The voucher is identified by its payment form, account and number taken from the picked row;
    // errors are reported against CConsignadet.
    intentar(
        [&] {
            m_reglas->agregue_voucher(elegido->value(q("FOPA_ID")).toInt(),
                                      elegido->value(q("DPCA_CUENTA")).toString(),
                                      elegido->value(q("DPCA_NUMERO")).toString());
        },
        CConsignadet);
    mostrar_totales();
}

void Tfconsignacion::SBCancelarClick() {
    descartar_y_cerrar();
}

// Pending grid edits are confirmed first, so the save checks see them. The focus returns to the
// number only after a successful save, while the totals are refreshed either way.
void Tfconsignacion::SBGrabarClick() {
    confirmar_edicion();
    if (grabar_y_seguir([this] { return m_reglas->verifique_grabacion(); }))
        ENumero->setFocus();
    mostrar_totales();
}
