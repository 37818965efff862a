#include "recicaja.h"

#include "catalogo.h"
#include "controlescaja.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "documentocaja.h"
#include "numbering/protocolonumeracion.h"
#include "parties/dmter.h"
#include "parties/fterceros.h"
#include "reglasrecibo.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using db::ClientDataSet;
using namespace controles_caja;

Tfrecicaja::Tfrecicaja(QWidget *parent) : VentanaDatos("frecicaja", q("Recibos de caja"), parent) {
    CRecicaja = dataset("CRecicaja");
    CPago = dataset("CPago");
    CDetalle = dataset("CDetalle");
    // The lists follow the user's branch when there is one.
    const QString sucursal = fdm->sucursal != 0 ? q(" and sucu_id = :sucursal") : QString();
    CCajas =
        dataset("CCajas", q("select * from cajas where 1 = 1") + sucursal + q(" order by caja_id"));
    CTipos = dataset("CTipos", q("select * from tipo_documento where tido_cart = 'S' order by "
                                 "tido_cod"));
    CFormas = dataset("CFormas", q("select * from formas_pago order by fopa_id"));
    CCobradores = dataset("CCobradores", q("select * from cobradores where cobr_estado = 'S'") +
                                             sucursal + q(" order by cobr_cod"));
    CSucursales = dataset("CSucursales", q("select * from cliente_sucursales where terc_nit = "
                                           ":nit order by clcu_cod"));
    m_documento = new DocumentoCajaEnCurso(definicion_recibo, *CRecicaja, {CPago, CDetalle}, this);
    m_reglas = std::make_unique<ReglasRecibo>(*CRecicaja, *CDetalle, *CPago);
    preparar();

    bool recuperado = false;
    m_abierta = intentar([&] {
        m_reglas->leer_configuracion();
        abrir_listas();
        m_documento->al_nuevo = [this] { nuevo_recibo(); };
        m_documento->verificar_encabezado = [this] { return m_reglas->verifique_encabezado(); };
        recuperado = m_documento->abrir([] {
            return fdm->dialogs().abortRetry(
                q("Se encontró un recibo previo que no está correctamente registrado. Desea "
                  "Eliminarlo o Recuperarlo?"));
        });
        m_reglas->enlazar();
        m_documento->cargar_prefijos();
    });
    m_abierta = m_abierta && !m_documento->numeracion().CPrefijos->isEmpty();
    if (!m_abierta) {
        // Closed once the caller has shown it: a window cannot end inside its constructor.
        QTimer::singleShot(0, this, [this] { terminar(); });
        return;
    }
    crear_controles();
    CRecicaja->field(q("TERC_NIT")).onChange = [this](db::Field &) { tercero_cambiado(); };
    CRecicaja->field(q("COBR_COD")).onChange = [this](db::Field &) { cobrador_cambiado(); };
    CRecicaja->field(q("RECA_FECHA")).onChange = [](db::Field &f) { fdm->valide_fecha(f); };
    if (!recuperado) {
        intentar([this] { m_documento->tomar_prefijo(); }, CRecicaja);
    } else {
        // A recovered customer receipt keeps the amounts its documents gave it.
        const QString nit = CRecicaja->field(q("TERC_NIT")).asString();
        montos_editables(nit.isEmpty() || fdmter->valide_solocliente(nit) != QLatin1String("S"));
    }
    habilitar_prefijo();
    al_activar([this] { FormActivate(); });
    poner_foco_inicial(ETercero);
}

Tfrecicaja::~Tfrecicaja() = default;

void Tfrecicaja::abrir_listas() {
    for (ClientDataSet *lista : {CCajas, CCobradores})
        if (fdm->sucursal != 0)
            lista->setParam(q("sucursal"), fdm->sucursal);
    for (ClientDataSet *lista : {CCajas, CTipos, CFormas, CCobradores}) {
        lista->open();
        lista->fetchAll();
    }
    for (const auto &[codigo, nombre] : pares(*CTipos, "TIDO_COD", "TIDO_NOMCORTO"))
        m_reglas->tipos.insert(codigo.toInt(), nombre);
    m_reglas->caja_inicial = CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
}

void Tfrecicaja::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    auto etiqueta = [this](const char *texto, QWidget *buddy) {
        auto *l = new QLabel(q(texto), this);
        l->setBuddy(buddy);
        return l;
    };

    CBPrefijo = new QComboBox(this);
    CBPrefijo->setObjectName(q("CBPrefijo"));
    ENumero = edicion(this, "ENumero");
    EFecha = new DateEdit(this);
    EFecha->setObjectName(q("EFecha"));
    SBBuscar = en_espera(new QPushButton(q("Búsqueda de recibos de caja"), this));
    arriba->addWidget(etiqueta("Prefijo:", CBPrefijo), 0, 0);
    arriba->addWidget(CBPrefijo, 0, 1);
    arriba->addWidget(etiqueta("Número:", ENumero), 0, 2);
    arriba->addWidget(ENumero, 0, 3);
    arriba->addWidget(etiqueta("Fecha:", EFecha), 0, 4);
    arriba->addWidget(EFecha, 0, 5);
    arriba->addWidget(SBBuscar, 0, 6);

    ETercero = edicion(this, "ETercero");
    ENomTercero = edicion(this, "ENomTercero");
    SBTerceros = new QPushButton(q("F6"), this);
    SBTerceros->setToolTip(q("Busqueda de Terceros"));
    arriba->addWidget(etiqueta("Recibido de:", ETercero), 1, 0);
    arriba->addWidget(ETercero, 1, 1);
    arriba->addWidget(ENomTercero, 1, 2, 1, 4);
    arriba->addWidget(SBTerceros, 1, 6);

    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(q("CBCaja"));
    EProvisional = edicion(this, "EProvisional");
    EProvisional->setEnabled(false);
    EProvisional->setToolTip(espera);
    SBProvisional = en_espera(new QPushButton(q("F7"), this));
    arriba->addWidget(etiqueta("Caja:", CBCaja), 2, 0);
    arriba->addWidget(CBCaja, 2, 1);
    arriba->addWidget(etiqueta("Provisional:", EProvisional), 2, 2);
    arriba->addWidget(EProvisional, 2, 3);
    arriba->addWidget(SBProvisional, 2, 4);
    SBVerPago = new QPushButton(q("Ver pago"), this);
    arriba->addWidget(SBVerPago, 2, 6);

    EConcepto = edicion(this, "EConcepto");
    arriba->addWidget(etiqueta("Concepto:", EConcepto), 3, 0);
    arriba->addWidget(EConcepto, 3, 1, 1, 6);
    columna->addLayout(arriba);

    auto *totales = new QGridLayout;
    EDescuento = edicion(this, "EDescuento");
    ERetefuente = edicion(this, "ERetefuente");
    EReteIVA = edicion(this, "EReteIVA");
    EReteICA = edicion(this, "EReteICA");
    ETotal = edicion(this, "ETotal");
    EObservaciones = new QPlainTextEdit(this);
    EObservaciones->setObjectName(q("EObservaciones"));
    EObservaciones->setTabChangesFocus(true);
    EObservaciones->setMaximumHeight(48);
    const std::pair<const char *, QLineEdit *> montos[] = {{"Descuento:", EDescuento},
                                                           {"Refetfuente:", ERetefuente},
                                                           {"ReteIVA:", EReteIVA},
                                                           {"ReteICA:", EReteICA},
                                                           {"Total recibido:", ETotal}};
    int c = 0;
    for (const auto &[texto, edit] : montos) {
        totales->addWidget(etiqueta(texto, edit), 0, c++);
        totales->addWidget(edit, 0, c++);
    }
    totales->addWidget(etiqueta("Observaciones:", EObservaciones), 1, 0);
    totales->addWidget(EObservaciones, 1, 1, 1, c - 1);
    columna->addLayout(totales);

    // The customer panel, shown while its documents are typed.
    PCliente = new QGroupBox(q("Pago de Cliente"), this);
    PCliente->setObjectName(q("PCliente"));
    auto *panel = new QVBoxLayout(PCliente);
    auto *filaPanel = new QHBoxLayout;
    CBSucursal = new QComboBox(PCliente);
    CBSucursal->setObjectName(q("CBSucursal"));
    CBCobrador = new LookupCombo(PCliente);
    CBCobrador->setObjectName(q("CBCobrador"));
    auto *lSucursal = new QLabel(q("Sucursal:"), PCliente);
    lSucursal->setBuddy(CBSucursal);
    auto *lCobrador = new QLabel(q("Cobrador:"), PCliente);
    lCobrador->setBuddy(CBCobrador);
    filaPanel->addWidget(lSucursal);
    filaPanel->addWidget(CBSucursal, 1);
    filaPanel->addWidget(lCobrador);
    filaPanel->addWidget(CBCobrador, 1);
    panel->addLayout(filaPanel);
    GDetalle = vista(new DataGrid(*CDetalle, PCliente));
    GDetalle->setObjectName(q("GDetalle"));
    GDetalle->setTitleSort(false);
    GDetalle->setDialogs(&fdm->dialogs());
    QHash<QString, QString> tipos;
    for (auto it = m_reglas->tipos.cbegin(); it != m_reglas->tipos.cend(); ++it)
        tipos.insert(QString::number(it.key()), it.value());
    std::vector<DataSetModel::Column> detalle{
        {q("RCDE_TIPODOC"), q("Tipo doc."), 70}, {q("RCDE_PREFIJO"), q("Prefijo"), 55},
        {q("RCDE_NUMERO"), q("Número"), 65},     {q("RCDE_DTOF"), q("Descuento"), 80},
        {q("RCDE_RTFTE"), q("Ret.fuente"), 80},  {q("RCDE_RTIVA"), q("Ret.IVA"), 80},
        {q("RCDE_RTICA"), q("Ret.ICA"), 80},     {q("RCDE_ABONO"), q("Abono"), 95},
    };
    detalle[0].names = tipos;
    for (std::size_t i = 3; i < detalle.size(); ++i)
        detalle[i].sum = true;
    if (m_reglas->descontar_retenciones)
        detalle[4].readOnly = detalle[5].readOnly = detalle[6].readOnly = true;
    if (fdm->configuracion(conf::puntos_por_vendedor) == QLatin1String("SI")) {
        DataSetModel::Column puntos{q("RCDE_COMIP"), q("TCom"), 40};
        try {
            ClientDataSet codigos(nullptr, q("CPuntos"));
            codigos.setConnection(&fdm->Talmera);
            codigos.setCommandText(q("select copu_cod from comisiones_puntos order by copu_cod"));
            codigos.open();
            codigos.fetchAll();
            for (const auto &par : pares(codigos, "COPU_COD", "COPU_COD"))
                puntos.pickList << par.first;
        } catch (const std::exception &e) {
            fdm->ENoManejada(this, e);
        }
        detalle.insert(detalle.begin() + 3, puntos);
    }
    GDetalle->setColumns(std::move(detalle));
    GDetalle->setFooterVisible(true);
    GDetalle->onError = [this](const db::DataSetError &e) { fdm->ManejarError(this, nullptr, e); };
    panel->addWidget(GDetalle, 1);
    NDetalle = vista(new DataNavigator(*CDetalle, PCliente));
    NDetalle->onError = GDetalle->onError;
    panel->addWidget(NDetalle);
    auto *botonesPanel = new QHBoxLayout;
    SBContinuar = boton(botonesPanel, q("F2: Continuar"), 0, [this] { SBContinuarClick(); });
    SBCancelarDocs = boton(botonesPanel, q("ESC:Cancelar"), 0, [this] { SBCancelarDocsClick(); });
    SBCartera = en_espera(boton(botonesPanel, q("F8:Cartera"), 0, [] {}));
    SBAnticipo = en_espera(boton(botonesPanel, q("F4: Anticipo"), 0, [] {}));
    panel->addLayout(botonesPanel);
    PCliente->hide();
    columna->addWidget(PCliente, 2);

    // The customer's documents and the payment forms are typed one after the other: each takes
    // the room of the other, so neither grid is squeezed to a sliver.
    auto *formas = GBFormas = new QGroupBox(q("Forma de pago"), this);
    auto *formasLayout = new QVBoxLayout(formas);
    GPago = vista(new DataGrid(*CPago, formas));
    GPago->setObjectName(q("GPago"));
    GPago->setTitleSort(false);
    GPago->setDialogs(&fdm->dialogs());
    std::vector<DataSetModel::Column> pago{
        {q("FOPA_ID"), q("Forma pago"), 130}, {q("RCPA_BANCO"), q("Banco"), 45},
        {q("RCPA_CUENTA"), q("Cuenta"), 100}, {q("RCPA_NUMERO"), q("Número"), 90},
        {q("RCPA_FECHA"), q("Fecha"), 80},    {q("RCPA_IVAMONTO"), q("I.V.A."), 80},
        {q("RCPA_MONTO"), q("Monto"), 100},
    };
    for (const auto &[codigo, nombre] : pares(*CFormas, "FOPA_ID", "FOPA_NOM"))
        pago[0].names.insert(codigo, nombre);
    pago[6].sum = true;
    GPago->setColumns(std::move(pago));
    GPago->setFooterVisible(true);
    GPago->onError = GDetalle->onError;
    formasLayout->addWidget(GPago, 1);
    NPago = vista(new DataNavigator(*CPago, formas));
    NPago->onError = GDetalle->onError;
    formasLayout->addWidget(NPago);
    columna->addWidget(formas, 1);

    auto *pie = new QHBoxLayout;
    pie->addStretch(1);
    SBGrabar = boton(pie, q("F2: Grabar"), 0, [this] { SBGrabarClick(); });
    SBCancelar = boton(pie, q("ESC:Cancelar"), 0, [this] { SBCancelarClick(); });
    columna->addLayout(pie);

    // Bindings.
    auto campo = [this](const char *nombre) -> db::Field & { return CRecicaja->field(q(nombre)); };
    ComboBoxBinder *prefijos = bindField(CBPrefijo, campo("PREF_PRE"));
    QList<QPair<QString, QString>> listaPrefijos;
    for (const QString &p : m_documento->numeracion().prefijos())
        listaPrefijos.append({p, p});
    prefijos->setItems(listaPrefijos);
    bindField(ENumero, campo("RECA_NUMERO"));
    m_documento->numeracion().habilitar_numero = [this](bool si) { ENumero->setEnabled(si); };
    bindField(EFecha, campo("RECA_FECHA"));
    if (fdm->configuracion(conf::inhabilitar_fecha_caja) == QLatin1String("SI"))
        EFecha->setReadOnly(true);
    LineEditBinder *tercero = bindField(ETercero, campo("TERC_NIT"));
    tercero->intercept = [this](const QString &texto) {
        if (!texto.startsWith(QLatin1Char('?')))
            return false;
        FormKeyDownF6();
        return true;
    };
    bindField(ENomTercero, campo("RECA_NOMTERC"));
    new LookupComboBinder(CBCaja, campo("CAJA_ID"));
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    bindField(EConcepto, campo("RECA_CONC"));
    bindField(EProvisional, campo("RECA_PROVISIONAL"));
    bindField(EDescuento, campo("RECA_DTOF"));
    bindField(ERetefuente, campo("RECA_RTFTEMONTO"));
    bindField(EReteIVA, campo("RECA_RTIVAMONTO"));
    bindField(EReteICA, campo("RECA_RTICAMONTO"));
    bindField(ETotal, campo("RECA_MONTO"));
    bindField(EObservaciones, campo("RECA_OBS"));
    bindField(CBSucursal, campo("RECA_SUCURSAL"));
    new LookupComboBinder(CBCobrador, campo("COBR_COD"));
    QList<QPair<QString, QString>> cobradores;
    for (const auto &[codigo, nombre] : pares(*CCobradores, "COBR_COD", "COBR_NOM"))
        cobradores.append({codigo, codigo + q(" ") + nombre});
    CBCobrador->setItems(cobradores);

    connect(SBTerceros, &QPushButton::clicked, this, [this] { FormKeyDownF6(); });
    SBTerceros->setFocusPolicy(Qt::NoFocus);
    connect(SBVerPago, &QPushButton::clicked, this, [this] { SBVerPagoClick(); });
    SBVerPago->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : std::initializer_list<QWidget *>{
             CBPrefijo, ENumero, EFecha, ETercero, ENomTercero, CBCaja, EConcepto, EDescuento,
             ERetefuente, EReteIVA, EReteICA, ETotal, CBSucursal, CBCobrador})
        w->installEventFilter(this);
    // Entering the payment grid from another control starts at the form of payment; focus
    // coming back from one of its own cell editors stays where the user is.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        if (ahora != GPago->view() || (antes && GPago->isAncestorOf(antes)))
            return;
        const QModelIndex actual = GPago->view()->currentIndex();
        if (actual.isValid() && actual.column() != 0)
            GPago->view()->setCurrentIndex(actual.sibling(actual.row(), 0));
    });

    teclas()
        .al(Qt::Key_F2,
            [this] {
                if (panel_activo())
                    SBContinuarClick();
                else
                    SBGrabarClick();
            })
        .al(Qt::Key_F5,
            [this] {
                if (panel_activo())
                    FormKeyDownF5();
            })
        .al(Qt::Key_F6, [this] { FormKeyDownF6(); })
        .al(Qt::Key_Escape, [this] {
            if (panel_activo())
                SBCancelarDocsClick();
            else
                SBCancelarClick();
        });
    resize(900, 640);
}

bool Tfrecicaja::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == ETercero && evento->type() == QEvent::MouseButtonDblClick) {
        FormKeyDownF6();
        return true;
    }
    // Enter in the header, totals and panel moves on, once the control has taken its value.
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            QPointer<QWidget> control = qobject_cast<QWidget *>(objeto);
            QTimer::singleShot(0, this, [this, control] {
                if (control && control->hasFocus())
                    focusNextChild();
            });
        }
    }
    return VentanaDatos::eventFilter(objeto, evento);
}

bool Tfrecicaja::panel_activo() const {
    return PCliente && PCliente->isVisible();
}

void Tfrecicaja::nuevo_recibo() {
    m_reglas->nuevo_recibo();
    fdm->tipo_doc_sel.clear();
    fdm->nomtipo_doc_sel.clear();
    fdm->prefijo_doc_sel.clear();
    fdm->numero_doc_sel.clear();
    fdm->consolidado_sel = 0;
    fdmter->tercero_sel.clear();
    fdmcja->provisional_sel.clear();
}

void Tfrecicaja::habilitar_prefijo() {
    CBPrefijo->setEnabled(m_documento->numeracion().prefijo_habilitado());
    ENumero->setEnabled(m_documento->numeracion().numero_habilitado());
}

void Tfrecicaja::montos_editables(bool editables) {
    for (QLineEdit *e : {EDescuento, ERetefuente, EReteIVA, EReteICA, ETotal})
        e->setReadOnly(!editables);
}

void Tfrecicaja::mostrar_panel(bool visible) {
    PCliente->setVisible(visible);
    GBFormas->setVisible(!visible);
    if (visible)
        GDetalle->view()->setFocus();
}

void Tfrecicaja::tercero_cambiado() {
    if (m_tercero)
        return;
    QScopedValueRollback guardia(m_tercero, true);
    const QString nit = CRecicaja->field(q("TERC_NIT")).asString();
    switch (m_reglas->tercero_cambiado()) {
    case ReglasRecibo::Tercero::Vacio:
        return;
    case ReglasRecibo::Tercero::NoExiste:
        ETercero->setFocus();
        return;
    case ReglasRecibo::Tercero::Libre:
        SBVerPago->setEnabled(false);
        montos_editables(true);
        return;
    case ReglasRecibo::Tercero::Cliente:
        break;
    }
    CSucursales->close();
    CSucursales->setParam(q("nit"), nit);
    CSucursales->open();
    CSucursales->fetchAll();
    QList<QPair<QString, QString>> sucursales;
    for (const auto &[codigo, nombre] : pares(*CSucursales, "CLCU_COD", "CLSU_NOMBRE"))
        sucursales.append({codigo.rightJustified(2, QLatin1Char('0')), nombre});
    if (auto *binder = CBSucursal->findChild<ComboBoxBinder *>())
        binder->setItems(sucursales);
    CBSucursal->setVisible(sucursales.size() >= 2);
    SBVerPago->setEnabled(true);
    montos_editables(false);
    mostrar_panel(true);
}

void Tfrecicaja::cobrador_cambiado() {
    const db::Field &cobrador = CRecicaja->field(q("COBR_COD"));
    if (cobrador.isNull() || CCobradores->locate(q("COBR_COD"), cobrador.asInteger()))
        return;
    fdm->dialogs().information(
        q("El Cobrador %1 está inactivo o no existe.").arg(cobrador.asString()));
    CRecicaja->field(q("COBR_COD")).clear();
}

void Tfrecicaja::SBContinuarClick() {
    confirmar_edicion();
    if (!publicar(*CDetalle))
        return;
    bool seguir = false;
    intentar([&] { seguir = m_reglas->continuar(); }, CRecicaja);
    if (!seguir) {
        if (!m_reglas->hay_detalle()) {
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
    habilitar_prefijo();
    montos_editables(true);
    SBVerPago->setEnabled(true);
}

void Tfrecicaja::SBCancelarDocsClick() {
    if (m_reglas->hay_detalle()) {
        if (!fdm->dialogs().confirm(q("Esta seguro de borrar las documentos a pagar digitados?")))
            return;
        intentar(
            [this] {
                CDetalle->cancel();
                while (!CDetalle->isEmpty()) {
                    CDetalle->first();
                    CDetalle->remove();
                }
            },
            CDetalle);
    }
    mostrar_panel(false);
    ETercero->setFocus();
    CBSucursal->setEnabled(true);
    reiniciar();
}

void Tfrecicaja::SBCancelarClick() {
    if (m_reglas->hay_detalle()) {
        // Answering No keeps the receipt and its documents on screen.
        if (!fdm->dialogs().confirm(q("Esta seguro de borrar las documentos a pagar digitados?")))
            return;
        cancelar();
        return;
    }
    if (!m_reglas->hay_pagos()) {
        cancelar();
        return;
    }
    if (fdm->dialogs().confirm(q("Si cancela ahora perderá los datos no grabados, continuar?"))) {
        cancelar();
        return;
    }
    reiniciar();
}

void Tfrecicaja::SBVerPagoClick() {
    if (fdmter->valide_solocliente(CRecicaja->field(q("TERC_NIT")).asString()) !=
        QLatin1String("S"))
        return;
    mostrar_panel(true);
}

void Tfrecicaja::FormKeyDownF5() {
    confirmar_edicion();
    intentar([this] { m_reglas->calcule_abono(); }, CDetalle);
}

void Tfrecicaja::FormKeyDownF6() {
    fdm->solo_consulta = false;
    const std::optional<QString> nit = elegir_tercero();
    fdmter->tercero_sel.clear();
    if (nit)
        intentar([&] { CRecicaja->field(q("TERC_NIT")).setValue(*nit); }, CRecicaja);
}

void Tfrecicaja::SBGrabarClick() {
    if (panel_activo())
        return;
    confirmar_edicion();
    if (!publicar(*CPago))
        return;
    bool guardado = false;
    intentar(
        [&] {
            if (m_reglas->verifique_grabacion())
                guardado = m_documento->grabar();
        },
        CRecicaja);
    if (!guardado)
        return;
    intentar([this] { m_documento->siguiente(); }, CRecicaja);
    habilitar_prefijo();
    montos_editables(true);
    SBVerPago->setEnabled(true);
    CBSucursal->setEnabled(true);
    ETercero->setFocus();
}

void Tfrecicaja::FormActivate() {
    m_documento->ventana_activada();
    // Each slot is used once.
    const QString tercero = fdmter->tercero_sel;
    fdmter->tercero_sel.clear();
    if (!tercero.isEmpty())
        intentar([&] { CRecicaja->field(q("TERC_NIT")).setValue(tercero); }, CRecicaja);
    if (!fdm->nomtipo_doc_sel.isEmpty()) {
        const int tipo = fdm->tipo_doc_sel.toInt();
        const QString prefijo = fdm->prefijo_doc_sel, numero = fdm->numero_doc_sel;
        fdm->tipo_doc_sel.clear();
        fdm->nomtipo_doc_sel.clear();
        fdm->prefijo_doc_sel.clear();
        fdm->numero_doc_sel.clear();
        intentar([&] { m_reglas->agregue_documento(tipo, prefijo, numero); }, CDetalle);
        CBSucursal->setEnabled(false);
    }
    if (fdm->consolidado_sel != 0) {
        const int lote = fdm->consolidado_sel;
        fdm->consolidado_sel = 0;
        intentar([&] { m_reglas->agregue_lote(lote); }, CDetalle);
        CBSucursal->setEnabled(false);
    }
}
