// The controls of the disbursement window: header and totals, the three boxes over it (paid
// documents, cash payment, bank payment) and the accounting lines.
#include "catalogo.h"
#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "documentocaja.h"
#include "egresos.h"
#include "entradas.h"
#include "escritorio.h"
#include "numbering/protocolonumeracion.h"
#include "reglasegreso.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/datasetmodel.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;
using namespace controles_caja;

// Builds the window from top to bottom: the header grid, the totals row, the payment buttons, the
// three boxes, the accounting lines, the names row and the footer. The three boxes have to be
// created before the loop that adds them, before agregar_caja registers them and before
// avanzar_con_enter, which uses the bank box's fields. The accounting grid must exist before the
// boxes are registered, since each box names GConta and NConta as the room it takes.
void Tfegresos::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de egresos"));
    crear_tercero(arriba, 1, "Beneficiario:", "EGRE_NOMTERC");
    crear_concepto(arriba, 2, "EGRE_CONC", 4);
    SBVerPago = new QPushButton(q("Ver pago"), this);
    SBVerPago->setFocusPolicy(Qt::NoFocus);
    arriba->addWidget(SBVerPago, 2, 6);
    crear_tipo(arriba, 3);
    columna->addLayout(arriba);

    QGridLayout *totales = crear_montos(columna,
                                        {{"Descuento:", "EGRE_DTOF"},
                                         {"Refetfuente:", "EGRE_RTFTEMONTO"},
                                         {"ReteIVA:", "EGRE_RTIVAMONTO"},
                                         {"ReteICA:", "EGRE_RTICAMONTO"},
                                         {"Total a pagar:", "EGRE_MONTO"}},
                                        "EGRE_OBS");
    // The two payment sums join row 1 of the totals grid, after the amounts placed by
    // crear_montos. They are read-only and skip the focus because mostrar_sumas fills them.
    ESumCaja = edicion(this, "ESumCaja");
    ESumBanco = edicion(this, "ESumBanco");
    // Each pass uses two columns: "De caja:" goes to column 6 and its field to 7, "Del Banco:"
    // goes to 8 and its field to 9.
    int c = 6;
    for (const auto &[texto, suma] : {std::pair{"De caja:", ESumCaja}, {"Del Banco:", ESumBanco}}) {
        suma->setReadOnly(true);
        suma->setFocusPolicy(Qt::NoFocus);
        totales->addWidget(etiqueta(this, texto, suma), 1, c++);
        totales->addWidget(suma, 1, c++);
    }
    auto *pagos = new QHBoxLayout;
    SBPagoCaja = boton(pagos, q("F4: Pago caja"), 0, [this] { SBPagoCajaClick(); });
    SBPagoBanco = boton(pagos, q("F5: Pago banco"), 0, [this] { SBPagoBancoClick(); });
    pagos->addStretch(1);
    columna->addLayout(pagos);

    crear_documentos();
    crear_caja();
    crear_banco();
    // Stretch 2 for each box against 1 for the accounting grid, so an open box gets about two
    // thirds of the height.
    for (QGroupBox *caja : {PDocumentos, PCaja, PBanco})
        columna->addWidget(caja, 2);
    crear_contabilidad();
    columna->addWidget(GConta, 1);
    columna->addWidget(NConta);
    // An open box takes the room of the accounting lines, so that neither is squeezed to a
    // strip; the boxes are tried in the order paid documents, bank, cash.
    agregar_caja({PDocumentos,
                  [this] { SBContinuarDocsClick(); },
                  [this] { SBCancelarDocsClick(); },
                  {GConta, NConta},
                  SBContinuarDocs});
    agregar_caja({PBanco,
                  [this] { SBContinuarBancoClick(); },
                  [this] { SBCancelarBancoClick(); },
                  {GConta, NConta},
                  SBContinuarBanco});
    agregar_caja({PCaja,
                  [this] { SBContinuarCajaClick(); },
                  [this] { SBCancelarCajaClick(); },
                  {GConta, NConta},
                  SBContinuarCaja});
    // The row under the accounting lines shows the names of the current line's account and party;
    // mostrar_nombres_linea fills it.
    auto *nombres = new QHBoxLayout;
    SBPlantillas = boton(nombres, q("Plantillas"), 0, [this] { SBPlantillasClick(); });
    ENomCuenta = edicion(this, "ENomCuenta");
    ENomTerceroLinea = edicion(this, "ENomTerceroLinea");
    for (const auto &[texto, nombre] :
         {std::pair{"Cuenta:", ENomCuenta}, {"Tercero:", ENomTerceroLinea}}) {
        nombre->setReadOnly(true);
        nombre->setFocusPolicy(Qt::NoFocus);
        nombres->addWidget(etiqueta(this, texto, nombre));
        nombres->addWidget(nombre, 1);
    }
    columna->addLayout(nombres);
    crear_pie(columna);

    // Only a disbursement whose EGRE_TIPO is "1" ("CUENTA POR PAGAR" in crear_tipo) has paid
    // documents to show, so for types "2" and "3" the button does nothing.
    connect(SBVerPago, &QPushButton::clicked, this, [this] {
        if (CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("1"))
            mostrar(PDocumentos);
    });
    // Enter walks the bank box in reading order: account, kind, series, number, date, amount,
    // concept, beneficiary.
    avanzar_con_enter({CBCuenta, CBClaseBanco, CBPrefijoBanco, ENumeroBanco, EFechaBanco,
                       EMontoBanco, EConceptoBanco, EBeneficiario});
    // F4 means "Anticipo" inside the documents box and "Pago caja" when no box is open; with the
    // cash or bank box open it does nothing. F5 and F7 act only with no box open, and F8 only
    // inside the documents box.
    teclas()
        .al(Qt::Key_F4,
            [this] {
                if (caja_abierta() == PDocumentos)
                    SBAnticipoClick();
                else if (!caja_abierta())
                    SBPagoCajaClick();
            })
        .al(Qt::Key_F5,
            [this] {
                if (!caja_abierta())
                    SBPagoBancoClick();
            })
        .al(Qt::Key_F7,
            [this] {
                if (!caja_abierta())
                    SBClasesClick();
            })
        .al(Qt::Key_F8, [this] {
            if (caja_abierta() == PDocumentos)
                SBCxpClick();
        });
    resize(960, 700);
}

// Fills one row of the header grid, columns 0 to 6: type, destination register with its label,
// class, and the classes button. CCajas and CClases must already hold their rows, because their
// items are copied once here.
void Tfegresos::crear_tipo(QGridLayout *rejilla, int fila) {
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(q("CBTipo"));
    CBCajaDestino = new LookupCombo(this);
    CBCajaDestino->setObjectName(q("CBCajaDestino"));
    CBClase = new LookupCombo(this);
    CBClase->setObjectName(q("CBClase"));
    SBClases = new QPushButton(q("F7: Clases"), this);
    SBClases->setToolTip(q("Clases de egreso"));
    SBClases->setFocusPolicy(Qt::NoFocus);
    rejilla->addWidget(etiqueta(this, "Tipo egreso:", CBTipo), fila, 0);
    rejilla->addWidget(CBTipo, fila, 1);
    QLabel *lCaja = etiqueta(this, "Caja:", CBCajaDestino);
    lCaja->setObjectName(q("LCajaDestino"));
    rejilla->addWidget(lCaja, fila, 2);
    rejilla->addWidget(CBCajaDestino, fila, 3);
    rejilla->addWidget(etiqueta(this, "Clase:", CBClase), fila, 4);
    rejilla->addWidget(CBClase, fila, 5);
    rejilla->addWidget(SBClases, fila, 6);

    auto campo = [this](const char *nombre) -> db::Field & { return CEgresos->field(q(nombre)); };
    // The field stores the codes "1" to "3" and the combo shows the texts beside them.
    bindField(CBTipo, campo("EGRE_TIPO"))
        ->setItems({{q("1"), q("CUENTA POR PAGAR")},
                    {q("2"), q("TRASLADO A CAJA")},
                    {q("3"), q("OTROS EGRESOS")}});
    new LookupComboBinder(CBCajaDestino, campo("CAJA_ID"));
    CBCajaDestino->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    new LookupComboBinder(CBClase, campo("CLEG_ID"));
    CBClase->setItems(pares(*CClases, "CLEG_ID", "CLEG_NOMBRE"));
    // Checked only while the controls are built: the button is connected only if the picker is
    // installed by then.
    if (egresos::elegir_clase)
        connect(SBClases, &QPushButton::clicked, this, [this] { SBClasesClick(); });
    else
        en_espera(SBClases);
    avanzar_con_enter({CBTipo, CBCajaDestino, CBClase});
}

// The paid-documents grid is built from m_reglas->pagados, so the rules object must exist before
// this runs. The navigator reports errors through the grid's handler.
void Tfegresos::crear_documentos() {
    PDocumentos = new QGroupBox(q("Pago cuenta por pagar "), this);
    PDocumentos->setObjectName(q("PDocumentos"));
    auto *panel = new QVBoxLayout(PDocumentos);
    GDetalle = crear_grilla_pagados(PDocumentos, m_reglas->pagados, *CEgresodetalle);
    panel->addWidget(GDetalle, 1);
    NDetalle = vista(new DataNavigator(*CEgresodetalle, PDocumentos));
    NDetalle->onError = GDetalle->onError;
    panel->addWidget(NDetalle);
    auto *botones = new QHBoxLayout;
    SBContinuarDocs = boton(botones, q("F2: Continuar"), 0, [this] { SBContinuarDocsClick(); });
    SBCancelarDocs = boton(botones, q("ESC:Cancelar"), 0, [this] { SBCancelarDocsClick(); });
    SBCxp = boton(botones, q("F8:C. x pagar"), 0, [this] { SBCxpClick(); });
    // Enabled once the payables consultation exists in the program.
    auto disponible = [this] {
        Entradas *entradas = escritorio().entradas;
        if (entradas && entradas->disponible(q("cxpagar_proveedor")) && !consultando()) {
            SBCxp->setEnabled(true);
            SBCxp->setToolTip(QString());
        } else {
            en_espera(SBCxp);
        }
    };
    disponible();
    // With SBCxp as the connection's context, the connection ends when the button is destroyed.
    if (Entradas *entradas = escritorio().entradas)
        connect(entradas, &Entradas::registrada, SBCxp, disponible);
    SBAnticipo = boton(botones, q("F4: Anticipo"), 0, [this] { SBAnticipoClick(); });
    panel->addLayout(botones);
}

// The cash payment grid lists one row per register and payment form. The register and form columns
// show names from CCajas and CFormas, and the amount column shows its sum.
void Tfegresos::crear_caja() {
    PCaja = new QGroupBox(q("Pago de caja "), this);
    PCaja->setObjectName(q("PCaja"));
    auto *panel = new QVBoxLayout(PCaja);
    std::vector<DataSetModel::Column> columnas{
        {q("CAJA_ID"), q("Caja"), 120},          {q("FOPA_ID"), q("Forma pago"), 120},
        {q("EGCA_BANCO"), q("Cod Bco"), 50},     {q("EGCA_CUENTA"), q("Nro. Cuenta"), 100},
        {q("EGCA_NUMERO"), q("Nro. Doc."), 90},  {q("EGCA_FECHA"), q("Fecha Doc."), 80},
        {q("EGCA_MONTO"), q("Monto Doc."), 100},
    };
    // The indices follow the list above: 0 is CAJA_ID, 1 is FOPA_ID and 6 is EGCA_MONTO.
    columnas[0].names = nombres(*CCajas, "CAJA_ID", "CAJA_NOMBRE");
    columnas[1].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    columnas[6].sum = true;
    GCaja = grilla(PCaja, *CEgrecaja, "GCaja", std::move(columnas));
    connect(GCaja->view(), &QTableView::doubleClicked, this, [this] { GCajaDblClick(); });
    panel->addWidget(GCaja, 1);
    NCaja = vista(new DataNavigator(*CEgrecaja, PCaja));
    NCaja->onError = GCaja->onError;
    panel->addWidget(NCaja);
    auto *botones = new QHBoxLayout;
    SBContinuarCaja = boton(botones, q("F2: Continuar"), 0, [this] { SBContinuarCajaClick(); });
    SBCancelarCaja = boton(botones, q("ESC:Cancelar"), 0, [this] { SBCancelarCajaClick(); });
    botones->addStretch(1);
    panel->addLayout(botones);
}

// The bank payment box edits the current row of CEgrebanco through binders. The account, kind and
// series combos are refreshed in a chain: the account's onChange refreshes the kinds, and picking
// a kind refreshes the series.
void Tfegresos::crear_banco() {
    PBanco = new QGroupBox(q("Pago del Banco "), this);
    PBanco->setObjectName(q("PBanco"));
    auto *panel = new QGridLayout(PBanco);
    CBCuenta = new LookupCombo(PBanco);
    CBCuenta->setObjectName(q("CBCuenta"));
    CBClaseBanco = new QComboBox(PBanco);
    CBClaseBanco->setObjectName(q("CBClaseBanco"));
    CBPrefijoBanco = new QComboBox(PBanco);
    CBPrefijoBanco->setObjectName(q("CBPrefijoBanco"));
    ENumeroBanco = edicion(PBanco, "ENumeroBanco");
    // The document number holds at most 6 characters.
    ENumeroBanco->setMaxLength(6);
    EFechaBanco = new DateEdit(PBanco);
    EFechaBanco->setObjectName(q("EFechaBanco"));
    EMontoBanco = edicion(PBanco, "EMontoBanco");
    EConceptoBanco = edicion(PBanco, "EConceptoBanco");
    EBeneficiario = edicion(PBanco, "EBeneficiario");
    CHGmf = new QCheckBox(q("Causar GMF"), PBanco);
    CHGmf->setObjectName(q("CHGmf"));
    panel->addWidget(etiqueta(PBanco, "Cuenta:", CBCuenta), 0, 0);
    panel->addWidget(CBCuenta, 0, 1);
    panel->addWidget(etiqueta(PBanco, "Tipo doc.:", CBClaseBanco), 0, 2);
    panel->addWidget(CBClaseBanco, 0, 3);
    panel->addWidget(CBPrefijoBanco, 0, 4);
    panel->addWidget(etiqueta(PBanco, "Número:", ENumeroBanco), 1, 0);
    panel->addWidget(ENumeroBanco, 1, 1);
    panel->addWidget(etiqueta(PBanco, "Fecha :", EFechaBanco), 1, 2);
    panel->addWidget(EFechaBanco, 1, 3);
    panel->addWidget(etiqueta(PBanco, "Monto:", EMontoBanco), 2, 0);
    panel->addWidget(EMontoBanco, 2, 1);
    panel->addWidget(CHGmf, 2, 3);
    panel->addWidget(etiqueta(PBanco, "Concepto:", EConceptoBanco), 3, 0);
    panel->addWidget(EConceptoBanco, 3, 1, 1, 4);
    panel->addWidget(etiqueta(PBanco, "Beneficiario:", EBeneficiario), 4, 0);
    panel->addWidget(EBeneficiario, 4, 1, 1, 4);
    auto *botones = new QHBoxLayout;
    SBContinuarBanco = boton(botones, q("F2: Continuar"), 0, [this] { SBContinuarBancoClick(); });
    SBCancelarBanco = boton(botones, q("ESC:Cancelar"), 0, [this] { SBCancelarBancoClick(); });
    SBQuitarBanco = boton(botones, q("Quitar pago del banco"), 0, [this] { SBQuitarBancoClick(); });
    botones->addStretch(1);
    panel->addLayout(botones, 5, 0, 1, 5);

    auto campo = [this](const char *nombre) -> db::Field & { return CEgrebanco->field(q(nombre)); };
    new LookupComboBinder(CBCuenta, campo("CUBA_COD"));
    CBCuenta->setItems(pares(*CCuentas, "CUBA_COD", "CUBA_NUMERO"));
    bindField(CBPrefijoBanco, campo("PRBA_PREF"));
    bindField(ENumeroBanco, campo("EGBC_NUMERO"));
    bindField(EFechaBanco, campo("EGBC_FECHA"));
    bindField(EMontoBanco, campo("EGBC_MONTO"));
    bindField(EConceptoBanco, campo("EGBC_CONCEPTO"));
    bindField(EBeneficiario, campo("EGBC_BENEF"));
    // The check writes "S" or "N" only while the bank row is being edited or inserted. When
    // mostrar_clases_banco or mostrar_banco_guardado set the check from a stored row outside
    // editing, no field changes.
    connect(CHGmf, &QCheckBox::toggled, this, [this](bool marcado) {
        if (CEgrebanco->state() == ClientDataSet::State::Edit ||
            CEgrebanco->state() == ClientDataSet::State::Insert)
            CEgrebanco->field(q("EGBC_GMF")).setValue(marcado ? q("S") : q("N"));
    });
    // The combo's items are added in the order of m_reglas->clases_banco, so the index finds the
    // kind's code; an index out of range is ignored. The rule runs under intentar with CEgrebanco,
    // then the series combo shows what the rule left.
    connect(CBClaseBanco, &QComboBox::activated, this, [this](int indice) {
        if (indice < 0 || indice >= m_reglas->clases_banco.size())
            return;
        const int tipo = m_reglas->clases_banco.at(indice).first;
        intentar([&] { m_reglas->clase_banco_elegida(tipo); }, CEgrebanco);
        mostrar_series_banco();
    });
    // The rules fill the kinds and series; the box shows them.
    auto cuenta = campo("CUBA_COD").onChange;
    // Whatever handler the field already had is captured by value and still runs first, so the
    // kinds are shown only after it has run.
    campo("CUBA_COD").onChange = [this, cuenta](db::Field &f) {
        cuenta(f);
        mostrar_clases_banco();
    };
    auto prefijo = campo("PRBA_PREF").onChange;
    // After a series change, the number is editable only when the rules do not number it
    // automatically.
    campo("PRBA_PREF").onChange = [this, prefijo](db::Field &f) {
        prefijo(f);
        ENumeroBanco->setReadOnly(m_reglas->numero_banco_automatico());
    };
}

// Rebuilds the kinds combo from m_reglas->clases_banco and selects the item whose code equals the
// row's EGBC_TIPOBCO; with no match, the combo keeps the selection it got when its items were
// added. The GMF check and the series follow the same row.
void Tfegresos::mostrar_clases_banco() {
    CBClaseBanco->clear();
    for (const auto &[codigo, nombre] : m_reglas->clases_banco)
        CBClaseBanco->addItem(nombre);
    const int tipo = CEgrebanco->field(q("EGBC_TIPOBCO")).asInteger();
    for (int i = 0; i < m_reglas->clases_banco.size(); ++i)
        if (m_reglas->clases_banco.at(i).first == tipo)
            CBClaseBanco->setCurrentIndex(i);
    CHGmf->setChecked(CEgrebanco->field(q("EGBC_GMF")).asString() == QLatin1String("S"));
    mostrar_series_banco();
}

// Used when consulting: the kinds combo gets a single item instead of the rules' list. A stored
// kind of 72 is shown as "CHEQUE" and any other code as "RETIRO". With no bank row, the combo is
// only cleared and the rest keeps its previous state.
void Tfegresos::mostrar_banco_guardado() {
    CBClaseBanco->clear();
    if (CEgrebanco->isEmpty())
        return;
    CBClaseBanco->addItem(CEgrebanco->field(q("EGBC_TIPOBCO")).asInteger() == 72 ? q("CHEQUE")
                                                                                 : q("RETIRO"));
    const QString prefijo = CEgrebanco->field(q("PRBA_PREF")).asString();
    // The series combo is offered only the stored prefix, as both value and text, so the bound
    // field can display it.
    if (auto *binder = CBPrefijoBanco->findChild<ComboBoxBinder *>())
        binder->setItems({{prefijo, prefijo}});
    CHGmf->setChecked(CEgrebanco->field(q("EGBC_GMF")).asString() == QLatin1String("S"));
    CBClaseBanco->setEnabled(false);
    CHGmf->setEnabled(false);
}

// Each series prefix becomes both the value and the text of an item. The list goes through the
// ComboBoxBinder created by bindField, so the bound PRBA_PREF stays in step; without that binder
// the items stay as they were.
void Tfegresos::mostrar_series_banco() {
    QList<QPair<QString, QString>> series;
    for (const ReglasEgreso::SerieBanco &s : m_reglas->series_banco)
        series.append({s.prefijo, s.prefijo});
    if (auto *binder = CBPrefijoBanco->findChild<ComboBoxBinder *>())
        binder->setItems(series);
    ENumeroBanco->setReadOnly(m_reglas->numero_banco_automatico());
}

// The accounting lines grid has ten columns. Index 7 (Porc.) is shown with the "##.##" format, and
// 8 and 9 (Débitos, Créditos) show their sums.
void Tfegresos::crear_contabilidad() {
    std::vector<DataSetModel::Column> columnas{
        {q("CUEN_COD"), q("Cuenta"), 90},      {q("EGCO_NIT"), q("Tercero"), 90},
        {q("EGCO_PROY"), q("Proy"), 45},       {q("EGCO_CENTRO"), q("Centro"), 45},
        {q("EGCO_CONC"), q("Concepto"), 160},  {q("EGCO_CATEG"), q("Categoría"), 60},
        {q("EGCO_BASEM"), q("Base"), 80},      {q("EGCO_PORC"), q("Porc."), 50},
        {q("EGCO_DEBITOS"), q("Débitos"), 90}, {q("EGCO_CREDITOS"), q("Créditos"), 90},
    };
    columnas[7].displayFormat = q("##.##");
    columnas[8].sum = columnas[9].sum = true;
    GConta = grilla(this, *CEgreconta, "GConta", std::move(columnas));
    NConta = vista(new DataNavigator(*CEgreconta, this));
    NConta->onError = GConta->onError;
    connect(GConta->view(), &QTableView::doubleClicked, this, [this] { GContaDblClick(); });
    enlazar_selectores();
    // Moving to another line refreshes the account and party names below the grid.
    connect(CEgreconta, &ClientDataSet::currentChanged, this, [this] { mostrar_nombres_linea(); });
    // An account or party typed or picked is named at once.
    connect(CEgreconta, &ClientDataSet::rowChanged, this, [this] { mostrar_nombres_linea(); });
}

// Runs under intentar, so a failed read is reported instead of propagating. The prefix controls
// are redrawn only when releer_prefijos reports a change, while the classes are always reread.
void Tfegresos::releer_listas() {
    intentar([this] {
        if (m_documento->releer_prefijos()) {
            mostrar_prefijos();
            habilitar_prefijo();
        }
        // Closing, opening and fetching everything loads classes added since the last read before
        // the combo copies them.
        CClases->close();
        CClases->open();
        CClases->fetchAll();
        CBClase->setItems(pares(*CClases, "CLEG_ID", "CLEG_NOMBRE"));
    });
}

// The dataset signals are connected in crear_contabilidad, before the names row exists, so a call
// in that gap returns early. The guard raises fdm->sin_mensaje for the two lookups and restores
// its previous value when the method leaves, even through an exception.
void Tfegresos::mostrar_nombres_linea() {
    if (!ENomCuenta)
        return;
    QScopedValueRollback guardia(fdm->sin_mensaje, true);
    ENomCuenta->setText(m_reglas->nombre_cuenta());
    ENomTerceroLinea->setText(m_reglas->nombre_tercero_linea());
}
