/*
 * Implements the window shared by cash documents. It opens the header and line datasets through a
 * DocumentoCajaEnCurso, builds the common controls (numbering, party, concept, amounts, footer,
 * grids), and sends F2, Esc, F6 and F11 either to the document or to an open box. In capture mode,
 * abrir recovers a pending document, ties advances into the document's save and loads prefixes. In
 * consultation mode it loads the saved document whose id was left in a slot and makes everything
 * read-only except widgets registered as alive. Picks from other windows arrive through fdm's and
 * fdmter's slots, which are read in FormActivate and cleared once taken. A derived window calls
 * abrir, builds its controls, then terminar_apertura.
 */
#include "ventanadocumento.h"

#include "accounting/contabilizacion.h"
#include "anticipos.h"
#include "catalogo.h"
#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "documentocaja.h"
#include "documentospagados.h"
#include "entradas.h"
#include "escritorio.h"
#include "numbering/protocolonumeracion.h"
#include "parties/dmter.h"
#include "parties/fterceros.h"
#include "receivables/dmcar.h"
#include "receivables/reglascartera.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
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

#include <algorithm>
#include <iterator>

using db::ClientDataSet;
using namespace controles_caja;

// In a consultation the window takes the name and title of the definition's consultation mode.
// m_consulta stays null in capture, and every later check uses that null to tell the modes apart.
VentanaDocumentoCaja::VentanaDocumentoCaja(const char *nombre, const QString &titulo,
                                           const DefinicionDocumentoCaja &definicion,
                                           QWidget *parent, Modo modo)
    : VentanaDatos(modo == Modo::Consulta ? definicion.modo_consulta->nombre : nombre,
                   modo == Modo::Consulta ? q(definicion.modo_consulta->titulo) : titulo, parent),
      m_def(definicion), m_consulta(modo == Modo::Consulta ? definicion.modo_consulta : nullptr) {}

// Disconnecting first keeps the focusChanged handler from reaching boxes that are being destroyed.
VentanaDocumentoCaja::~VentanaDocumentoCaja() {
    // Closing moves the focus while the dialog goes: the boxes are gone by then.
    disconnect(m_dejar_caja);
}

// Fields always come from the header; this works only after abrir has set m_encabezado.
db::Field &VentanaDocumentoCaja::campo(const char *nombre) const {
    return m_encabezado->field(q(nombre));
}

// Filtering needs the flag, a nonzero user branch and capture mode. Example: "select * from cajas
// where 1 = 1" with orden "caja_id", filtered, becomes "... where 1 = 1 and sucu_id = :sucursal
// order by caja_id"; the "where 1 = 1" lets the clause start with and.
ClientDataSet *VentanaDocumentoCaja::lista(const char *nombre, const char *sql, const char *orden,
                                           bool por_sucursal) {
    const bool filtrada = por_sucursal && fdm->sucursal != 0 && !consultando();
    ClientDataSet *ds =
        dataset(nombre, q(sql) + (filtrada ? q(" and sucu_id = :sucursal") : QString()) +
                            q(" order by ") + q(orden));
    // Remembered so that abrir_listas sets the parameter before each open.
    if (filtrada)
        m_por_sucursal.insert(ds);
    return ds;
}

// Each list is read to its end right after opening; only lists made filtered by lista get the
// branch parameter.
void VentanaDocumentoCaja::abrir_listas(std::initializer_list<ClientDataSet *> listas) {
    for (ClientDataSet *ds : listas) {
        if (m_por_sucursal.contains(ds))
            ds->setParam(q("sucursal"), fdm->sucursal);
        ds->open();
        ds->fetchAll();
    }
}

// The datasets and the document are set before anything else, since preparar and the callbacks use
// them.
bool VentanaDocumentoCaja::abrir(Apertura apertura) {
    m_encabezado = apertura.encabezado;
    m_lineas = apertura.lineas;
    m_documento = new DocumentoCajaEnCurso(m_def, *m_encabezado, apertura.lineas, this);
    preparar();
    // A consultation skips recovery and prefixes entirely.
    if (m_consulta) {
        m_abierta = abrir_consulta(apertura);
        if (!m_abierta)
            QTimer::singleShot(0, this, [this] { terminar(); });
        return m_abierta;
    }
    m_abierta = intentar([&] {
        apertura.preparar();
        // For every new document, the caller's defaults run first, then the selection slots and
        // pending advances are forgotten.
        m_documento->al_nuevo = [this, al_nuevo = apertura.al_nuevo] {
            al_nuevo();
            olvidar_ranuras();
            if (m_pagados)
                m_pagados->olvide_anticipos();
        };
        // The advances "F4: Anticipo" typed are stored by the document's own save, or never.
        if (m_pagados) {
            // Advances are written inside the document's own transaction, so they are stored only
            // together with it.
            m_documento->antes_de_escribir = [this](db::Transaction &tr) {
                m_pagados->grabe_anticipos(tr);
            };
            m_documento->sin_grabar = [this] { m_pagados->anticipos_sin_grabar(); };
        }
        m_documento->verificar_encabezado = apertura.verificar_encabezado;
        // conservar_al_no chooses the recovery question: a yes/no confirmation or an abort/retry
        // one.
        m_recuperado = m_documento->abrir(
            [&] {
                return apertura.conservar_al_no
                           ? fdm->dialogs().confirm(apertura.pregunta_recuperar)
                           : fdm->dialogs().abortRetry(apertura.pregunta_recuperar);
            },
            apertura.conservar_al_no);
        apertura.enlazar();
        m_documento->cargar_prefijos();
    });
    // Even after a successful opening, the window closes when the numbering offers no prefix.
    m_abierta = m_abierta && !m_documento->numeracion().CPrefijos->isEmpty();
    // Closed once the caller has shown it: a window cannot end inside its constructor.
    if (!m_abierta)
        QTimer::singleShot(0, this, [this] { terminar(); });
    return m_abierta;
}

bool VentanaDocumentoCaja::abrir_consulta(Apertura &apertura) {
    // The id is taken once, whatever follows.
    QString &ranura = m_consulta->ranura();
    const int id = ranura.toInt();
    ranura.clear();
    // Refused access returns false without touching the datasets.
    if (!fdm->valide_acceso(m_consulta->acceso)) {
        rechazar_acceso(Rechazo::MensajeMinuscula);
        return false;
    }
    bool hallado = false;
    if (!intentar([&] {
            apertura.preparar();
            // An id of 0, which is what toInt gives for an empty or non-numeric slot, is not
            // looked up and counts as not found.
            hallado = id != 0 && m_documento->consultar(id);
            if (hallado)
                apertura.enlazar();
        }))
        return false;
    // A failure inside intentar has already been reported and returned false; only a clean miss
    // shows no_encontrado.
    if (!hallado)
        fdm->dialogs().information(q(m_consulta->no_encontrado));
    return hallado;
}

void VentanaDocumentoCaja::terminar_apertura(QWidget *foco) {
    if (m_consulta) {
        terminar_consulta(foco);
        return;
    }
    // A recovered document keeps its own prefix; only a fresh one takes a prefix.
    if (!m_recuperado)
        intentar([this] { m_documento->tomar_prefijo(); }, m_encabezado);
    habilitar_prefijo();
    // F2 and Esc act on the open box, else on the document.
    teclas()
        .al(Qt::Key_F2,
            [this] {
                // mostrar leaves at most one box visible, so the first visible box handles the key
                // and the document is not reached.
                for (const Caja &c : m_cajas)
                    if (c.marco->isVisible())
                        return c.continuar();
                SBGrabarClick();
            })
        .al(Qt::Key_Escape, [this] {
            for (const Caja &c : m_cajas)
                if (c.marco->isVisible())
                    return c.cancelar();
            SBCancelarClick();
        });
    // F6 is bound only for documents that built a party field.
    if (ETercero)
        teclas().al(Qt::Key_F6, [this] { FormKeyDownF6(); });
    al_activar([this] { FormActivate(); });
    poner_foco_inicial(foco);
}

// Registered before terminar_apertura; solo_lectura leaves these widgets, and the datasets of
// registered grids, editable.
void VentanaDocumentoCaja::vivos_en_consulta(std::initializer_list<QWidget *> vivos) {
    for (QWidget *w : vivos)
        m_vivos.insert(w);
}

void VentanaDocumentoCaja::terminar_consulta(QWidget *foco) {
    solo_lectura();
    // Returns whether a box was open, so F2 and Esc close the box before they print or leave.
    auto cerrar_caja = [this] {
        if (!caja_abierta())
            return false;
        mostrar(nullptr);
        return true;
    };
    teclas()
        .al(Qt::Key_F2,
            [this, cerrar_caja] {
                if (!cerrar_caja())
                    SBImprimirClick();
            })
        .al(Qt::Key_Escape,
            [this, cerrar_caja] {
                if (!cerrar_caja())
                    terminar();
            })
        .al(Qt::Key_F11, [this] { SBContabilidadClick(); });
    if (ETercero)
        teclas().al(Qt::Key_F6, [this] { FormKeyDownF6(); });
    // Leaving a box closes it.
    m_dejar_caja =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
            QGroupBox *caja = caja_abierta();
            // Only a focus move to another widget of this window, outside the box, closes it;
            // focus going to another window or to nothing keeps the box open.
            if (caja && ahora && isAncestorOf(ahora) && !caja->isAncestorOf(ahora))
                mostrar(nullptr);
        });
    // The voided label is shown only when the saved flag is exactly "S".
    mostrar_anulado(campo(m_consulta->anulado).asString() == QLatin1String("S"));
    poner_foco_inicial(foco);
}

// Grids registered as alive keep their datasets writable. Every other header and line dataset has
// all its fields marked read-only, and the binders are refreshed to show it.
void VentanaDocumentoCaja::solo_lectura() {
    QSet<db::ClientDataSet *> vivos;
    for (DataGrid *g : findChildren<DataGrid *>()) {
        if (m_vivos.contains(g))
            vivos.insert(&g->dataSet());
        else
            g->setReadOnly(true);
    }
    std::vector<ClientDataSet *> datasets{m_encabezado};
    datasets.insert(datasets.end(), m_lineas.begin(), m_lineas.end());
    for (ClientDataSet *ds : datasets)
        if (!vivos.contains(ds))
            for (int i = 0; i < ds->fieldCount(); ++i)
                ds->field(i).readOnly = true;
    for (FieldBinder *b : findChildren<FieldBinder *>())
        b->refresh();
    // Navigators keep only the moving buttons, so rows can be browsed but not changed.
    for (DataNavigator *n : findChildren<DataNavigator *>())
        if (!m_vivos.contains(n))
            n->setVisibleButtons(DataNavigator::First | DataNavigator::Prior | DataNavigator::Next |
                                 DataNavigator::Last);
    // The boxes only show: their "Continuar" closes them, their other buttons go.
    QSet<QPushButton *> continuar;
    for (const Caja &c : m_cajas) {
        for (QPushButton *b : c.marco->findChildren<QPushButton *>()) {
            if (b != c.boton_continuar) {
                b->hide();
                continue;
            }
            // Earlier click handlers are dropped, so in a consultation Continuar only hides its
            // box.
            disconnect(b, &QPushButton::clicked, nullptr, nullptr);
            connect(b, &QPushButton::clicked, this, [this] { mostrar(nullptr); });
            continuar.insert(b);
        }
    }
    // Print, exit and posting keep the state set for them elsewhere (mostrar_anulado, crear_pie).
    for (QPushButton *b : findChildren<QPushButton *>())
        if (!m_vivos.contains(b) && !continuar.contains(b) && b != SBImprimir && b != SBSalir &&
            b != SBContabilidad)
            b->setEnabled(false);
}

void VentanaDocumentoCaja::mostrar_anulado(bool anulado) {
    PAnulado->setVisible(anulado);
    // Posting also needs a contabilizador in the definition.
    SBContabilidad->setEnabled(!anulado && m_def.contabilizador);
}

// F2 reaches here even when printing is disabled; this check stops it.
void VentanaDocumentoCaja::SBImprimirClick() {
    if (SBImprimir->isEnabled())
        m_documento->imprimir(m_documento->id());
}

void VentanaDocumentoCaja::SBContabilidadClick() {
    if (!SBContabilidad || !SBContabilidad->isEnabled())
        return;
    confirmar_edicion();
    // Voided meanwhile by another user: a voided document is never posted.
    bool anulado = true;
    // Starts as voided, so no posting happens unless the read succeeds and says otherwise.
    if (!intentar([&] { anulado = m_documento->anulado_guardado(); }))
        return;
    if (anulado) {
        mostrar_anulado(true);
        fdm->dialogs().information(q("El documento está anulado: no se contabiliza."));
        return;
    }
    std::optional<int> cuenta;
    // The account is passed only when the consultation names an account field.
    if (m_consulta->cuenta)
        cuenta = campo(m_consulta->cuenta).asInteger();
    contabilizacion::contabilidad_desde_consulta(*m_def.familia, *m_def.contabilizador,
                                                 m_documento->id(), m_documento->prefijo(), cuenta,
                                                 &m_consulta->creacion);
}

// Clears the document, batch and party selection slots shared through fdm and fdmter.
void VentanaDocumentoCaja::olvidar_ranuras() {
    fdm->tipo_doc_sel.clear();
    fdm->nomtipo_doc_sel.clear();
    fdm->prefijo_doc_sel.clear();
    fdm->numero_doc_sel.clear();
    fdm->consolidado_sel = 0;
    fdmter->tercero_sel.clear();
}

// --- Controls --------------------------------------------------------------------------------

void VentanaDocumentoCaja::crear_numeracion(QGridLayout *rejilla, const QString &busqueda) {
    CBPrefijo = new QComboBox(this);
    CBPrefijo->setObjectName(q("CBPrefijo"));
    ENumero = edicion(this, "ENumero");
    EFecha = new DateEdit(this);
    EFecha->setObjectName(q("EFecha"));
    SBBuscar = en_espera(new QPushButton(busqueda, this));
    rejilla->addWidget(etiqueta(this, "Número:", CBPrefijo), 0, 0);
    rejilla->addWidget(CBPrefijo, 0, 1);
    rejilla->addWidget(ENumero, 0, 2);
    rejilla->addWidget(etiqueta(this, "Fecha:", EFecha), 0, 3);
    rejilla->addWidget(EFecha, 0, 4);
    rejilla->addWidget(SBBuscar, 0, 6);

    // The prefix list is filled after the binder exists, since mostrar_prefijos looks for the
    // ComboBoxBinder among CBPrefijo's children.
    bindField(CBPrefijo, campo(m_def.campo_prefijo));
    mostrar_prefijos();
    bindField(ENumero, campo(m_def.campo_numero));
    // The numbering enables and disables ENumero through this callback.
    m_documento->numeracion().habilitar_numero = [this](bool si) { ENumero->setEnabled(si); };
    bindField(EFecha, campo(m_def.campo_fecha));
    // Only the exact configuration value "SI" makes the date read-only.
    if (fdm->configuracion(conf::inhabilitar_fecha_caja) == QLatin1String("SI"))
        EFecha->setReadOnly(true);
    // Every date change goes through fdm's validation.
    campo(m_def.campo_fecha).onChange = [](db::Field &f) { fdm->valide_fecha(f); };
    avanzar_con_enter({CBPrefijo, ENumero, EFecha});
}

void VentanaDocumentoCaja::crear_tercero(QGridLayout *rejilla, int fila, const char *texto,
                                         const char *campo_nombre) {
    ETercero = edicion(this, "ETercero");
    ENomTercero = edicion(this, "ENomTercero");
    SBTerceros = new QPushButton(q("F6"), this);
    SBTerceros->setToolTip(q("Busqueda de Terceros"));
    SBTerceros->setFocusPolicy(Qt::NoFocus);
    rejilla->addWidget(etiqueta(this, texto, ETercero), fila, 0);
    rejilla->addWidget(ETercero, fila, 1);
    rejilla->addWidget(ENomTercero, fila, 2, 1, 3);
    rejilla->addWidget(SBTerceros, fila, 5);

    LineEditBinder *tercero = bindField(ETercero, campo("TERC_NIT"));
    // Text starting with "?" opens the party search instead of being taken as the party's id;
    // returning true tells the binder the text was handled.
    tercero->intercept = [this](const QString &texto) {
        if (!texto.startsWith(QLatin1Char('?')))
            return false;
        FormKeyDownF6();
        return true;
    };
    bindField(ENomTercero, campo(campo_nombre));
    connect(SBTerceros, &QPushButton::clicked, this, [this] { FormKeyDownF6(); });
    avanzar_con_enter({ETercero, ENomTercero});
}

void VentanaDocumentoCaja::crear_concepto(QGridLayout *rejilla, int fila, const char *nombre,
                                          int columnas) {
    EConcepto = edicion(this, "EConcepto");
    rejilla->addWidget(etiqueta(this, "Concepto:", EConcepto), fila, 0);
    rejilla->addWidget(EConcepto, fila, 1, 1, columnas);
    bindField(EConcepto, campo(nombre));
    avanzar_con_enter({EConcepto});
}

QGridLayout *
VentanaDocumentoCaja::crear_montos(QVBoxLayout *columna,
                                   const std::vector<std::pair<const char *, const char *>> &montos,
                                   const char *observaciones) {
    // Edits are assigned in a fixed order: the first pair goes to EDescuento and the fifth to
    // ETotal. Pairs beyond five are ignored, and slots without a pair are not created here.
    // Example: three pairs fill columns 0 to 5 with EDescuento, ERetefuente and EReteIVA, each
    // with its label.
    auto *totales = new QGridLayout;
    QLineEdit **edits[] = {&EDescuento, &ERetefuente, &EReteIVA, &EReteICA, &ETotal};
    const char *nombres[] = {"EDescuento", "ERetefuente", "EReteIVA", "EReteICA", "ETotal"};
    int c = 0;
    for (std::size_t i = 0; i < montos.size() && i < std::size(edits); ++i) {
        QLineEdit *edit = *edits[i] = edicion(this, nombres[i]);
        totales->addWidget(etiqueta(this, montos[i].first, edit), 0, c++);
        totales->addWidget(edit, 0, c++);
        bindField(edit, campo(montos[i].second));
        avanzar_con_enter({edit});
    }
    EObservaciones = new QPlainTextEdit(this);
    EObservaciones->setObjectName(q("EObservaciones"));
    EObservaciones->setTabChangesFocus(true);
    EObservaciones->setMaximumHeight(48);
    totales->addWidget(etiqueta(this, "Observaciones:", EObservaciones), 1, 0);
    totales->addWidget(EObservaciones, 1, 1, 1, 5);
    bindField(EObservaciones, campo(observaciones));
    columna->addLayout(totales);
    return totales;
}

void VentanaDocumentoCaja::crear_pie(QVBoxLayout *columna) {
    auto *pie = new QHBoxLayout;
    // A consultation footer has a hidden voided label plus print, exit and posting; a capture
    // footer has only save and cancel.
    if (m_consulta) {
        PAnulado = new QLabel(q("ANULADO"), this);
        PAnulado->setObjectName(q("PAnulado"));
        PAnulado->setStyleSheet(q("color: white; background: #c00000; font-weight: bold; "
                                  "padding: 2px 12px;"));
        PAnulado->hide();
        pie->addWidget(PAnulado);
    }
    pie->addStretch(1);
    if (m_consulta) {
        // F2 and Esc act on the open box first (terminar_consulta binds them).
        SBImprimir = boton(pie, q("F2: Imprimir"), 0, [this] { SBImprimirClick(); });
        SBSalir = boton(pie, q("Esc: Salir"), 0, [this] { terminar(); });
        SBContabilidad = boton(pie, q("F11:Contabilidad"), 0, [this] { SBContabilidadClick(); });
        if (!m_def.imprimir)
            en_espera(SBImprimir);
        // The posting button shows only when the definition has a posting routine.
        SBContabilidad->setVisible(m_def.contabilizador != nullptr);
    } else {
        SBGrabar = boton(pie, q("F2: Grabar"), 0, [this] { SBGrabarClick(); });
        SBCancelar = boton(pie, q("ESC:Cancelar"), 0, [this] { SBCancelarClick(); });
    }
    columna->addLayout(pie);
}

DataGrid *VentanaDocumentoCaja::grilla(QWidget *padre, ClientDataSet &ds, const char *nombre,
                                       std::vector<DataSetModel::Column> columnas) {
    auto *g = vista(new DataGrid(ds, padre));
    g->setObjectName(q(nombre));
    g->setTitleSort(false);
    g->setDialogs(&fdm->dialogs());
    g->setColumns(std::move(columnas));
    g->setFooterVisible(true);
    // Grid errors go to fdm's handler on behalf of this window.
    g->onError = [this](const db::DataSetError &e) { fdm->ManejarError(this, nullptr, e); };
    return g;
}

DataGrid *VentanaDocumentoCaja::crear_grilla_pagados(QWidget *padre,
                                                     const DocumentosPagados &pagados,
                                                     ClientDataSet &lineas,
                                                     std::vector<DataSetModel::Column> extra) {
    // Column names come from the definition, so one grid serves each cash document, and type ids
    // show the names in pagados.tipos.
    const DefinicionPagados &d = pagados.definicion();
    std::vector<DataSetModel::Column> columnas{
        {q(d.tipo), q("Tipo doc."), 70},   {q(d.prefijo), q("Prefijo"), 55},
        {q(d.numero), q("Número"), 65},    {q(d.descuento), q("Descuento"), 80},
        {q(d.rtfte), q("Ret.fuente"), 80}, {q(d.rtiva), q("Ret.IVA"), 80},
        {q(d.rtica), q("Ret.ICA"), 80},    {q(d.abono), q("Abono"), 95},
    };
    for (auto it = pagados.tipos.cbegin(); it != pagados.tipos.cend(); ++it)
        columnas[0].names.insert(QString::number(it.key()), it.value());
    // Sums and read-only flags are set on indexes 3 to 10 before the extras are inserted after
    // Número. Example: two extra columns move Descuento from index 3 to 5, still summed.
    for (std::size_t i = 3; i < columnas.size(); ++i)
        columnas[i].sum = true;
    if (pagados.descontar_retenciones)
        columnas[4].readOnly = columnas[5].readOnly = columnas[6].readOnly = true;
    columnas.insert(columnas.begin() + 3, extra.begin(), extra.end());
    return grilla(padre, lineas, "GDetalle", std::move(columnas));
}

void VentanaDocumentoCaja::avanzar_con_enter(std::initializer_list<QWidget *> controles) {
    // Each control gets this window's event filter, which then moves on with Enter.
    for (QWidget *w : controles) {
        m_avance.insert(w);
        w->installEventFilter(this);
    }
}

// --- Boxes -----------------------------------------------------------------------------------

void VentanaDocumentoCaja::agregar_caja(Caja caja) {
    // The filter catches the box's show and hide to rearrange what it displaces; every box starts
    // hidden.
    caja.marco->installEventFilter(this);
    caja.marco->hide();
    m_cajas.push_back(std::move(caja));
    acomodar_salas();
}

QGroupBox *VentanaDocumentoCaja::caja_abierta() const {
    for (const Caja &c : m_cajas)
        if (c.marco->isVisible())
            return c.marco;
    return nullptr;
}

// With nullptr, every box is hidden.
void VentanaDocumentoCaja::mostrar(QGroupBox *caja) {
    for (const Caja &c : m_cajas)
        c.marco->setVisible(c.marco == caja);
    // A consultation closes the box the focus leaves: the focus starts inside it.
    if (!m_consulta || !caja)
        return;
    // The first visible, enabled and focusable child in findChildren order takes the focus.
    for (QWidget *w : caja->findChildren<QWidget *>())
        if (w->isVisibleTo(caja) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            break;
        }
}

void VentanaDocumentoCaja::acomodar_salas() {
    // What a box displaces comes back once no box that displaces it is open.
    QSet<QWidget *> ocupados, desplazados;
    for (const Caja &c : m_cajas)
        for (QWidget *w : c.desplaza) {
            desplazados.insert(w);
            // isHidden rather than isVisible: a box shown while the window itself is hidden still
            // displaces its widgets.
            if (!c.marco->isHidden())
                ocupados.insert(w);
        }
    for (QWidget *w : desplazados)
        w->setVisible(!ocupados.contains(w));
}

// --- Documents paid --------------------------------------------------------------------------

void VentanaDocumentoCaja::documentos_pagados(DocumentosPagados *pagados, ClientDataSet *lineas) {
    // abrir, tomar_documentos_elegidos and abrir_cartera skip their paid-document work unless this
    // was called, and advances are tied to the save only when it was called before abrir.
    m_pagados = pagados;
    m_lineas_pagadas = lineas;
}

bool VentanaDocumentoCaja::borre_documentos() {
    // With no lines, only the row being typed is dropped. With lines the user must confirm, and a
    // No returns false with nothing erased.
    if (!m_pagados->hay_lineas()) {
        m_lineas_pagadas->cancel();
        return true;
    }
    if (!fdm->dialogs().confirmNo(q("Esta seguro de borrar las documentos a pagar digitados?")))
        return false;
    intentar([this] { reglas_caja::vacie(*m_lineas_pagadas); }, m_lineas_pagadas);
    return true;
}

bool VentanaDocumentoCaja::registrar_anticipo(
    const std::function<std::unique_ptr<VentanaAnticipo>()> &crear) {
    confirmar_edicion();
    // The line being typed must post first. The party and the date are handed over through slots,
    // and the new window reserves the numbers this document's advances already use.
    if (!publicar(*m_lineas_pagadas))
        return false;
    fdmter->tercero_doc = campo("TERC_NIT").asString();
    fdm->fecha_doc_sel = campo(m_def.campo_fecha).asDate().toString(q("yyyy/MM/dd"));
    std::unique_ptr<VentanaAnticipo> ventana = crear();
    ventana->reservar_numeros([this](const QString &prefijo, const QString &numero) {
        return m_pagados->tiene_anticipo(prefijo, numero);
    });
    // Accepted only when the window opened, the user accepted it and it produced an advance; the
    // slots are cleared either way.
    const bool aceptada =
        ventana->abierta() && ventana->exec() == QDialog::Accepted && ventana->anticipo();
    // The document slots the window filled are this window's to clear.
    olvidar_ranuras();
    fdmter->tercero_doc.clear();
    fdm->fecha_doc_sel.clear();
    if (!aceptada)
        return false;
    bool agregado = false;
    intentar([&] { agregado = m_pagados->agregue_anticipo(*ventana->anticipo()); },
             m_lineas_pagadas);
    // The line is posted after the attempt; the result tells whether the advance was added.
    publicar(*m_lineas_pagadas);
    return agregado;
}

// --- Activation ------------------------------------------------------------------------------

void VentanaDocumentoCaja::FormActivate() {
    // Order: the lists first so new entries exist, then the document, then the party slot, then
    // the derived window's slots.
    releer_listas();
    m_documento->ventana_activada();
    if (ETercero) {
        const QString tercero = fdmter->tercero_sel;
        // The slot is cleared before use, so a failing setValue is not repeated on the next
        // activation.
        fdmter->tercero_sel.clear();
        if (!tercero.isEmpty())
            tomar_tercero(tercero);
    }
    tomar_ranuras();
}

void VentanaDocumentoCaja::tomar_tercero(const QString &nit) {
    intentar([&] { campo("TERC_NIT").setValue(nit); }, m_encabezado);
}

void VentanaDocumentoCaja::tomar_ranuras() {
    tomar_documentos_elegidos();
}

// A document and a batch are independent: picked together, both become lines. Each slot is cleared
// before adding, so a failure is not tried again.
bool VentanaDocumentoCaja::tomar_documentos_elegidos() {
    if (!m_pagados)
        return false;
    bool tomado = false;
    if (!fdm->nomtipo_doc_sel.isEmpty()) {
        const int tipo = fdm->tipo_doc_sel.toInt();
        const QString prefijo = fdm->prefijo_doc_sel, numero = fdm->numero_doc_sel;
        fdm->tipo_doc_sel.clear();
        fdm->nomtipo_doc_sel.clear();
        fdm->prefijo_doc_sel.clear();
        fdm->numero_doc_sel.clear();
        intentar([&] { m_pagados->agregue_documento(tipo, prefijo, numero); }, m_lineas_pagadas);
        tomado = true;
    }
    if (fdm->consolidado_sel != 0) {
        const int lote = fdm->consolidado_sel;
        fdm->consolidado_sel = 0;
        intentar([&] { m_pagados->agregue_lote(lote); }, m_lineas_pagadas);
        tomado = true;
    }
    return tomado;
}

void VentanaDocumentoCaja::abrir_cartera(const QString &sucursal) {
    Entradas *entradas = escritorio().entradas;
    // Runs only in capture, with paid documents and the entry available.
    if (m_consulta || !m_pagados || !entradas || !entradas->disponible(q("cartera_cliente")))
        return;
    confirmar_edicion();
    if (!publicar(*m_lineas_pagadas))
        return;
    fdmcar->seleccion_cartera = true;
    fdm->solo_consulta = false;
    fdmter->sucursal_sel = sucursal;
    fdmter->tercero_sel = campo("TERC_NIT").asString();
    // If the entry does not run, the slots set for it are undone so no later activation acts on
    // them.
    if (!entradas->ejecutar(q("cartera_cliente"))) {
        fdmcar->seleccion_cartera = false;
        fdmter->sucursal_sel.clear();
        fdmter->tercero_sel.clear();
    }
}

void VentanaDocumentoCaja::FormKeyDownF6() {
    if (m_consulta)
        return;
    fdm->solo_consulta = false;
    const std::optional<QString> nit = elegir_tercero();
    // The search's result is taken directly, and its slot is cleared so FormActivate does not take
    // the party again.
    fdmter->tercero_sel.clear();
    if (nit)
        intentar([&] { campo("TERC_NIT").setValue(*nit); }, m_encabezado);
}

// --- Header state ----------------------------------------------------------------------------

bool VentanaDocumentoCaja::grabar_y_seguir(const std::function<bool()> &verificar) {
    // The check runs inside the same intentar as the save, so an error in either counts as not
    // saved. Only after a save does the next document start and the prefix controls update.
    bool guardado = false;
    intentar(
        [&] {
            if (verificar())
                guardado = m_documento->grabar();
        },
        m_encabezado);
    if (!guardado)
        return false;
    intentar([this] { m_documento->siguiente(); }, m_encabezado);
    habilitar_prefijo();
    return true;
}

void VentanaDocumentoCaja::habilitar_prefijo() {
    CBPrefijo->setEnabled(m_documento->numeracion().prefijo_habilitado());
    ENumero->setEnabled(m_documento->numeracion().numero_habilitado());
}

void VentanaDocumentoCaja::mostrar_prefijos() {
    QList<QPair<QString, QString>> lista;
    // A consultation lists only the document's own prefix.
    const QStringList prefijos =
        m_consulta ? QStringList{m_documento->prefijo()} : m_documento->numeracion().prefijos();
    for (const QString &p : prefijos)
        lista.append({p, p});
    if (auto *binder = CBPrefijo->findChild<ComboBoxBinder *>())
        binder->setItems(lista);
}

void VentanaDocumentoCaja::montos_editables(bool editables) {
    // On the fields: their edits take it back from them each time the header changes.
    for (QLineEdit *e : {EDescuento, ERetefuente, EReteIVA, EReteICA, ETotal}) {
        if (!e)
            continue;
        for (FieldBinder *b : e->findChildren<FieldBinder *>(Qt::FindDirectChildrenOnly)) {
            if (db::Field *f = b->field())
                f->readOnly = !editables || m_consulta;
            b->refresh();
        }
        e->setReadOnly(!editables || m_consulta);
    }
}

// --- Cancel and close ------------------------------------------------------------------------

void VentanaDocumentoCaja::preguntar_al_cerrar_lineas(const QString &pregunta,
                                                      std::function<bool()> hay_lineas) {
    m_pregunta_lineas = pregunta;
    m_hay_lineas = std::move(hay_lineas);
}

void VentanaDocumentoCaja::descartar_y_cerrar() {
    // m_sin_preguntar is true only during cancelar, so closeEvent skips the lines question.
    QScopedValueRollback guardia(m_sin_preguntar, true);
    cancelar();
}

void VentanaDocumentoCaja::closeEvent(QCloseEvent *evento) {
    // What a consultation shows was never to be kept: it goes without a question.
    if (m_consulta) {
        descartar();
        QDialog::closeEvent(evento);
        return;
    }
    // Answering No keeps the window and what was typed in it.
    if (!m_sin_preguntar && m_hay_lineas && m_hay_lineas()) {
        if (!fdm->dialogs().confirmNo(m_pregunta_lineas)) {
            evento->ignore();
            return;
        }
        // A Yes discards the lines before the base close runs.
        descartar();
    }
    VentanaDatos::closeEvent(evento);
}

bool VentanaDocumentoCaja::eventFilter(QObject *objeto, QEvent *evento) {
    // A box's ShowToParent or HideToParent reflows the displaced widgets whenever the box changes
    // visibility, not only through mostrar.
    if ((evento->type() == QEvent::ShowToParent || evento->type() == QEvent::HideToParent) &&
        std::any_of(m_cajas.begin(), m_cajas.end(),
                    [objeto](const Caja &c) { return c.marco == objeto; }))
        acomodar_salas();
    if (objeto == ETercero && evento->type() == QEvent::MouseButtonDblClick) {
        FormKeyDownF6();
        return true;
    }
    // Enter in the header moves on, once the control has taken its value.
    if (evento->type() == QEvent::KeyPress && m_avance.contains(objeto)) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            QPointer<QWidget> control = qobject_cast<QWidget *>(objeto);
            // Deferred to the next turn of the event loop so the control handles Enter first; the
            // QPointer and the focus check skip the move when the control is gone or the focus has
            // already left it.
            QTimer::singleShot(0, this, [this, control] {
                if (control && control->hasFocus())
                    focusNextChild();
            });
        }
    }
    // The event is always passed on, so Enter still reaches the control.
    return VentanaDatos::eventFilter(objeto, evento);
}
