/*
 * Shows the pending posting of one document for review: header boxes bound to CContabiliza and an
 * editable grid of lines on CContabilizaDet with debit and credit totals. ReglasContabiliza holds
 * the accounting logic, and this window forwards events to it: opening, leaving a column, entering
 * a line, double-click searches, the balance proposal (F5), templates and saving (F2). The
 * document arrives through fdm->tipo_contabiliza and id_contabiliza, which revise sets and the
 * constructor consumes. instalar plugs revise into contabilizacion::revision, so the posting flow
 * reaches this window only through that hook.
 */
#include "contabiliza.h"

#include "buscplantilla.h"
#include "centros.h"
#include "contabilizacion.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "dmcnt.h"
#include "selectores.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/fieldbinder.h"
#include "ventanas.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;

namespace {

// Read-only boxes also take no focus, so Tab moves only among the editable ones.
QLineEdit *caja(QWidget *padre, const char *nombre, bool soloLectura) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(q(nombre));
    e->setReadOnly(soloLectura);
    if (soloLectura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

const QString kPreguntaSalir =
    QStringLiteral("Desea salir del comprobante y perder los movimientos que no ha grabado?");

// True while the current line is being edited or inserted, that is, while it holds unposted
// changes.
bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

} // namespace

Tfcontabiliza::Tfcontabiliza(QWidget *parent)
    : VentanaDatos("fcontabiliza", q("Contabilización"), parent) {
    // Read, then zeroed, so that a later window cannot pick up the same document.
    const int tipo = fdm->tipo_contabiliza, id = fdm->id_contabiliza;
    fdm->tipo_contabiliza = 0;
    fdm->id_contabiliza = 0;

    CContabiliza = dataset("CContabiliza");
    CContabilizaDet = dataset("CContabilizaDet");
    // The rules get both datasets and every picker hook before abrir runs. elegir_centro is the
    // picker from centros.cpp, which returns the project and centre pair.
    m_reglas = std::make_unique<ReglasContabiliza>(*CContabiliza, *CContabilizaDet);
    m_reglas->elegir_cuenta = elegir_cuenta;
    m_reglas->elegir_centro = elegir_centro;
    // Third parties and concepts belong to areas above accounting.
    m_reglas->elegir_tercero = [](const QString &busqueda) {
        return selectores::elegir_codigo(selectores::tercero, q("TERC_NIT"), busqueda);
    };
    m_reglas->elegir_concepto = [] {
        return selectores::elegir_codigo(selectores::concepto, q("CONC_COD"));
    };
    preparar();
    // Opening goes through intentar; when it fails, CContabiliza can stay closed, which the
    // binding further down checks.
    intentar([&] { m_reglas->abrir(tipo, id); });

    auto *columna = new QVBoxLayout(this);
    auto *encabezado = new QGridLayout;
    EFecha = caja(this, "EFecha", true);
    EComprobante = caja(this, "EComprobante", true);
    EPrefijo = caja(this, "EPrefijo", true);
    ENumero = caja(this, "ENumero", true);
    EConcepto = caja(this, "EConcepto", false);
    EReferencia = caja(this, "EReferencia", false);
    encabezado->addWidget(new QLabel(q("Fecha:"), this), 0, 0);
    encabezado->addWidget(EFecha, 0, 1);
    encabezado->addWidget(new QLabel(q("Comprobante:"), this), 0, 2);
    encabezado->addWidget(EComprobante, 0, 3);
    encabezado->addWidget(EPrefijo, 0, 4);
    encabezado->addWidget(new QLabel(q("Número:"), this), 0, 5);
    encabezado->addWidget(ENumero, 0, 6);
    encabezado->addWidget(new QLabel(q("Concepto:"), this), 1, 0);
    encabezado->addWidget(EConcepto, 1, 1, 1, 6);
    encabezado->addWidget(new QLabel(q("Referencia:"), this), 2, 0);
    encabezado->addWidget(EReferencia, 2, 1, 1, 3);
    // The templates button takes no focus and is not default, so Enter and Tab stay with the grid
    // and the header.
    SBPlantillas = new QPushButton(q("Plantillas"), this);
    SBPlantillas->setObjectName(q("SBPlantillas"));
    SBPlantillas->setAutoDefault(false);
    SBPlantillas->setFocusPolicy(Qt::NoFocus);
    connect(SBPlantillas, &QPushButton::clicked, this, &Tfcontabiliza::SBPlantillasClick);
    encabezado->addWidget(SBPlantillas, 2, 6);
    encabezado->setColumnStretch(3, 1);
    columna->addLayout(encabezado);

    DBGrid1 = vista(new DataGrid(*CContabilizaDet, this));
    DBGrid1->setObjectName(q("DBGrid1"));
    // Sorting by title is off, so the lines keep the order the rules give them.
    DBGrid1->setTitleSort(false);
    std::vector<DataSetModel::Column> columnas{
        {q("CNDE_CUENTA"), q("Cuenta"), 80},    {q("CNDE_TERC"), q("Tercero"), 80},
        {q("CNDE_PROY"), q("Centro"), 45},      {q("CNDE_CENTRO"), q("Subc"), 45},
        {q("CNDE_CONC"), q("Concepto"), 200},   {q("CNDE_REF"), q("Ref."), 60},
        {q("CNDE_CONCOD"), q("Categoría"), 60}, {q("CNDE_BASE"), q("Base"), 80},
        {q("CNDE_PORC"), q("Porc."), 50},       {q("CNDE_DEBITOS"), q("Débito"), 85},
        {q("CNDE_CREDITOS"), q("Crédito"), 85},
    };
    // Indexes 9 and 10 are CNDE_DEBITOS and CNDE_CREDITOS; their sums appear in the footer.
    columnas[9].sum = columnas[10].sum = true;
    DBGrid1->setColumns(std::move(columnas));
    DBGrid1->setFooterVisible(true);
    // A double click searches the code of its column instead of opening the cell.
    DBGrid1->view()->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    DBGrid1->onError = [this](const db::DataSetError &e) { fdm->ManejarError(this, nullptr, e); };
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfcontabiliza::DBGrid1DblClick);
    // Reacts only to column moves within one row; row changes are handled by entre_linea below.
    // Going from (row 2, Cuenta) to (row 2, Tercero) calls salga_columna("CNDE_CUENTA"), while
    // going to row 3 calls nothing here.
    connect(DBGrid1->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual, const QModelIndex &anterior) {
                if (!anterior.isValid() || actual.row() != anterior.row() ||
                    actual.column() == anterior.column())
                    return;
                if (const db::Field *f = DBGrid1->model()->fieldAt(anterior.column()))
                    intentar([&] { m_reglas->salga_columna(f->name()); });
            });
    // After the move is over: a move can come from inside a cancel, a delete or a template.
    connect(
        CContabilizaDet, &ClientDataSet::currentChanged, this,
        [this] { intentar([&] { m_reglas->entre_linea(); }, CContabilizaDet); },
        Qt::QueuedConnection);
    columna->addWidget(DBGrid1, 1);
    DBNavigator1 = vista(new DataNavigator(*CContabilizaDet, this));
    DBNavigator1->onError = [this](const db::DataSetError &e) {
        fdm->ManejarError(this, nullptr, e);
    };
    columna->addWidget(DBNavigator1);

    auto *pie = new QHBoxLayout;
    ENomCuenta = caja(this, "ENomCuenta", true);
    ENomTercero = caja(this, "ENomTercero", true);
    pie->addWidget(new QLabel(q("Cuenta:"), this));
    pie->addWidget(ENomCuenta, 1);
    pie->addWidget(new QLabel(q("Tercero:"), this));
    pie->addWidget(ENomTercero, 1);
    SBGrabar = boton(pie, q("F2:Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    columna->addLayout(pie);
    teclas().al(Qt::Key_F5, [this] { FormKeyDownF5(); }).al(Qt::Key_Escape, [this] {
        FormKeyDownEscape();
    });

    // The boxes are bound only when the header dataset opened; otherwise they stay empty.
    if (CContabiliza->isActive()) {
        const std::pair<QLineEdit *, const char *> campos[] = {
            {EFecha, "CNTB_FECHA"},   {EComprobante, "CNTB_TIPOCOMP"}, {EPrefijo, "CNTB_PREFCNT"},
            {ENumero, "CNTB_NUMERO"}, {EConcepto, "CNTB_CONCEPTO"},    {EReferencia, "CNTB_REF"},
        };
        for (const auto &[edit, nombre] : campos)
            bindField(edit, CContabiliza->field(q(nombre)));
    }
    // The rules report new account and third-party names through this hook. The direct call after
    // it fills the footer for the first line.
    m_reglas->nombres_cambiaron = [this] { muestre_nombres(); };
    muestre_nombres();
    // Every column, the debits and credits with their totals, without scrolling sideways.
    resize(980, 480);
    poner_foco_inicial(DBGrid1->view());
    // Closing with unsaved changes asks kPreguntaSalir first.
    pregunta_al_cerrar(kPreguntaSalir);
}

Tfcontabiliza::~Tfcontabiliza() = default;

void Tfcontabiliza::muestre_nombres() {
    ENomCuenta->setText(m_reglas->nombre_cuenta);
    ENomTercero->setText(m_reglas->nombre_tercero);
}

void Tfcontabiliza::SBGrabarClick() {
    // Pushes an open cell's text into the line first, so the rules save what is on screen.
    confirmar_edicion();
    bool hecho = false;
    intentar([&] { hecho = m_reglas->grabar(); }, CContabilizaDet);
    if (hecho) {
        // Closing accepted is what revise reports as the voucher made; on failure the window stays
        // open with the grid focused.
        terminar(true);
        return;
    }
    DBGrid1->view()->setFocus();
}

void Tfcontabiliza::SBPlantillasClick() {
    confirmar_edicion();
    // The picker opens on the header's voucher type, or on all types when there is no header row.
    const std::optional<int> plantilla =
        elegir_plantilla(CContabiliza->isActive() && !CContabiliza->isEmpty()
                             ? CContabiliza->field(q("CNTB_TIPOCOMP")).asString()
                             : QString());
    if (plantilla)
        intentar([&] { m_reglas->cargue_plantilla(*plantilla); }, CContabilizaDet);
    // elegir_plantilla also left the id in plantilla_sel through al_elegir. It is cleared here
    // whether or not a template was chosen.
    fdmcnt->plantilla_sel.clear();
    DBGrid1->view()->setFocus();
}

void Tfcontabiliza::FormKeyDownF5() {
    confirmar_edicion();
    // Commits any open cell, then hands the current lines to proponga_saldo.
    intentar([&] { m_reglas->proponga_saldo(); }, CContabilizaDet);
}

void Tfcontabiliza::FormKeyDownEscape() {
    QWidget *foco = QApplication::focusWidget();
    QTableView *vista = DBGrid1->view();
    // The grid counts as focused when either the table or a cell editor inside it has the focus.
    const bool enRejilla = foco && (foco == vista || vista->isAncestorOf(foco));
    // A first Escape undoes only the line being written. A later Escape, once the line is no
    // longer being edited, leaves the window.
    if (enRejilla && escribiendo(*CContabilizaDet)) {
        // An open cell editor goes without writing its text.
        if (foco != vista)
            vista->closePersistentEditor(vista->currentIndex());
        CContabilizaDet->cancel();
        vista->setFocus();
        return;
    }
    // Leaving with changes needs confirmation; if the user declines, the window stays.
    if (hay_cambios() && !fdm->dialogs().confirmNo(kPreguntaSalir))
        return;
    cancelar();
}

void Tfcontabiliza::DBGrid1DblClick() {
    const QModelIndex celda = DBGrid1->view()->currentIndex();
    const db::Field *f = celda.isValid() ? DBGrid1->model()->fieldAt(celda.column()) : nullptr;
    intentar(
        [&] {
            // edite_linea runs first. If the line is not being edited or inserted afterwards, or
            // the cell has no field, no search mark is set.
            m_reglas->edite_linea();
            if (!f || !escribiendo(*CContabilizaDet))
                return;
            const QString nombre = f->name();
            db::Field &campo = CContabilizaDet->field(nombre);
            // These are the marks that make the search: an account or third party "1105 " becomes
            // "?1105", which keeps what was typed. Either centre column marks only CNDE_CENTRO,
            // and CNDE_CONCOD gets a bare "?". Other columns only get edite_linea.
            if (nombre == q("CNDE_CUENTA") || nombre == q("CNDE_TERC"))
                campo.setValue(q("?") + campo.asString().trimmed());
            else if (nombre == q("CNDE_PROY") || nombre == q("CNDE_CENTRO"))
                CContabilizaDet->field(q("CNDE_CENTRO")).setValue(q("?"));
            else if (nombre == q("CNDE_CONCOD"))
                campo.setValue(q("?"));
        },
        CContabilizaDet);
}

namespace contabiliza {

bool revise(int tipo, int id) {
    // Set for the constructor, which reads and clears them.
    fdm->tipo_contabiliza = tipo;
    fdm->id_contabiliza = id;
    Tfcontabiliza ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    // Accepted only when F2 saved; Escape or closing the window gives false.
    return fdm->dialogs().showModal(&ventana) == QDialog::Accepted;
}

void instalar() {
    // Replaces any earlier hook. Until it is installed, finalice reports that the review is not
    // available.
    contabilizacion::revision = revise;
}

} // namespace contabiliza
