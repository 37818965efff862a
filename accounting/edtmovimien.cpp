/*
 * Lets the user view, type, save, print or delete one ledger voucher, picked through fdmcnt's
 * comprobante_sel. ReglasComprobante holds the header and detail datasets and their rules: it
 * opens the voucher, reacts to column and line moves, and fills the names, balances and special
 * panel that muestre_informacion copies to the screen through the informacion_cambio hook. When
 * the voucher does not open, the constructor builds no layout, and abrir_editor checks abierta()
 * before showing the window. F6, F7 and F9 hand picker results to the rules, and a save prints
 * through comprobantes::imprimir before closing.
 */
#include "edtmovimien.h"

#include "centros.h"
#include "contabilizacion.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "escritorio.h"
#include "selectores.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/fieldbinder.h"
#include "ventanas.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;

namespace {

// Read-only boxes also lose the focus, so Tab and Return pass over them to the editable fields.
QLineEdit *caja(QWidget *padre, const char *nombre, bool soloLectura = true) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(q(nombre));
    e->setReadOnly(soloLectura);
    if (soloLectura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The same question is asked when the window closes and when Escape leaves it with unsaved
// changes.
const QString kPreguntaSalir =
    QStringLiteral("Desea salir del comprobante y perder los movimientos que no ha grabado?");

// True while the current line holds changes not yet posted.
bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

// An absent balance shows as an empty box rather than as 0.00.
QString monto(const std::optional<Currency> &valor) {
    return valor ? valor->format(q("#,##0.00")) : QString();
}

} // namespace

Tfedtmovimien::Tfedtmovimien(QWidget *parent)
    : VentanaDatos("fedtmovimien", q("Editar comprobantes contables"), parent) {
    // The selection is cleared once read, so a later opening without a new choice does not reopen
    // this voucher.
    const int consec = fdmcnt->comprobante_sel.toInt();
    fdmcnt->comprobante_sel.clear();

    CEncabezado = dataset("CEncabezado");
    CDetalle = dataset("CDetalle");
    // m_reglas works on both datasets. The pickers are handed to it so it can open them itself
    // when its rules need a code.
    m_reglas = std::make_unique<ReglasComprobante>(*CEncabezado, *CDetalle);
    m_reglas->elegir_cuenta = elegir_cuenta;
    m_reglas->elegir_centro = elegir_centro;
    m_reglas->elegir_tercero = [](const QString &busqueda) {
        return selectores::elegir_codigo(selectores::tercero, q("TERC_NIT"), busqueda);
    };
    m_reglas->elegir_concepto = [] {
        return selectores::elegir_codigo(selectores::concepto, q("CONC_COD"));
    };
    preparar();
    // When the voucher does not open, the constructor stops here, before any layout or key
    // binding.
    intentar([&] { m_abierta = m_reglas->abrir(consec); });
    if (!m_abierta)
        return;

    auto *columna = new QVBoxLayout(this);
    construya_encabezado(columna);

    DBGrid1 = vista(new DataGrid(*CDetalle, this));
    DBGrid1->setObjectName(q("DBGrid1"));
    DBGrid1->setTitleSort(false);
    QStringList categorias;
    intentar([&] { categorias = m_reglas->categorias(); });
    std::vector<DataSetModel::Column> columnas{
        {q("CUEN_COD"), q("Código"), 80},         {q("TERC_NIT"), q("Tercero"), 80},
        {q("PROY_COD"), q("Centro"), 45},         {q("CENT_COD"), q("Subc."), 45},
        {q("CODE_CONCEPTO"), q("Concepto"), 150}, {q("CONC_COD"), q("Categoría"), 60},
        {q("CODE_REFER"), q("Ref."), 60},         {q("CODE_BASE"), q("Base"), 80},
        {q("CODE_PORC"), q("Porc."), 50},         {q("CODE_DEBITO"), q("Débito"), 85},
        {q("CODE_CREDITO"), q("Crédito"), 85},
    };
    // Columns are set up by position: index 5 (CONC_COD) gets the category list, and 7, 9 and 10
    // (base, debit, credit) get footer sums. Reordering the list above means renumbering these.
    columnas[5].pickList = categorias;
    columnas[7].sum = columnas[9].sum = columnas[10].sum = true;
    DBGrid1->setColumns(std::move(columnas));
    DBGrid1->setFooterVisible(true);
    DBGrid1->setReadOnly(m_reglas->solo_lectura());
    // Editing starts only from a key press. A double click opens no editor and reaches
    // DBGrid1DblClick instead.
    DBGrid1->view()->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    DBGrid1->onError = [this](const db::DataSetError &e) { fdm->ManejarError(this, nullptr, e); };
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &Tfedtmovimien::DBGrid1DblClick);
    connect(DBGrid1->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual, const QModelIndex &anterior) {
                if (anterior.isValid() && actual.row() == anterior.row() &&
                    actual.column() != anterior.column())
                    if (const db::Field *f = DBGrid1->model()->fieldAt(anterior.column()))
                        intentar([&] { m_reglas->salga_columna(f->name()); });
                if (actual.isValid())
                    if (const db::Field *f = DBGrid1->model()->fieldAt(actual.column()))
                        intentar([&] { m_reglas->entre_columna(f->name()); });
            });
    // The connection is queued, so entre_linea runs from the event loop after the dataset has
    // finished moving to the new line.
    connect(
        CDetalle, &ClientDataSet::currentChanged, this,
        [this] { intentar([&] { m_reglas->entre_linea(); }, CDetalle); }, Qt::QueuedConnection);
    // Totals are recomputed on any row change, insert, removal or reset, so the footer and the
    // difference boxes follow every edit.
    for (auto senal :
         {&ClientDataSet::rowChanged, &ClientDataSet::rowInserted, &ClientDataSet::rowRemoved})
        connect(CDetalle, senal, this, [this] { muestre_totales(); });
    connect(CDetalle, &ClientDataSet::modelReset, this, [this] { muestre_totales(); });
    columna->addWidget(DBGrid1, 1);
    DBNavigator1 = vista(new DataNavigator(*CDetalle, this));
    // A read-only voucher keeps only the movement buttons, so no line can be added, deleted or
    // edited from the navigator.
    if (m_reglas->solo_lectura())
        DBNavigator1->setVisibleButtons(DataNavigator::First | DataNavigator::Prior |
                                        DataNavigator::Next | DataNavigator::Last);
    DBNavigator1->onError = [this](const db::DataSetError &e) {
        fdm->ManejarError(this, nullptr, e);
    };
    columna->addWidget(DBNavigator1);
    construya_paneles(columna);
    construya_informacion(columna);

    teclas()
        .al(Qt::Key_F5, [this] { FormKeyDownF5(); })
        .al(Qt::Key_F6, [this] { FormKeyDownF6(); })
        .al(Qt::Key_F7, [this] { FormKeyDownF7(); })
        .al(Qt::Key_F9, [this] { FormKeyDownF9(); })
        .al(Qt::Key_Escape, [this] { FormKeyDownEscape(); });

    // The hook is set only once the information boxes and panels exist, because
    // muestre_informacion writes to them.
    m_reglas->informacion_cambio = [this] { muestre_informacion(); };
    // An empty voucher starts with a line to type.
    if (CDetalle->isEmpty())
        intentar([&] { m_reglas->edite_linea(); }, CDetalle);
    muestre_informacion();
    muestre_totales();
    poner_foco_inicial(DBGrid1->view());
    pregunta_al_cerrar(kPreguntaSalir);
}

Tfedtmovimien::~Tfedtmovimien() = default;

void Tfedtmovimien::construya_encabezado(QVBoxLayout *columna) {
    auto *encabezado = new QGridLayout;
    ETipo = caja(this, "ETipo");
    EPrefijo = caja(this, "EPrefijo");
    ENumero = caja(this, "ENumero");
    EAno = caja(this, "EAno");
    EMes = caja(this, "EMes");
    EDia = caja(this, "EDia");
    EConcepto = caja(this, "EConcepto", false);
    EReferencia = caja(this, "EReferencia", false);
    encabezado->addWidget(new QLabel(q("Tipo:"), this), 0, 0);
    encabezado->addWidget(ETipo, 0, 1);
    encabezado->addWidget(EPrefijo, 0, 2);
    encabezado->addWidget(new QLabel(q("Número:"), this), 0, 3);
    encabezado->addWidget(ENumero, 0, 4);
    encabezado->addWidget(new QLabel(q("Fecha:"), this), 0, 5);
    encabezado->addWidget(EAno, 0, 6);
    encabezado->addWidget(EMes, 0, 7);
    encabezado->addWidget(EDia, 0, 8);
    encabezado->addWidget(new QLabel(q("Concepto:"), this), 1, 0);
    encabezado->addWidget(EConcepto, 1, 1, 1, 9);
    encabezado->addWidget(new QLabel(q("Referencia:"), this), 2, 0);
    encabezado->addWidget(EReferencia, 2, 1);
    ETipo->setMinimumWidth(220);
    for (const auto &[caja, ancho] :
         {std::pair{EPrefijo, 60}, {ENumero, 80}, {EAno, 60}, {EMes, 110}, {EDia, 40}})
        caja->setMaximumWidth(ancho);
    encabezado->setColumnStretch(9, 1);
    columna->addLayout(encabezado);

    QString nombreTipo;
    intentar([&] { nombreTipo = m_reglas->nombre_tipo(); });
    ETipo->setText(nombreTipo);
    // Only concept and reference are bound and editable; type, prefix, number and date are written
    // once as text.
    EPrefijo->setText(CEncabezado->field(q("PRCO_PREF")).asString());
    ENumero->setText(CEncabezado->field(q("ENCO_NUMERO")).asString());
    EAno->setText(QString::number(m_reglas->ano()));
    const int mes = m_reglas->mes();
    // Months 1 to 12 map to nombre_periodo[mes - 1], e.g. 3 gives index 2; any other value leaves
    // the box empty. The day is padded to two digits, so 5 shows as "05".
    EMes->setText(mes >= 1 && mes <= 12 ? Tfdmcnt::nombre_periodo[mes - 1] : QString());
    EDia->setText(QString::number(m_reglas->dia()).rightJustified(2, QLatin1Char('0')));
    bindField(EConcepto, CEncabezado->field(q("ENCO_CONCEPTO")));
    bindField(EReferencia, CEncabezado->field(q("ENCO_REFER")));
}

// The panels of special accounts: the article of an inventory account waits for the inventory,
// the receivable document of a portfolio account is typed here.
void Tfedtmovimien::construya_paneles(QVBoxLayout *columna) {
    // Continuar only hides its panel and sends the focus back to the grid. The panel shows again
    // when muestre_informacion runs with that panel chosen.
    auto continuar = [this](QGroupBox *panel, QBoxLayout *fila) {
        auto *b = new QPushButton(q("Continuar"), panel);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, panel] {
            panel->hide();
            DBGrid1->view()->setFocus();
        });
        fila->addWidget(b);
    };
    PArticulo = new QGroupBox(q("Artículo del inventario "), this);
    PArticulo->setObjectName(q("PArticulo"));
    auto *filaArticulo = new QHBoxLayout(PArticulo);
    filaArticulo->addWidget(new QLabel(q("Código:"), PArticulo));
    // The article code is always read-only in this panel.
    auto *articulo = caja(PArticulo, "EArticulo");
    bindField(articulo, CDetalle->field(q("ARTI_COD")));
    filaArticulo->addWidget(articulo);
    auto *espera = new QLabel(q("Los artículos se consultan con el módulo de inventarios, que aún "
                                "no está disponible en este programa."),
                              PArticulo);
    espera->setObjectName(q("LEsperaInventario"));
    filaArticulo->addWidget(espera, 1);
    continuar(PArticulo, filaArticulo);
    columna->addWidget(PArticulo);
    PArticulo->hide();

    PCartera = new QGroupBox(q("Documento cartera "), this);
    PCartera->setObjectName(q("PCartera"));
    auto *filaCartera = new QHBoxLayout(PCartera);
    const bool soloLectura = m_reglas->solo_lectura();
    // The last field has no label of its own and sits beside the applied type under "Aplica a:".
    // Portfolio boxes are editable unless the voucher is read-only.
    const std::pair<const char *, const char *> campos[] = {
        {"Tipo:", "CODE_TIPONUE"},
        {"Número:", "CNDE_DOCNUMERO"},
        {"Aplica a:", "CODE_TIPOAPL"},
        {nullptr, "CNDE_DOCAPLICA"},
    };
    for (const auto &[titulo, campo] : campos) {
        if (titulo)
            filaCartera->addWidget(new QLabel(q(titulo), PCartera));
        auto *e = caja(PCartera, campo, soloLectura);
        bindField(e, CDetalle->field(q(campo)));
        filaCartera->addWidget(e);
    }
    continuar(PCartera, filaCartera);
    columna->addWidget(PCartera);
    PCartera->hide();
}

void Tfedtmovimien::construya_informacion(QVBoxLayout *columna) {
    auto *info = new QGridLayout;
    ENomCuenta = caja(this, "ENomCuenta");
    ENomTercero = caja(this, "ENomTercero");
    ENomCentro = caja(this, "ENomCentro");
    ESaldoCuenta = caja(this, "ESaldoCuenta");
    ESaldoTercero = caja(this, "ESaldoTercero");
    ESaldoCentro = caja(this, "ESaldoCentro");
    ETotalDebito = caja(this, "ETotalDebito");
    ETotalCredito = caja(this, "ETotalCredito");
    EDifDebito = caja(this, "EDifDebito");
    EDifCredito = caja(this, "EDifCredito");
    for (QLineEdit *e : {ESaldoCuenta, ESaldoTercero, ESaldoCentro, ETotalDebito, ETotalCredito,
                         EDifDebito, EDifCredito})
        e->setAlignment(Qt::AlignRight);
    info->addWidget(new QLabel(q("Cuenta:"), this), 0, 0);
    info->addWidget(ENomCuenta, 0, 1, 1, 3);
    info->addWidget(new QLabel(q("Tercero:"), this), 1, 0);
    info->addWidget(ENomTercero, 1, 1, 1, 3);
    info->addWidget(new QLabel(q("Centro costo:"), this), 2, 0);
    info->addWidget(ENomCentro, 2, 1, 1, 3);
    info->addWidget(new QLabel(q("Saldo:"), this), 3, 0);
    info->addWidget(ESaldoCuenta, 3, 1);
    info->addWidget(ESaldoTercero, 3, 2);
    info->addWidget(ESaldoCentro, 3, 3);
    info->addWidget(new QLabel(q("TOTALES:"), this), 0, 4);
    info->addWidget(ETotalDebito, 0, 5);
    info->addWidget(ETotalCredito, 0, 6);
    info->addWidget(new QLabel(q("Diferencia:"), this), 1, 4);
    info->addWidget(EDifDebito, 1, 5);
    info->addWidget(EDifCredito, 1, 6);
    info->setColumnStretch(1, 1);
    columna->addLayout(info);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    // On a read-only voucher, F2 prints instead of saving.
    SBGrabar = boton(botones, m_reglas->solo_lectura() ? q("F2:&Imprime") : q("F2: &Grabar"),
                     Qt::Key_F2, [this] { SBGrabarClick(); });
    SBGrabar->setObjectName(q("SBGrabar"));
    // Key 0 gives Cancelar no shortcut of its own, because Escape is already bound to
    // FormKeyDownEscape in the constructor.
    SBCancelar = boton(botones, q("Esc:Cancelar"), 0, [this] { FormKeyDownEscape(); });
    SBBorrar = boton(botones, q("F3: &Borrar"), Qt::Key_F3, [this] { SBBorrarClick(); });
    SBBorrar->setObjectName(q("SBBorrar"));
    // Printing a read-only voucher needs no right to save; saving one does.
    if (!m_reglas->solo_lectura())
        SBGrabar->setEnabled(fdm->acceso_editacomproba(fdm->usuario, acceso::grabar_comprobante));
    columna->addLayout(botones);
}

void Tfedtmovimien::muestre_informacion() {
    ENomCuenta->setText(m_reglas->nombre_cuenta);
    ENomTercero->setText(m_reglas->nombre_tercero);
    ENomCentro->setText(m_reglas->nombre_centro);
    ESaldoCuenta->setText(monto(m_reglas->saldo_cuenta));
    ESaldoTercero->setText(monto(m_reglas->saldo_tercero));
    ESaldoCentro->setText(monto(m_reglas->saldo_centro));
    // Both panels follow the rules' single panel choice, so at most one of them is visible.
    PArticulo->setVisible(m_reglas->panel == ReglasComprobante::Panel::Inventario);
    PCartera->setVisible(m_reglas->panel == ReglasComprobante::Panel::Cartera);
}

void Tfedtmovimien::muestre_totales() {
    const Currency debitos = m_reglas->Sumadebito(), creditos = m_reglas->Sumacredito();
    ETotalDebito->setText(debitos.format(q("#,##0.00")));
    ETotalCredito->setText(creditos.format(q("#,##0.00")));
    const Currency diferencia = debitos - creditos;
    // The difference appears on the larger side as a positive amount. Debits 1,000.00 and credits
    // 750.00 show 250.00 under debit and nothing under credit; balanced totals leave both boxes
    // empty.
    EDifDebito->setText(diferencia > Currency() ? diferencia.format(q("#,##0.00")) : QString());
    EDifCredito->setText(diferencia < Currency() ? (-diferencia).format(q("#,##0.00")) : QString());
}

void Tfedtmovimien::imprima_y_cierre() {
    // The voucher number is read before terminar closes the window. Without a print hook
    // installed, the window just closes.
    const int consec = m_reglas->consec();
    terminar();
    if (comprobantes::imprimir)
        comprobantes::imprimir(consec);
}

void Tfedtmovimien::SBGrabarClick() {
    // The button and F2 both call this method, so the disabled state set from the save right is
    // checked here.
    if (!SBGrabar->isEnabled())
        return;
    if (m_reglas->solo_lectura()) {
        imprima_y_cierre();
        return;
    }
    // Open cell edits are committed before the rules save. A refused save leaves the window open
    // with the focus on the grid.
    confirmar_edicion();
    bool hecho = false;
    intentar([&] { hecho = m_reglas->grabar(); }, CDetalle);
    if (hecho) {
        imprima_y_cierre();
        return;
    }
    DBGrid1->view()->setFocus();
}

void Tfedtmovimien::SBBorrarClick() {
    // m_reglas decides the deletion; the window closes only when it reports the voucher deleted.
    confirmar_edicion();
    bool borrado = false;
    intentar([&] { borrado = m_reglas->borrar(); });
    if (borrado)
        terminar();
}

void Tfedtmovimien::FormKeyDownEscape() {
    QWidget *foco = QApplication::focusWidget();
    QTableView *vista = DBGrid1->view();
    // The focus counts as being in the grid when it is on the table itself or on a cell editor
    // inside it.
    const bool enRejilla = foco && (foco == vista || vista->isAncestorOf(foco));
    // Escape inside a line being typed only undoes that line. Otherwise it leaves the voucher,
    // asking first when there are unsaved changes.
    if (enRejilla && escribiendo(*CDetalle)) {
        // An open cell editor goes without writing its text.
        if (foco != vista)
            vista->closePersistentEditor(vista->currentIndex());
        CDetalle->cancel();
        vista->setFocus();
        return;
    }
    if (hay_cambios() && !fdm->dialogs().confirmNo(kPreguntaSalir))
        return;
    cancelar();
}

void Tfedtmovimien::FormKeyDownF5() {
    confirmar_edicion();
    // The cell being typed is committed first so that proponga_saldo works on the current values.
    intentar([&] { m_reglas->proponga_saldo(); }, CDetalle);
}

void Tfedtmovimien::FormKeyDownF6() {
    // F6, F7 and F9 do nothing on a read-only voucher. Otherwise each commits the cell being
    // typed, opens its picker, and passes the choice to the rules only when the user did not
    // cancel.
    if (m_reglas->solo_lectura())
        return;
    confirmar_edicion();
    if (const auto nit = selectores::elegir_codigo(selectores::tercero, q("TERC_NIT"), {}))
        intentar([&] { m_reglas->ponga_tercero(*nit); }, CDetalle);
}

void Tfedtmovimien::FormKeyDownF7() {
    if (m_reglas->solo_lectura())
        return;
    confirmar_edicion();
    // elegir_centro yields a project and a cost centre, and both are passed on.
    if (const auto centro = elegir_centro())
        intentar([&] { m_reglas->ponga_centro(centro->first, centro->second); }, CDetalle);
}

void Tfedtmovimien::FormKeyDownF9() {
    if (m_reglas->solo_lectura())
        return;
    confirmar_edicion();
    if (const auto cuenta = elegir_cuenta(QString()))
        intentar([&] { m_reglas->ponga_cuenta(*cuenta); }, CDetalle);
}

void Tfedtmovimien::DBGrid1DblClick() {
    if (m_reglas->solo_lectura())
        return;
    const QModelIndex celda = DBGrid1->view()->currentIndex();
    const db::Field *f = celda.isValid() ? DBGrid1->model()->fieldAt(celda.column()) : nullptr;
    if (!f)
        return;
    const QString nombre = f->name();
    // A double click on an amount column acts as F5.
    if (nombre == q("CODE_DEBITO") || nombre == q("CODE_CREDITO")) {
        FormKeyDownF5();
        return;
    }
    intentar(
        [&] {
            // The line is put into edit mode first; when it does not enter Edit or Insert, nothing
            // is written.
            m_reglas->edite_linea();
            if (!escribiendo(*CDetalle))
                return;
            db::Field &campo = CDetalle->field(nombre);
            // The clicked field gets a '?' marker: account "1105" becomes "?1105", and a category
            // becomes just "?". On the project or subcentre columns, the marker always goes into
            // CENT_COD.
            if (nombre == q("CUEN_COD") || nombre == q("TERC_NIT"))
                campo.setValue(q("?") + campo.asString().trimmed());
            else if (nombre == q("PROY_COD") || nombre == q("CENT_COD"))
                CDetalle->field(q("CENT_COD")).setValue(q("?"));
            else if (nombre == q("CONC_COD"))
                campo.setValue(q("?"));
        },
        CDetalle);
}

namespace comprobantes {

// While this is empty, imprima_y_cierre only closes the window.
std::function<void(int consec)> imprimir;

void abrir_editor() {
    auto *ventana = new Tfedtmovimien(area_principal());
    // A voucher that failed to open is deleted at once and never shown.
    if (!ventana->abierta()) {
        delete ventana;
        return;
    }
    // Inside the main MDI area the window is cascaded with the others. Without one, it becomes a
    // top-level window that deletes itself on close.
    if (QMdiArea *mdi = area_principal()) {
        ventanas::abrir(mdi, ventana, ventanas::Colocacion::Cascada);
        return;
    }
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
}

void instalar() {
    // After instalar, contabilizacion opens vouchers for editing through abrir_editor.
    contabilizacion::editor_comprobantes = abrir_editor;
}

} // namespace comprobantes
