/*
 * Builds the cash receipt window on VentanaDocumentoCaja, laid out like the provisional receipt
 * but with a provisional field, a points column, an advance and selectors for registers and
 * collectors. The constructor hands the datasets to ReglasRecibo and the abrir callbacks, and in
 * capture it links a ProvisionalDelRecibo whose tomar runs on each change of RECA_PROVISIONAL.
 * Customer and collector changes go to tercero_cambiado and cobrador_cambiado. The customer panel
 * and the payment grid take turns through SBContinuarClick. Choices made in other windows come
 * back through selectores::elegir_codigo and through fdmcja->provisional_sel, which tomar_ranuras
 * reads and clears; fdmter->sucursal_sel carries the branch to the advance window.
 */
#include "recicaja.h"

#include "anticipos.h"
#include "catalogo.h"
#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "documentocaja.h"
#include "entradas.h"
#include "escritorio.h"
#include "parties/dmter.h"
#include "provisionalrecibo.h"
#include "reglasrecibo.h"
#include "selectores.h"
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

// The public constructor opens in capture mode; the protected one also takes the mode.
Tfrecicaja::Tfrecicaja(QWidget *parent) : Tfrecicaja(parent, Modo::Captura) {}

Tfrecicaja::Tfrecicaja(QWidget *parent, Modo modo)
    : VentanaDocumentoCaja("frecicaja", q("Recibos de caja"), definicion_recibo, parent, modo) {
    CRecicaja = dataset("CRecicaja");
    CPago = dataset("CPago");
    CDetalle = dataset("CDetalle");
    CCajas = lista("CCajas", "select * from cajas where 1 = 1", "caja_id", true);
    CTipos = lista("CTipos", "select * from tipo_documento where tido_cart = 'S'", "tido_cod");
    CFormas = lista("CFormas", "select * from formas_pago", "fopa_id");
    // A consultation names the receipt's collector even when he is no longer active.
    CCobradores = lista("CCobradores",
                        consultando() ? "select * from cobradores where 1 = 1"
                                      : "select * from cobradores where cobr_estado = 'S'",
                        "cobr_cod", true);
    // Branches depend on the customer: tercero_cambiado binds :nit and reopens this dataset each
    // time.
    CSucursales = dataset("CSucursales", q("select * from cliente_sucursales where terc_nit = "
                                           ":nit order by clcu_cod"));
    // The rules must exist before abrir, because its callbacks use them.
    m_reglas = std::make_unique<ReglasRecibo>(*CRecicaja, *CDetalle, *CPago);
    documentos_pagados(&m_reglas->pagados, CDetalle);
    // Callbacks in order: configuration and lists, a new receipt (which also clears the
    // provisional choice), the header check and the linking of datasets. A false result leaves the
    // window without controls.
    if (!abrir({CRecicaja,
                {CPago, CDetalle},
                q("Se encontró un recibo previo que no está correctamente registrado. Desea "
                  "Eliminarlo o Recuperarlo?"),
                [this] {
                    m_reglas->leer_configuracion();
                    abrir_listas();
                },
                [this] { nuevo_recibo(); },
                [this] { return m_reglas->verifique_encabezado(); },
                [this] { m_reglas->enlazar(); }}))
        return;
    // Controls are built only after a successful abrir, so the lists they show are already open.
    crear_controles();
    // The search of saved documents opens through its entry, enabled once it is registered.
    if (Entradas *entradas = escritorio().entradas)
        entradas->enlazar(SBBuscar, q("buscar_recicajas"));
    CRecicaja->field(q("TERC_NIT")).onChange = [this](db::Field &) { tercero_cambiado(); };
    CRecicaja->field(q("COBR_COD")).onChange = [this](db::Field &) { cobrador_cambiado(); };
    if (consultando()) {
        // In consultation the provisional label, field and F7 button show only when the saved
        // receipt names a provisional that is not blank after trimming.
        const bool provisional =
            !CRecicaja->field(q("RECA_PROVISIONAL")).asString().trimmed().isEmpty();
        for (QWidget *w :
             std::initializer_list<QWidget *>{LProvisional, EProvisional, SBProvisional})
            w->setVisible(provisional);
        SBVerPago->setEnabled(
            fdmter->valide_solocliente(CRecicaja->field(q("TERC_NIT")).asString()) ==
            QLatin1String("S"));
        vivos_en_consulta({SBVerPago});
    } else {
        // Only a receipt being captured gets a provisional link; in consultation m_provisional
        // stays empty.
        enlazar_provisional();
        // Nothing to see before a customer is typed.
        SBVerPago->setEnabled(false);
    }
    if (recuperado()) {
        // A recovered customer receipt keeps the amounts its documents gave it.
        const QString nit = CRecicaja->field(q("TERC_NIT")).asString();
        // A customer counts only when the nit is not empty and valide_solocliente gives "S"; then
        // the amounts are locked and "Ver pago" is on.
        const bool cliente =
            !nit.isEmpty() && fdmter->valide_solocliente(nit) == QLatin1String("S");
        montos_editables(!cliente);
        SBVerPago->setEnabled(cliente);
    }
    terminar_apertura(ETercero);
}

Tfrecicaja::~Tfrecicaja() = default;

void Tfrecicaja::abrir_listas() {
    VentanaDocumentoCaja::abrir_listas({CCajas, CTipos, CFormas, CCobradores});
    m_reglas->pagados.leer_tipos(*CTipos);
    // The starting register is the current row of the register list, or 0 when it is empty.
    m_reglas->caja_inicial = CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
    // The single collector depends on the collector list, so it is read after the lists open.
    leer_cobrador_unico();
}

void Tfrecicaja::leer_cobrador_unico() {
    // With exactly one collector listed, his code becomes cobrador_unico; with none or several it
    // is 0.
    m_reglas->cobrador_unico =
        CCobradores->recordCount() == 1 ? CCobradores->field(q("COBR_COD")).asInteger() : 0;
}

void Tfrecicaja::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de recibos de caja"));
    crear_tercero(arriba, 1, "Recibido de:", "RECA_NOMTERC");
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(q("CBCaja"));
    // Row 2 holds the register at columns 0 and 1, the provisional label, field and F7 button at 2
    // to 4, F9 at 5 and "Ver pago" at 6.
    EProvisional = edicion(this, "EProvisional");
    SBProvisional = new QPushButton(q("F7"), this);
    SBProvisional->setToolTip(q("Búsqueda de recibos provisionales"));
    SBProvisional->setFocusPolicy(Qt::NoFocus);
    SBVerPago = new QPushButton(q("Ver pago"), this);
    SBVerPago->setFocusPolicy(Qt::NoFocus);
    connect(SBVerPago, &QPushButton::clicked, this, [this] { SBVerPagoClick(); });
    arriba->addWidget(etiqueta(this, "Caja:", CBCaja), 2, 0);
    arriba->addWidget(CBCaja, 2, 1);
    LProvisional = etiqueta(this, "Provisional:", EProvisional);
    arriba->addWidget(LProvisional, 2, 2);
    arriba->addWidget(EProvisional, 2, 3);
    arriba->addWidget(SBProvisional, 2, 4);
    arriba->addWidget(SBVerPago, 2, 6);
    SBCajas = new QPushButton(q("F9: Cajas"), this);
    SBCajas->setFocusPolicy(Qt::NoFocus);
    arriba->addWidget(SBCajas, 2, 5);
    crear_concepto(arriba, 3, "RECA_CONC", 6);
    columna->addLayout(arriba);
    crear_montos(columna,
                 {{"Descuento:", "RECA_DTOF"},
                  {"Refetfuente:", "RECA_RTFTEMONTO"},
                  {"ReteIVA:", "RECA_RTIVAMONTO"},
                  {"ReteICA:", "RECA_RTICAMONTO"},
                  {"Total recibido:", "RECA_MONTO"}},
                 "RECA_OBS");
    crear_panel();
    columna->addWidget(PCliente, 2);
    crear_formas();
    columna->addWidget(GBFormas, 1);
    crear_pie(columna);

    new LookupComboBinder(CBCaja, CRecicaja->field(q("CAJA_ID")));
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    // The provisional field writes RECA_PROVISIONAL; enlazar_provisional sets the reaction to its
    // change.
    bindField(EProvisional, CRecicaja->field(q("RECA_PROVISIONAL")));
    avanzar_con_enter({CBCaja});
    // F9 is disabled in consultation, works by button and key only when the register selector is
    // available, and otherwise goes to en_espera.
    if (consultando()) {
        SBCajas->setEnabled(false);
    } else if (selectores::disponible(selectores::caja)) {
        connect(SBCajas, &QPushButton::clicked, this, [this] { SBCajasClick(); });
        teclas().al(Qt::Key_F9, [this] { SBCajasClick(); });
    } else {
        en_espera(SBCajas);
    }
    // The customer's documents and the payment forms are typed one after the other: each takes
    // the room of the other, so neither grid is squeezed to a sliver.
    agregar_caja({PCliente,
                  [this] { SBContinuarClick(); },
                  [this] { SBCancelarDocsClick(); },
                  {GBFormas},
                  SBContinuar});
    // F5 and F4 act only while the panel is shown and not in consultation; F8 also needs Cartera
    // to be enabled.
    teclas()
        .al(Qt::Key_F5,
            [this] {
                if (panel_activo() && !consultando())
                    FormKeyDownF5();
            })
        .al(Qt::Key_F4,
            [this] {
                if (panel_activo() && !consultando())
                    SBAnticipoClick();
            })
        .al(Qt::Key_F8, [this] {
            if (panel_activo() && SBCartera->isEnabled())
                SBCartera->click();
        });
    resize(900, 640);
}

void Tfrecicaja::crear_panel() {
    PCliente = new QGroupBox(q("Pago de Cliente"), this);
    PCliente->setObjectName(q("PCliente"));
    auto *panel = new QVBoxLayout(PCliente);
    auto *fila = new QHBoxLayout;
    CBSucursal = new QComboBox(PCliente);
    CBSucursal->setObjectName(q("CBSucursal"));
    CBCobrador = new LookupCombo(PCliente);
    CBCobrador->setObjectName(q("CBCobrador"));
    LSucursal = etiqueta(PCliente, "Sucursal:", CBSucursal);
    fila->addWidget(LSucursal);
    fila->addWidget(CBSucursal, 1);
    fila->addWidget(etiqueta(PCliente, "Cobrador:", CBCobrador));
    fila->addWidget(CBCobrador, 1);
    SBCobradores = new QPushButton(q("F10: Cobradores"), PCliente);
    SBCobradores->setFocusPolicy(Qt::NoFocus);
    fila->addWidget(SBCobradores);
    panel->addLayout(fila);
    std::vector<DataSetModel::Column> puntos;
    // The points column exists only when puntos_por_vendedor is "SI". Its pick list gets the codes
    // from comisiones_puntos; a failed read is reported and the column is still added with the
    // codes read so far.
    if (fdm->configuracion(conf::puntos_por_vendedor) == QLatin1String("SI")) {
        DataSetModel::Column codigos{q("RCDE_COMIP"), q("TCom"), 40};
        try {
            // The list has no parent and lives only inside the try block.
            ClientDataSet lista(nullptr, q("CPuntos"));
            lista.setConnection(&fdm->Talmera);
            lista.setCommandText(q("select copu_cod from comisiones_puntos order by copu_cod"));
            lista.open();
            lista.fetchAll();
            for (const auto &par : pares(lista, "COPU_COD", "COPU_COD"))
                codigos.pickList << par.first;
        } catch (const std::exception &e) {
            fdm->ENoManejada(this, e);
        }
        puntos.push_back(codigos);
    }
    // With puntos empty the grid has no points column.
    GDetalle = crear_grilla_pagados(PCliente, m_reglas->pagados, *CDetalle, puntos);
    panel->addWidget(GDetalle, 1);
    NDetalle = vista(new DataNavigator(*CDetalle, PCliente));
    NDetalle->onError = GDetalle->onError;
    panel->addWidget(NDetalle);
    auto *botones = new QHBoxLayout;
    SBContinuar = boton(botones, q("F2: Continuar"), 0, [this] { SBContinuarClick(); });
    SBCancelarDocs = boton(botones, q("ESC:Cancelar"), 0, [this] { SBCancelarDocsClick(); });
    // The portfolio opens for whatever branch RECA_SUCURSAL holds at the time of the click.
    SBCartera = boton(botones, q("F8:Cartera"), 0,
                      [this] { abrir_cartera(CRecicaja->field(q("RECA_SUCURSAL")).asString()); });
    if (!escritorio().entradas || !escritorio().entradas->disponible(q("cartera_cliente")))
        en_espera(SBCartera);
    SBAnticipo = boton(botones, q("F4: Anticipo"), 0, [this] { SBAnticipoClick(); });
    panel->addLayout(botones);

    bindField(CBSucursal, CRecicaja->field(q("RECA_SUCURSAL")));
    new LookupComboBinder(CBCobrador, CRecicaja->field(q("COBR_COD")));
    mostrar_cobradores();
    avanzar_con_enter({CBSucursal, CBCobrador});
    // F10 is off in consultation, works only while the panel is shown and the collector selector
    // is available, and otherwise goes to en_espera.
    if (consultando()) {
        SBCobradores->setEnabled(false);
    } else if (selectores::disponible(selectores::cobrador)) {
        connect(SBCobradores, &QPushButton::clicked, this, [this] { SBCobradoresClick(); });
        teclas().al(Qt::Key_F10, [this] {
            if (panel_activo())
                SBCobradoresClick();
        });
    } else {
        en_espera(SBCobradores);
    }
}

void Tfrecicaja::mostrar_cobradores() {
    QList<QPair<QString, QString>> cobradores;
    for (const auto &[codigo, nombre] : pares(*CCobradores, "COBR_COD", "COBR_NOM"))
        cobradores.append({codigo, codigo + q(" ") + nombre});
    CBCobrador->setItems(cobradores);
}

void Tfrecicaja::SBCajasClick() {
    confirmar_edicion();
    // Nothing chosen gives an empty optional.
    const std::optional<QString> elegida =
        selectores::elegir_codigo(selectores::caja, q("CAJA_ID"));
    // Registers created or renamed there are listed; one of another branch is not offered.
    intentar(
        [this] {
            CCajas->close();
            VentanaDocumentoCaja::abrir_listas({CCajas});
        },
        CCajas);
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    // The chosen register is set only when the reopened list holds it.
    if (elegida && CCajas->locate(q("CAJA_ID"), elegida->toInt()))
        intentar([&] { CRecicaja->field(q("CAJA_ID")).setValue(elegida->toInt()); }, CRecicaja);
    CBCaja->setFocus();
}

void Tfrecicaja::SBCobradoresClick() {
    confirmar_edicion();
    const std::optional<QString> elegido =
        selectores::elegir_codigo(selectores::cobrador, q("COBR_COD"));
    intentar(
        [this] {
            // The collector list is reopened whatever was chosen, so the combo and the single
            // collector are rebuilt from it.
            CCobradores->close();
            VentanaDocumentoCaja::abrir_listas({CCobradores});
        },
        CCobradores);
    mostrar_cobradores();
    leer_cobrador_unico();
    // The chosen code is set without looking it up; cobrador_cambiado then refuses one that is not
    // listed.
    if (elegido)
        intentar([&] { CRecicaja->field(q("COBR_COD")).setValue(elegido->toInt()); }, CRecicaja);
    CBCobrador->setFocus();
}

void Tfrecicaja::crear_formas() {
    GBFormas = new QGroupBox(q("Forma de pago"), this);
    auto *formas = new QVBoxLayout(GBFormas);
    std::vector<DataSetModel::Column> pago{
        {q("FOPA_ID"), q("Forma pago"), 130}, {q("RCPA_BANCO"), q("Banco"), 45},
        {q("RCPA_CUENTA"), q("Cuenta"), 100}, {q("RCPA_NUMERO"), q("Número"), 90},
        {q("RCPA_FECHA"), q("Fecha"), 80},    {q("RCPA_IVAMONTO"), q("I.V.A."), 80},
        {q("RCPA_MONTO"), q("Monto"), 100},
    };
    pago[0].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    // Here the I.V.A. column sits before the amount, so the summed column is index 6.
    pago[6].sum = true;
    GPago = grilla(GBFormas, *CPago, "GPago", std::move(pago));
    formas->addWidget(GPago, 1);
    NPago = vista(new DataNavigator(*CPago, GBFormas));
    NPago->onError = GDetalle->onError;
    formas->addWidget(NPago);
    // Entering the payment grid from another control starts at the form of payment; focus
    // coming back from one of its own cell editors stays where the user is.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        if (ahora != GPago->view() || (antes && GPago->isAncestorOf(antes)))
            return;
        const QModelIndex actual = GPago->view()->currentIndex();
        if (actual.isValid() && actual.column() != 0)
            GPago->view()->setCurrentIndex(actual.sibling(actual.row(), 0));
    });
}

bool Tfrecicaja::panel_activo() const {
    return PCliente && PCliente->isVisible();
}

// A new receipt also drops any provisional chosen for the previous one, so tomar_ranuras cannot
// apply it.
void Tfrecicaja::nuevo_recibo() {
    m_reglas->nuevo_recibo();
    fdmcja->provisional_sel.clear();
}

void Tfrecicaja::mostrar_panel(bool visible) {
    mostrar(visible ? PCliente : nullptr);
    if (visible)
        GDetalle->view()->setFocus();
}

// Changes to TERC_NIT made while the rule runs must not start it again.
void Tfrecicaja::tercero_cambiado() {
    if (m_tercero)
        return;
    QScopedValueRollback guardia(m_tercero, true);
    const QString nit = CRecicaja->field(q("TERC_NIT")).asString();
    const DocumentosPagados::Tercero tercero = m_reglas->tercero_cambiado();
    // A kept customer returns before the branch combo is touched, so a branch his lines fixed
    // stays locked.
    if (tercero == DocumentosPagados::Tercero::Conservado)
        return;
    // The lines of another customer went with him, and so did the branch they fixed.
    if (!m_reglas->pagados.hay_lineas())
        CBSucursal->setEnabled(true);
    switch (tercero) {
    // Empty or kept customer: nothing to do. Unknown customer: focus goes back to his field.
    // Customer without documents: "Ver pago" is off and the amounts are typed by hand. Only a
    // customer with documents goes on below.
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
    if (auto *binder = CBSucursal->findChild<ComboBoxBinder *>())
        binder->setItems(sucursales);
    // A customer without a branch "01" is served at his own first one.
    db::Field &sucursal = CRecicaja->field(q("RECA_SUCURSAL"));
    if (!sucursales.isEmpty() &&
        std::none_of(sucursales.cbegin(), sucursales.cend(),
                     [&](const auto &s) { return s.first == sucursal.asString(); }))
        sucursal.setValue(sucursales.first().first);
    // The combo shows only with two or more branches.
    CBSucursal->setVisible(sucursales.size() >= 2);
    // isVisibleTo is checked against the panel, so the label follows the combo even while the
    // panel is hidden.
    LSucursal->setVisible(CBSucursal->isVisibleTo(PCliente));
    SBVerPago->setEnabled(true);
    // A customer with documents gets his amounts from them, so they are locked and the panel
    // opens.
    montos_editables(false);
    mostrar_panel(true);
}

void Tfrecicaja::cobrador_cambiado() {
    const db::Field &cobrador = CRecicaja->field(q("COBR_COD"));
    // An empty collector is accepted. A code missing from CCobradores is reported and cleared, and
    // clearing it fires this again with a null value, which returns at once.
    if (cobrador.isNull() || CCobradores->locate(q("COBR_COD"), cobrador.asInteger()))
        return;
    fdm->dialogs().information(
        q("El Cobrador %1 está inactivo o no existe.").arg(cobrador.asString()));
    CRecicaja->field(q("COBR_COD")).clear();
}

void Tfrecicaja::SBContinuarClick() {
    // The pending cell edit is confirmed and the detail line posted; a refused line keeps the
    // panel open.
    confirmar_edicion();
    if (!publicar(*CDetalle))
        return;
    bool seguir = false;
    // An exception inside continuar leaves seguir false.
    intentar([&] { seguir = m_reglas->pagados.continuar(); }, CRecicaja);
    // The collector is asked for here, where his field is.
    if (seguir && m_reglas->falta_cobrador()) {
        fdm->dialogs().information(q("Debe indicar un Cobrador para el recibo."));
        CBCobrador->setFocus();
        return;
    }
    // If continuar refuses and no lines remain, the customer is cleared and the panel closes; with
    // lines left, the panel stays so they can be corrected.
    if (!seguir) {
        if (!m_reglas->pagados.hay_lineas()) {
            intentar([this] { CRecicaja->field(q("TERC_NIT")).clear(); }, CRecicaja);
            mostrar_panel(false);
            ETercero->setFocus();
        }
        return;
    }
    mostrar_panel(false);
    GPago->view()->setFocus();
    // The receipt begins with one cash line for the whole amount.
    intentar([this] { CPago->append(); }, CPago);
    publicar(*CPago);
}

bool Tfrecicaja::hay_cambios() const {
    return m_reglas && m_reglas->digitado();
}

// Cancels the pending edits of detail, payment and header, discards the header's cached updates,
// and starts a new document whose prefix is taken when prefixes load. All of it runs inside one
// intentar, so a failure stops the remaining steps and is reported on the header dataset.
void Tfrecicaja::reiniciar() {
    intentar(
        [this] {
            for (ClientDataSet *ds : {CDetalle, CPago, CRecicaja})
                ds->cancel();
            CRecicaja->cancelUpdates();
            m_documento->nuevo();
            if (m_documento->cargar_prefijos())
                m_documento->tomar_prefijo();
        },
        CRecicaja);
    // After the reset the prefix can be chosen again, the amounts are editable and "Ver pago" is
    // off until the next customer.
    habilitar_prefijo();
    montos_editables(true);
    SBVerPago->setEnabled(false);
}

void Tfrecicaja::SBCancelarDocsClick() {
    // When borre_documentos returns false the panel and the whole receipt are left as they were.
    if (!borre_documentos())
        return;
    mostrar_panel(false);
    ETercero->setFocus();
    // The branch is unlocked, and then the whole receipt starts over rather than only its
    // customer.
    CBSucursal->setEnabled(true);
    reiniciar();
}

void Tfrecicaja::SBCancelarClick() {
    // Answering No keeps the receipt, its documents and its payments on screen as typed; No is
    // the default, so a second Esc pressed by habit loses nothing.
    if (m_reglas->pagados.hay_lineas()) {
        if (fdm->dialogs().confirmNo(q("Esta seguro de borrar las documentos a pagar digitados?")))
            descartar_y_cerrar();
        return;
    }
    // Without document lines it closes straight away when there are no payment lines either; with
    // payment lines it closes only when confirmNo returns true.
    if (!m_reglas->pagos.hay_lineas() ||
        fdm->dialogs().confirmNo(q("Si cancela ahora perderá los datos no grabados, continuar?")))
        descartar_y_cerrar();
}

void Tfrecicaja::SBVerPagoClick() {
    // The panel reopens only for a customer marked "S".
    if (fdmter->valide_solocliente(CRecicaja->field(q("TERC_NIT")).asString()) !=
        QLatin1String("S"))
        return;
    mostrar_panel(true);
}

void Tfrecicaja::SBAnticipoClick() {
    // The branch goes to the advance window only for this call, and is cleared afterwards whatever
    // the result.
    fdmter->sucursal_sel = CRecicaja->field(q("RECA_SUCURSAL")).asString();
    const bool agregado =
        registrar_anticipo([this] { return std::make_unique<Tfanticipoclie>(this); });
    fdmter->sucursal_sel.clear();
    // The advance belongs to the branch it was typed for.
    if (agregado)
        CBSucursal->setEnabled(false);
    // Focus returns to the detail grid whether or not an advance was added.
    GDetalle->view()->setFocus();
}

void Tfrecicaja::FormKeyDownF5() {
    confirmar_edicion();
    intentar([this] { m_reglas->pagados.calcule_abono(); }, CDetalle);
}

void Tfrecicaja::SBGrabarClick() {
    // Saving does nothing while the panel is shown: the documents must be continued first.
    if (panel_activo())
        return;
    confirmar_edicion();
    if (!publicar(*CPago))
        return;
    // grabar_y_seguir runs verifique_grabacion as its check; when it fails the screen stays as
    // typed.
    if (!grabar_y_seguir([this] { return m_reglas->verifique_grabacion(); }))
        return;
    montos_editables(true);
    // After a save, "Ver pago" is off until the next customer and the branch is unlocked.
    SBVerPago->setEnabled(false);
    CBSucursal->setEnabled(true);
    ETercero->setFocus();
}

void Tfrecicaja::tomar_ranuras() {
    // Documents chosen in another window lock the branch once they are taken.
    if (tomar_documentos_elegidos())
        CBSucursal->setEnabled(false);
    // The shared selection is read and cleared before use, so it is applied once; it is applied
    // only with a provisional link, that is, in capture.
    const QString provisional = fdmcja->provisional_sel;
    fdmcja->provisional_sel.clear();
    if (!provisional.isEmpty() && m_provisional)
        intentar([&] { CRecicaja->field(q("RECA_PROVISIONAL")).setValue(provisional); }, CRecicaja);
}

// --- Provisional receipt ---------------------------------------------------------------------

void Tfrecicaja::enlazar_provisional() {
    // The link works on the same rules and datasets as the window.
    m_provisional =
        std::make_unique<ProvisionalDelRecibo>(*m_reglas, *CRecicaja, *CDetalle, *CPago);
    // The question comes up only when the receipt already lists documents.
    m_provisional->reemplazar = [] {
        return fdm->dialogs().confirm(
            q("Desea reemplazar los items actuales por los items del recibo provisional?"));
    };
    // Every change of the field runs tomar. Its result is dropped because tomar has already told
    // the user about any refusal.
    CRecicaja->field(q("RECA_PROVISIONAL")).onChange = [this](db::Field &) {
        intentar([this] { m_provisional->tomar(); }, CRecicaja);
    };
    // The F7 button opens the selector only when it is available; otherwise the button goes to
    // en_espera.
    if (selectores::disponible(selectores::recibo_provisional))
        connect(SBProvisional, &QPushButton::clicked, this, [this] { FormKeyDownF7(); });
    else
        en_espera(SBProvisional);
    // The filter catches double clicks on the provisional field (see eventFilter).
    EProvisional->installEventFilter(this);
    avanzar_con_enter({EProvisional});
    // The F7 key is always bound, and FormKeyDownF7 itself checks that it may run.
    teclas().al(Qt::Key_F7, [this] { FormKeyDownF7(); });
}

void Tfrecicaja::FormKeyDownF7() {
    // Does nothing without a provisional link or while the F7 button is disabled.
    if (!m_provisional || !SBProvisional->isEnabled())
        return;
    // seleccion_provisional is true only while the selector is open. provisional_sel is cleared
    // afterwards, so tomar_ranuras does not apply the same choice a second time.
    fdmcja->seleccion_provisional = true;
    const std::optional<QString> elegido =
        selectores::elegir_codigo(selectores::recibo_provisional, q("PROVISIONAL"));
    fdmcja->seleccion_provisional = false;
    fdmcja->provisional_sel.clear();
    // Writing the chosen value into the field fires its onChange, which runs tomar.
    if (elegido)
        intentar([&] { CRecicaja->field(q("RECA_PROVISIONAL")).setValue(*elegido); }, CRecicaja);
}

bool Tfrecicaja::eventFilter(QObject *objeto, QEvent *evento) {
    // A double click on the provisional field opens the selector and is consumed; every other
    // event goes to the base filter.
    if (objeto == EProvisional && evento->type() == QEvent::MouseButtonDblClick) {
        FormKeyDownF7();
        return true;
    }
    return VentanaDocumentoCaja::eventFilter(objeto, evento);
}
