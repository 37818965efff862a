/*
 * Builds the provisional receipt window on VentanaDocumentoCaja. The constructor opens the header,
 * detail and payment datasets and the lookup lists, hands them to ReglasReciprov, and gives abrir
 * the callbacks for configuration, a new receipt, the header check and linking. Once the controls
 * exist, onChange hooks send customer and collector changes to tercero_cambiado and
 * cobrador_cambiado. The customer panel and the payment grid take turns: a customer with documents
 * opens the panel, SBContinuarClick checks the documents and moves to the payments, and
 * SBGrabarClick saves only while the panel is hidden.
 */
#include "reciboprov.h"

#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "documentocaja.h"
#include "entradas.h"
#include "escritorio.h"
#include "numbering/protocolonumeracion.h"
#include "parties/dmter.h"
#include "reglasreciprov.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using db::ClientDataSet;
using namespace controles_caja;

// The public constructor opens in capture mode; Tfconsreciprov uses the protected one with
// Modo::Consulta.
Tfreciboprov::Tfreciboprov(QWidget *parent) : Tfreciboprov(parent, Modo::Captura) {}

Tfreciboprov::Tfreciboprov(QWidget *parent, Modo modo)
    : VentanaDocumentoCaja("freciboprov", q("Recibos provisionales"), definicion_reciprov, parent,
                           modo) {
    CReciprov = dataset("CReciprov");
    CDetalle = dataset("CDetalle");
    CPago = dataset("CPago");
    CCajas = lista("CCajas", "select * from cajas where 1 = 1", "caja_id", true);
    CTipos = lista("CTipos", "select * from tipo_documento where tido_cart = 'S'", "tido_cod");
    CFormas = lista("CFormas", "select * from formas_pago", "fopa_id");
    // In consultation every collector is listed, so a saved receipt can still show one that is no
    // longer active; capture lists only those with cobr_estado 'S'.
    CCobradores = lista("CCobradores",
                        consultando() ? "select * from cobradores where 1 = 1"
                                      : "select * from cobradores where cobr_estado = 'S'",
                        "cobr_cod", true);
    // Branches depend on the customer: tercero_cambiado binds :nit and reopens this dataset each
    // time.
    CSucursales = dataset("CSucursales", q("select * from cliente_sucursales where terc_nit = "
                                           ":nit order by clcu_cod"));
    // The rules must exist before abrir, because every callback below goes through m_reglas.
    m_reglas = std::make_unique<ReglasReciprov>(*CReciprov, *CDetalle, *CPago);
    documentos_pagados(&m_reglas->pagados, CDetalle);
    // When abrir returns false the constructor stops here and builds no controls. The callbacks
    // are, in order: configuration and lists, a new receipt, the header check and the linking of
    // datasets.
    if (!abrir({CReciprov,
                {CDetalle, CPago},
                q("Se encontró un recibo previo que no está correctamente registrado. Desea "
                  "Eliminarlo o Recuperarlo?"),
                [this] {
                    m_reglas->leer_configuracion();
                    abrir_listas();
                },
                [this] { m_reglas->nuevo_recibo(); },
                [this] {
                    // The header check gets the branch id of the current row in the numbering's
                    // prefix list.
                    const ClientDataSet &prefijos = *m_documento->numeracion().CPrefijos;
                    return m_reglas->verifique_encabezado(prefijos.field(q("SUCU_ID")).asInteger());
                },
                [this] { m_reglas->enlazar(); }}))
        return;
    crear_controles();
    if (Entradas *entradas = escritorio().entradas)
        entradas->enlazar(SBBuscar, q("buscar_reciprovisionales"));
    // The hooks are set only after crear_controles, since the handlers use ETercero, CBSucursal
    // and the panel.
    CReciprov->field(q("TERC_NIT")).onChange = [this](db::Field &) { tercero_cambiado(); };
    CReciprov->field(q("VEND_COD")).onChange = [this](db::Field &) { cobrador_cambiado(); };
    // In consultation "Ver pago" works only for a customer that valide_solocliente marks "S", and
    // it is handed to vivos_en_consulta.
    if (consultando()) {
        SBVerPago->setEnabled(
            fdmter->valide_solocliente(CReciprov->field(q("TERC_NIT")).asString()) ==
            QLatin1String("S"));
        vivos_en_consulta({SBVerPago});
    }
    // A recovered receipt keeps its amounts editable only when it has no customer or one not
    // marked "S".
    if (recuperado()) {
        const QString nit = CReciprov->field(q("TERC_NIT")).asString();
        montos_editables(nit.isEmpty() || fdmter->valide_solocliente(nit) != QLatin1String("S"));
    }
    terminar_apertura(ETercero);
}

Tfreciboprov::~Tfreciboprov() = default;

void Tfreciboprov::abrir_listas() {
    VentanaDocumentoCaja::abrir_listas({CCajas, CTipos, CFormas, CCobradores});
    // The document types for the paid-documents rule come from the type list just opened, so this
    // must follow the opening of the lists.
    m_reglas->pagados.leer_tipos(*CTipos);
    // The starting register is the current row of the register list, or 0 when the list is empty.
    m_reglas->caja_inicial = CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
}

// Grid rows: numbering 0, customer 1, register and "Ver pago" 2, concept 3. The amounts follow,
// and then the customer panel above the forms of payment, with a stretch of 2 against 1.
void Tfreciboprov::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de recibos provisionales"));
    crear_tercero(arriba, 1, "Recibido de:", "RCPR_NOMTERC");
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(q("CBCaja"));
    SBVerPago = new QPushButton(q("Ver pago"), this);
    SBVerPago->setFocusPolicy(Qt::NoFocus);
    connect(SBVerPago, &QPushButton::clicked, this, [this] { SBVerPagoClick(); });
    arriba->addWidget(etiqueta(this, "Caja:", CBCaja), 2, 0);
    arriba->addWidget(CBCaja, 2, 1);
    arriba->addWidget(SBVerPago, 2, 6);
    crear_concepto(arriba, 3, "RCPR_CONC", 6);
    columna->addLayout(arriba);
    // Each pair is a label and the header field it edits; the last argument is the field for
    // remarks.
    crear_montos(columna,
                 {{"Descuento:", "RCPR_DTOF"},
                  {"Refetfuente:", "RCPR_RTFTE"},
                  {"ReteIVA:", "RCPR_RTIVA"},
                  {"ReteICA:", "RCPR_RTICA"},
                  {"Total recibido:", "RCPR_MONTO"}},
                 "RCPR_OBS");
    crear_panel();
    columna->addWidget(PCliente, 2);
    crear_formas();
    columna->addWidget(GBFormas, 1);
    crear_pie(columna);

    // The register combo writes CAJA_ID and shows each register by name.
    new LookupComboBinder(CBCaja, CReciprov->field(q("CAJA_ID")));
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    avanzar_con_enter({CBCaja});
    // The customer panel and the payment group take each other's room. F2 and Esc run Continuar
    // and Cancelar in the panel, and SBContinuar is its button.
    agregar_caja({PCliente,
                  [this] { SBContinuarClick(); },
                  [this] { SBCancelarDocsClick(); },
                  {GBFormas},
                  SBContinuar});
    // F5 computes the payments only while the panel is shown and not in consultation; F8 clicks
    // Cartera only while the panel is shown and the button is enabled.
    teclas()
        .al(Qt::Key_F5,
            [this] {
                if (panel_activo() && !consultando())
                    FormKeyDownF5();
            })
        .al(Qt::Key_F8, [this] {
            if (panel_activo() && SBCartera->isEnabled())
                SBCartera->click();
        });
    resize(900, 640);
}

void Tfreciboprov::crear_panel() {
    PCliente = new QGroupBox(q("Pago de Cliente"), this);
    PCliente->setObjectName(q("PCliente"));
    auto *panel = new QVBoxLayout(PCliente);
    auto *fila = new QHBoxLayout;
    CBSucursal = new QComboBox(PCliente);
    CBSucursal->setObjectName(q("CBSucursal"));
    CBCobrador = new LookupCombo(PCliente);
    CBCobrador->setObjectName(q("CBCobrador"));
    fila->addWidget(etiqueta(PCliente, "Sucursal:", CBSucursal));
    fila->addWidget(CBSucursal, 1);
    fila->addWidget(etiqueta(PCliente, "Cobrador:", CBCobrador));
    fila->addWidget(CBCobrador, 1);
    panel->addLayout(fila);
    // The detail grid is built from the paid-documents rule. Its navigator reports errors through
    // the grid's own handler.
    GDetalle = crear_grilla_pagados(PCliente, m_reglas->pagados, *CDetalle);
    panel->addWidget(GDetalle, 1);
    NDetalle = vista(new DataNavigator(*CDetalle, PCliente));
    NDetalle->onError = GDetalle->onError;
    panel->addWidget(NDetalle);
    auto *botones = new QHBoxLayout;
    SBContinuar = boton(botones, q("F2: Continuar"), 0, [this] { SBContinuarClick(); });
    SBCancelarDocs = boton(botones, q("ESC:Cancelar"), 0, [this] { SBCancelarDocsClick(); });
    // The portfolio opens for whatever branch RCPR_SUCURSAL holds at the time of the click.
    SBCartera = boton(botones, q("F8:Cartera"), 0,
                      [this] { abrir_cartera(CReciprov->field(q("RCPR_SUCURSAL")).asString()); });
    // Without desktop entries, or without the "cartera_cliente" entry, the button goes to
    // en_espera.
    if (!escritorio().entradas || !escritorio().entradas->disponible(q("cartera_cliente")))
        en_espera(SBCartera);
    panel->addLayout(botones);

    bindField(CBSucursal, CReciprov->field(q("RCPR_SUCURSAL")));
    new LookupComboBinder(CBCobrador, CReciprov->field(q("VEND_COD")));
    QList<QPair<QString, QString>> cobradores;
    // Here collectors are listed by name alone, keyed by their code.
    for (const auto &[codigo, nombre] : pares(*CCobradores, "COBR_COD", "COBR_NOM"))
        cobradores.append({codigo, nombre});
    CBCobrador->setItems(cobradores);
    avanzar_con_enter({CBSucursal, CBCobrador});
}

void Tfreciboprov::crear_formas() {
    GBFormas = new QGroupBox(q("Forma de pago"), this);
    auto *formas = new QVBoxLayout(GBFormas);
    std::vector<DataSetModel::Column> pago{
        {q("FOPA_ID"), q("Forma pago"), 130}, {q("RPPA_BANCO"), q("Banco"), 45},
        {q("RPPA_CUENTA"), q("Cuenta"), 100}, {q("RPPA_NUMERO"), q("Número"), 90},
        {q("RPPA_FECHA"), q("Fecha"), 80},    {q("RPPA_MONTO"), q("Monto"), 100},
    };
    // The form column shows names from CFormas, and only the amount column (index 5) is summed.
    pago[0].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    pago[5].sum = true;
    GPago = grilla(GBFormas, *CPago, "GPago", std::move(pago));
    formas->addWidget(GPago, 1);
    NPago = vista(new DataNavigator(*CPago, GBFormas));
    NPago->onError = GDetalle->onError;
    formas->addWidget(NPago);
    // The handler acts only when focus lands on the payment view from outside the grid; coming
    // back from one of its own cell editors is ignored. It then moves to column 0 of the same row.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        if (ahora != GPago->view() || (antes && GPago->isAncestorOf(antes)))
            return;
        const QModelIndex actual = GPago->view()->currentIndex();
        if (actual.isValid() && actual.column() != 0)
            GPago->view()->setCurrentIndex(actual.sibling(actual.row(), 0));
    });
}

// Both the F keys and saving use this to tell whether the documents or the payments are being
// typed.
bool Tfreciboprov::panel_activo() const {
    return PCliente && PCliente->isVisible();
}

// Showing the panel puts focus in its detail grid; hiding it passes nullptr to mostrar.
void Tfreciboprov::mostrar_panel(bool visible) {
    mostrar(visible ? PCliente : nullptr);
    if (visible)
        GDetalle->view()->setFocus();
}

// Changes to TERC_NIT made while the rule runs, such as the rule clearing the field, must not
// start it again.
void Tfreciboprov::tercero_cambiado() {
    if (m_tercero)
        return;
    QScopedValueRollback guardia(m_tercero, true);
    const QString nit = CReciprov->field(q("TERC_NIT")).asString();
    // Empty or kept customer: nothing to do. Unknown customer: focus goes back to his field.
    // Customer without documents: "Ver pago" is off and the amounts are typed by hand. Only a
    // customer with documents goes on below.
    switch (m_reglas->tercero_cambiado()) {
    case DocumentosPagados::Tercero::Vacio:
    case DocumentosPagados::Tercero::Conservado:
        return;
    case DocumentosPagados::Tercero::NoExiste:
        ETercero->setFocus();
        return;
    case DocumentosPagados::Tercero::Libre:
        SBVerPago->setEnabled(false);
        montos_editables(true);
        return;
    case DocumentosPagados::Tercero::ConDocumentos:
        break;
    }
    // The branch list is reopened for the new nit, and fetchAll gives pares every row.
    CSucursales->close();
    CSucursales->setParam(q("nit"), nit);
    CSucursales->open();
    CSucursales->fetchAll();
    QList<QPair<QString, QString>> sucursales;
    for (const auto &[codigo, nombre] : pares(*CSucursales, "CLCU_COD", "CLSU_NOMBRE"))
        sucursales.append({codigo.rightJustified(2, QLatin1Char('0')), nombre});
    // The items go to the combo's binder, if it has one; with no binder the list is left as it
    // was.
    if (auto *binder = CBSucursal->findChild<ComboBoxBinder *>())
        binder->setItems(sucursales);
    // A customer without a branch "01" is served at his own first one.
    db::Field &sucursal = CReciprov->field(q("RCPR_SUCURSAL"));
    if (!sucursales.isEmpty() &&
        std::none_of(sucursales.cbegin(), sucursales.cend(),
                     [&](const auto &s) { return s.first == sucursal.asString(); }))
        sucursal.setValue(sucursales.first().first);
    // The branch combo shows only when the customer has two or more branches.
    CBSucursal->setVisible(sucursales.size() >= 2);
    SBVerPago->setEnabled(true);
    // A customer with documents gets his amounts from them, so they are locked and the panel
    // opens.
    montos_editables(false);
    mostrar_panel(true);
}

void Tfreciboprov::cobrador_cambiado() {
    const db::Field &cobrador = CReciprov->field(q("VEND_COD"));
    // An empty collector is accepted. Otherwise it must be in CCobradores, which in capture lists
    // only active collectors. Clearing fires this again with a null value, which returns at once.
    if (cobrador.isNull() || CCobradores->locate(q("COBR_COD"), cobrador.asInteger()))
        return;
    fdm->dialogs().information(
        q("El Cobrador %1 está inactivo o no existe.").arg(cobrador.asString()));
    CReciprov->field(q("VEND_COD")).clear();
}

void Tfreciboprov::SBContinuarClick() {
    // The pending cell edit is confirmed and the detail line posted; a refused line keeps the
    // panel open.
    confirmar_edicion();
    if (!publicar(*CDetalle))
        return;
    bool seguir = false;
    // An exception inside continuar leaves seguir false, so the panel stays shown.
    intentar([&] { seguir = m_reglas->pagados.continuar(); }, CReciprov);
    if (!seguir)
        return;
    mostrar_panel(false);
    GPago->view()->setFocus();
}

void Tfreciboprov::SBCancelarDocsClick() {
    // The customer goes with his documents: another customer must not inherit them.
    if (!borre_documentos())
        return;
    mostrar_panel(false);
    // Clearing the customer runs tercero_cambiado; any error is reported on the header dataset.
    intentar([this] { CReciprov->field(q("TERC_NIT")).clear(); }, CReciprov);
    // With no customer, the prefix can be chosen again and the amounts are typed by hand.
    habilitar_prefijo();
    montos_editables(true);
    ETercero->setFocus();
}

bool Tfreciboprov::hay_cambios() const {
    // False while no rules exist; otherwise the rules decide whether anything was typed.
    return m_reglas && m_reglas->digitado();
}

void Tfreciboprov::SBCancelarClick() {
    // Asks only when there are document or payment lines, and the window closes only when
    // confirmNo returns true.
    if ((m_reglas->pagados.hay_lineas() || m_reglas->pagos.hay_lineas()) &&
        !fdm->dialogs().confirmNo(q("Si cancela ahora perderá los datos no grabados, continuar?")))
        return;
    descartar_y_cerrar();
}

void Tfreciboprov::SBVerPagoClick() {
    // The panel reopens only for a customer marked "S"; any other customer has no documents to
    // show.
    if (fdmter->valide_solocliente(CReciprov->field(q("TERC_NIT")).asString()) !=
        QLatin1String("S"))
        return;
    mostrar_panel(true);
}

void Tfreciboprov::FormKeyDownF5() {
    // The cell being edited is confirmed before the payment amounts are computed; errors are
    // reported on CDetalle.
    confirmar_edicion();
    intentar([this] { m_reglas->pagados.calcule_abono(); }, CDetalle);
}

void Tfreciboprov::SBGrabarClick() {
    // Saving does nothing while the panel is shown: the documents must be continued first.
    if (panel_activo())
        return;
    confirmar_edicion();
    if (!publicar(*CPago))
        return;
    // grabar_y_seguir runs verifique_grabacion as its check. When it fails the screen stays as
    // typed; after a save the amounts can be edited and "Ver pago" is enabled.
    if (!grabar_y_seguir([this] { return m_reglas->verifique_grabacion(); }))
        return;
    montos_editables(true);
    SBVerPago->setEnabled(true);
    ETercero->setFocus();
}
