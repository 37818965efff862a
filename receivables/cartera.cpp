/*
 * Builds the customer portfolio window: a list read from the cartera_cliente query for the
 * customer, cut-off date and branch on screen, with its money columns summed in a footer. The
 * constructor takes the customer from fdmter->tercero_sel and the pick mode from
 * fdmcar->seleccion_cartera, clearing both so a later window does not inherit them. It then fills
 * the branch combo, reads the list once, and only after that lets date and branch changes read it
 * again. construya_lista reopens the dataset, stays on the same document by ID, and leaves
 * fetching the remaining rows to a zero-delay timer. The buttons pass the current row to the
 * consultation, payment, note and requester windows through shared fields of fdm, fdmter and
 * fdmcar, which those windows read when they are built.
 */
#include "cartera.h"

#include "abonoscartera.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "dmcar.h"
#include "entradas.h"
#include "escritorio.h"
#include "modnotacliente.h"
#include "parties/dmter.h"
#include "reglascartera.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/gridmenu.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Turns a UTF-8 literal into a QString so the accented captions and messages keep their
// characters.
QString q(const char *texto) {
    return QString::fromUtf8(texto);
}

// Shared by the descriptor and by construya_lista, which sets it again as command text after
// clearing the parameters on every read.
const QString kSql = q("select * from cartera_cliente(:nit, :corte, :sucursal)");
const QString kSinDocumentos = q("La cartera del cliente no tiene documentos.");
const QString kSinConsulta = q("No Existe un Documento a Consultar");

VentanaLista::Descriptor descriptor() {
    // The columns are indexed from 0 in this order, so the loop below reaches RTFTE at 6 through
    // SALDO at 10.
    VentanaLista::Descriptor d{
        .nombre = "fcartera",
        .titulo = q("Cartera por cliente"),
        .tamano = QSize(860, 520),
        .dataset = "CCartera",
        .sql = kSql,
        .columnas = {{q("TIPONOM"), q("Tipo"), 70},
                     {q("PREFIJO"), q("Pref."), 45},
                     {q("NUMERO"), q("Número"), 60},
                     {q("FECDOC"), q("Fecha"), 78},
                     {q("VENCE"), q("Vence"), 78},
                     {q("DIAS"), q("Días"), 45},
                     {q("RTFTE"), q("Ret.fuente"), 80},
                     {q("RTIVA"), q("Ret.IVA"), 80},
                     {q("RTICA"), q("Ret.ICA"), 80},
                     {q("DTOF"), q("Dto. Finan."), 80},
                     {q("SALDO"), q("Saldo"), 95},
                     {q("NOTA"), q("Nota"), 200}},
        .boton_elegir = q("Enter:Seleciona"),
        .boton_salir = q("Esc: Salir"),
        .navegador =
            DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last,
        .archivo = q("Carteraxclien"),
        // Activation reads the list itself, with the footer's sums.
        .releer_al_activar = false,
    };
    // Indices 6 to 10 inclusive are five columns: the three withholdings, the financial discount
    // and the balance. Each gets money formatting and a footer sum.
    for (int c = 6; c <= 10; ++c) {
        d.columnas[c].displayFormat = q("#,###.00");
        d.columnas[c].sum = true;
    }
    return d;
}

// The consultation of each document type the portfolio lists; the sales ones belong to the
// invoicing windows and say they are not available while those are missing.
const char *rutina_consulta(int tipo) {
    // Types with no entry give nullptr, and SBConsultarClick then opens nothing for them.
    switch (tipo) {
    case 31:
        return "consulta_factventa";
    case 33:
        return "consulta_devventa";
    case 41:
        return "consulta_notadbcl";
    case 42:
        return "consulta_notacrcl";
    case 45:
        return "consulta_anticlie";
    case 77:
        return "consulta_devcheque";
    default:
        return nullptr;
    }
}

// Reads the request and resets it in one step. It runs in the base-class initializer, so the mode
// is fixed before the body runs, and a window opened later starts as a plain list unless it is
// asked again.
bool seleccion_pedida() {
    return std::exchange(fdmcar->seleccion_cartera, false);
}

} // namespace

Tfcartera::Tfcartera(QWidget *parent)
    : VentanaLista(descriptor(), seleccion_pedida() ? Modo::Selector : Modo::Lista, parent),
      CCartera(lista()), DBGrid1(rejilla()) {
    // Mirrors the mode, which the buttons, the branch rule and the requester check all test.
    m_seleccion = modo() == Modo::Selector;
    // The customer is taken and the shared field emptied, so the next portfolio window cannot
    // reuse it by accident.
    m_nit = std::exchange(fdmter->tercero_sel, QString());
    // The branch the requester asked for. It matters only in picking mode, and it stays set until
    // the destructor clears it.
    const QString pedida = fdmter->sucursal_sel;

    auto *arriba = new QGridLayout;
    ECliente = new QLineEdit(m_nit, this);
    ECliente->setObjectName(q("ECliente"));
    ENombre = new QLineEdit(this);
    ENombre->setObjectName(q("ENombre"));
    // Both edits only display the customer; keeping them out of the focus chain leaves the
    // keyboard on the grid and the filters.
    for (QLineEdit *e : {ECliente, ENombre}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    ECorte = new DateEdit(this);
    ECorte->setObjectName(q("ECorte"));
    ECorte->setDate(QDate::currentDate());
    CBSucursal = new QComboBox(this);
    CBSucursal->setObjectName(q("CBSucursal"));
    arriba->addWidget(new QLabel(q("Cliente:"), this), 0, 0);
    arriba->addWidget(ECliente, 0, 1);
    arriba->addWidget(ENombre, 0, 2, 1, 3);
    arriba->addWidget(new QLabel(q("Corte:"), this), 1, 0);
    arriba->addWidget(ECorte, 1, 1);
    arriba->addWidget(new QLabel(q("Sucursal:"), this), 1, 2);
    arriba->addWidget(CBSucursal, 1, 3, 1, 2);
    arriba->setColumnStretch(4, 1);
    cuerpo()->addLayout(arriba);

    // Multi-select is what lets F5 hand over several marked documents at once.
    DBGrid1->setMultiSelect(true);
    DBGrid1->setFooterVisible(true);
    // Rows whose RECIPROV is "S" are painted red. When the column is absent, findField gives null
    // and the row keeps the default colour.
    DBGrid1->model()->rowForeground = [](const db::ClientDataSet &ds, int fila) {
        const db::Field *f = ds.findField(q("RECIPROV"));
        return f && ds.valueAt(fila, f->index()).toString() == QLatin1String("S") ? QColor(Qt::red)
                                                                                  : QColor();
    };

    SBConsultar = boton(botones(), q("F4: Consultar"), Qt::Key_F4, [this] { SBConsultarClick(); });
    SBAbonos = boton(botones(), q("F8: Abonos"), Qt::Key_F8, [this] { SBAbonosClick(); });
    SBMarcados =
        boton(botones(), q("F5:Seleccionar marcados"), Qt::Key_F5, [this] { SBMarcadosClick(); });
    SBReciprov = boton(botones(), q("F7:&Recibo prov."), Qt::Key_F7, [this] { SBReciprovClick(); });
    SBNota = boton(botones(), q("F9:Nota cartera"), Qt::Key_F9, [this] { SBNotaClick(); });
    SBActualizar =
        boton(botones(), q("F2:Actualizar"), Qt::Key_F2, [this] { SBActualizarClick(); });
    // Enter on an empty list says so instead of passing unnoticed.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        teclas().al(tecla, [this] { SBSeleccionaClick(); });
    // Drops the button's existing connections to this window, so a click runs only
    // SBSeleccionaClick, with its empty-list message and requester check.
    boton_elegir()->disconnect(this);
    connect(boton_elegir(), &QPushButton::clicked, this, [this] { SBSeleccionaClick(); });
    // What is picked goes to the window that asked for it, while it is still open.
    if (m_seleccion) {
        // m_solicitante is a QPointer and becomes null if that window closes. m_con_solicitante
        // records that a distinct requester existed, so solicitante_abierto can tell "closed
        // since" from "never had one".
        m_solicitante = ventanas::activa();
        m_con_solicitante = m_solicitante && m_solicitante != this;
    }
    // Picking buttons are hidden both in plain list mode and for a read-only user.
    if (fdm->solo_consulta || !m_seleccion) {
        boton_elegir()->setVisible(false);
        SBMarcados->setVisible(false);
    }

    preparar();
    // A screenful first: the rest comes right after it is shown.
    CCartera->packetRecords = 100;
    // Branch codes are trimmed and left-padded to two digits ("1" becomes "01"). This lets them
    // match the "01" default and the requested branch through findData.
    intentar([&] {
        ENombre->setText(fdmter->nombre_cliente(m_nit));
        db::ClientDataSet sucursales(nullptr, q("CSucursales"));
        sucursales.setConnection(&fdm->Talmera);
        sucursales.setCommandText(
            q("select clcu_cod, clsu_nombre from CLIENTE_SUCURSALES where terc_nit = :nit "
              "order by clcu_cod"));
        sucursales.setParam(q("nit"), m_nit);
        sucursales.open();
        sucursales.fetchAll();
        QList<QPair<QString, QString>> lista;
        for (int i = 0; i < sucursales.recordCount(); ++i) {
            const QString codigo = sucursales.valueAt(i, 0).toString().trimmed();
            lista.append({codigo.rightJustified(2, QLatin1Char('0')),
                          sucursales.valueAt(i, 1).toString().trimmed()});
        }
        for (const auto &[codigo, nombre] : lista)
            CBSucursal->addItem(codigo + q(" ") + nombre, codigo);
        const QString inicial = cartera::sucursal_inicial(lista, m_seleccion ? pedida : q("01"));
        // findData gives -1 when the chosen code is not in the combo; std::max turns that into
        // index 0, the first branch listed.
        CBSucursal->setCurrentIndex(std::max(0, CBSucursal->findData(inicial)));
    });
    // Picking for a receipt, the branch is the receipt's.
    CBSucursal->setEnabled(
        !(m_seleccion && !pedida.trimmed().isEmpty() &&
          cartera::sucursal_normal(sucursal()) == cartera::sucursal_normal(pedida)));
    // The first read happens here; m_creando goes false only afterwards, so the filter handlers
    // connected below are live only after that read.
    construya_lista();
    m_creando = false;

    connect(ECorte, &QDateEdit::dateChanged, this, [this] {
        if (!m_creando)
            construya_lista();
    });
    connect(CBSucursal, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_creando)
            construya_lista();
    });
    // Back from a note or a consultation, the list is read again; the window's first activation
    // finds it just read.
    al_activar([this] {
        // std::exchange returns the previous flag, so the first activation sees false and skips a
        // second read. Every later activation reads the list again.
        if (std::exchange(m_activada, true))
            construya_lista();
        DBGrid1->view()->setFocus();
    });
    // Both a row change and a model reset recompute which buttons apply, so the buttons track the
    // current row after each read.
    connect(CCartera, &db::ClientDataSet::currentChanged, this, [this] { actualizar_botones(); });
    connect(CCartera, &db::ClientDataSet::modelReset, this, [this] { actualizar_botones(); });
}

Tfcartera::~Tfcartera() {
    // Clears the pick request and the requested branch even if the window closes without picking,
    // so neither leaks into the next portfolio window.
    fdmcar->seleccion_cartera = false;
    fdmter->sucursal_sel.clear();
}

QString Tfcartera::sucursal() const {
    // Returns the item data, which is the two-digit code, not the "code name" label shown in the
    // combo.
    return CBSucursal->currentData().toString();
}

void Tfcartera::construya_lista() {
    // Each read takes a new number. The deferred fetch runs only if no later read started in the
    // meantime: after two quick changes producing reads 3 and 4, the timer from read 3 sees 4 and
    // skips.
    const int lectura = ++m_lectura;
    // Read again, the list stays on the document it was on.
    const db::Value actual = hay_filas() ? CCartera->field(q("ID")).value() : db::Value();
    intentar([&] {
        CCartera->close();
        CCartera->clearParams();
        CCartera->setCommandText(kSql);
        CCartera->setParam(q("nit"), m_nit);
        CCartera->setParam(q("corte"), ECorte->date());
        CCartera->setParam(q("sucursal"), sucursal());
        CCartera->open();
        if (!actual.isNull())
            CCartera->locate(q("ID"), actual);
    });
    // Buttons and print header are refreshed even when the read failed, so they reflect whatever
    // the dataset now holds.
    actualizar_botones();
    titulo_impresion();
    // The first rows show at once; the footer's sums want the rest, read right after.
    QTimer::singleShot(0, this, [this, lectura] {
        if (lectura == m_lectura)
            completar_pie();
    });
}

void Tfcartera::completar_pie() {
    // isActive guards the case where the open inside construya_lista failed, leaving nothing to
    // fetch.
    intentar([this] {
        if (CCartera->isActive())
            CCartera->fetchAll();
    });
}

void Tfcartera::titulo_impresion() {
    // Only grids that carry a GridMenu get a page header. %1..%4 take the filters, and %[Today] is
    // not an arg placeholder, so it is left for the menu to expand.
    if (auto *menu = DBGrid1->findChild<GridMenu *>())
        menu->pageTemplate = q("Nit: %1   Cliente: %2   Sucursal: %3   Fecha de corte: %4   "
                               "Impreso: %[Today]")
                                 .arg(m_nit, ENombre->text(), CBSucursal->currentText(),
                                      ECorte->date().toString(q("yyyy/MM/dd")));
}

bool Tfcartera::hay_filas() {
    // An inactive dataset counts as empty, so every button handler treats a failed read like an
    // empty list.
    return CCartera->isActive() && !CCartera->isEmpty();
}

void Tfcartera::actualizar_botones() {
    const bool filas = hay_filas();
    for (QPushButton *b : {SBAbonos, boton_elegir(), SBMarcados, SBConsultar})
        b->setEnabled(filas);
    // The same two conditions that SBReciprovClick checks: RECIPROV "S" and a non-zero RECPROV_ID.
    SBReciprov->setEnabled(filas &&
                           CCartera->field(q("RECIPROV")).asString() == QLatin1String("S") &&
                           CCartera->field(q("RECPROV_ID")).asInteger() != 0);
    SBNota->setEnabled(filas);
}

void Tfcartera::SBConsultarClick() {
    // A TIPO of 0 is treated as no document to consult.
    if (!hay_filas() || CCartera->field(q("TIPO")).asInteger() == 0) {
        fdm->dialogs().information(kSinConsulta);
        return;
    }
    const int tipo = CCartera->field(q("TIPO")).asInteger();
    const QString id = CCartera->field(q("ID")).asString();
    // Type 44 only has its ID left in fdmcar->id_encontrado[44]; no window is opened here.
    if (tipo == 44) {
        fdmcar->id_encontrado[44] = id;
        return;
    }
    // The routine name and the ID go to abrir_consulta; types outside rutina_consulta fall through
    // silently.
    if (const char *rutina = rutina_consulta(tipo))
        abrir_consulta(QLatin1String(rutina), tipo, id);
}

void Tfcartera::SBAbonosClick() {
    if (!hay_filas()) {
        fdm->dialogs().information(kSinDocumentos);
        return;
    }
    // The payments window reads the document's type and ID from these fdm fields, so they are set
    // before it is created.
    fdm->tipo_doc_abonos = CCartera->field(q("TIPO")).asString();
    fdm->id_doc_abonos = CCartera->field(q("ID")).asString();
    ventanas::abrir_desde(new Tfabonoscartera(), this);
}

bool Tfcartera::solicitante_abierto() {
    // True when there never was a separate requester, or when it is still open. False, after a
    // message, only when it existed and has since closed.
    if (!m_con_solicitante || m_solicitante)
        return true;
    fdm->dialogs().information(q("La ventana que pidió los documentos ya se cerró."));
    return false;
}

void Tfcartera::SBSeleccionaClick() {
    if (!hay_filas()) {
        fdm->dialogs().information(kSinDocumentos);
        return;
    }
    // The requester check applies only in picking mode; in list mode the choose action needs no
    // requester.
    if (m_seleccion && !solicitante_abierto())
        return;
    seleccionar();
}

void Tfcartera::al_elegir(const Fila &fila) {
    // Writes the chosen row into fdm's selected-document fields, trimming all but TIPO.
    // SBNotaClick reuses it so the note window finds its document in the same place.
    fdm->nomtipo_doc_sel = fila.value(q("TIPONOM")).toString().trimmed();
    fdm->prefijo_doc_sel = fila.value(q("PREFIJO")).toString().trimmed();
    fdm->numero_doc_sel = fila.value(q("NUMERO")).toString().trimmed();
    fdm->tipo_doc_sel = fila.value(q("TIPO")).toString();
}

void Tfcartera::SBMarcadosClick() {
    if (!hay_filas()) {
        fdm->dialogs().information(kSinDocumentos);
        return;
    }
    if (!m_seleccion || !solicitante_abierto())
        return;
    std::vector<std::pair<int, int>> documentos;
    const int tipo = CCartera->field(q("TIPO")).index(), id = CCartera->field(q("ID")).index();
    // Marked rows only: the current row alone is no mark.
    const QModelIndexList marcadas = DBGrid1->view()->selectionModel()->selectedRows();
    QList<int> filas;
    for (const QModelIndex &i : marcadas)
        filas << i.row();
    // Sorted so the batch keeps list order, whatever order the rows were marked in.
    std::sort(filas.begin(), filas.end());
    for (int fila : filas)
        documentos.emplace_back(CCartera->valueAt(fila, tipo).toInt(),
                                CCartera->valueAt(fila, id).toInt());
    int lote = 0;
    // guarde_lote stores the batch and returns its number. If it throws inside intentar, the
    // window stays open and nothing is handed back.
    if (!intentar([&] { lote = cartera::guarde_lote(documentos); }))
        return;
    fdm->consolidado_sel = lote;
    // The requester reads the batch number from fdm->consolidado_sel after the window ends.
    terminar(true);
}

void Tfcartera::SBReciprovClick() {
    if (!hay_filas()) {
        fdm->dialogs().information(kSinDocumentos);
        return;
    }
    if (CCartera->field(q("RECIPROV")).asString() != QLatin1String("S") ||
        CCartera->field(q("RECPROV_ID")).asInteger() == 0)
        return;
    // The receipt consultation is opened under type 65 with RECPROV_ID as its ID.
    abrir_consulta(q("consulta_reciprov"), 65, CCartera->field(q("RECPROV_ID")).asString());
}

void Tfcartera::SBNotaClick() {
    if (!hay_filas()) {
        fdm->dialogs().information(kSinDocumentos);
        return;
    }
    Entradas *entradas = escritorio().entradas;
    // When the note entry is not registered or not available, the user is told so and no shared
    // field is touched.
    if (!entradas || !entradas->disponible(q("nueva_nota_cliente"))) {
        fdm->dialogs().information(q("Esta opción aún no está disponible."));
        return;
    }
    // The note window learns its customer and that it is tied to a document through these fdmter
    // fields. It learns the document itself from the fields al_elegir fills.
    fdmter->tercero_doc = m_nit;
    fdmter->nota_documento = true;
    Fila fila;
    // Only the five columns al_elegir and the note window need are copied into the row.
    for (const char *c : {"TIPONOM", "PREFIJO", "NUMERO", "TIPO", "ID"})
        fila.insert(q(c), CCartera->field(q(c)).value());
    al_elegir(fila);
    entradas->ejecutar(q("nueva_nota_cliente"));
}

void Tfcartera::SBActualizarClick() {
    construya_lista();
    DBGrid1->view()->setFocus();
}

void Tfcartera::doble_click() {
    if (!hay_filas())
        return;
    const QModelIndex actual = DBGrid1->view()->currentIndex();
    const bool en_nota =
        actual.isValid() && actual.column() == DBGrid1->model()->columnOf(q("NOTA"));
    if (en_nota && !CCartera->field(q("NOTA")).asString().trimmed().isEmpty()) {
        db::Value nota;
        intentar([&] {
            // Takes the highest note ID for this customer, type and document. With no such note,
            // or a failed query, nota stays null and nothing opens.
            nota = fdm->Talmera.queryValue(
                q("SELECT MAX(NOCL_ID) FROM NOTAS_CLIENTES WHERE TERC_NIT = :NIT AND "
                  "NOCL_TIPODOC = :TIPO AND NOCL_IDDOC = :ID"),
                {{q("NIT"), m_nit},
                 {q("TIPO"), CCartera->field(q("TIPO")).asInteger()},
                 {q("ID"), CCartera->field(q("ID")).asInteger()}});
        });
        Entradas *entradas = escritorio().entradas;
        if (nota.isNull() || !entradas)
            return;
        fdmter->tercero_doc = m_nit;
        fdmter->nota_sel = nota.toString();
        entradas->ejecutar(q("modificar_nota_cliente"));
        return;
    }
    // Elsewhere in the grid, a double click picks in selector mode and consults in list mode.
    if (m_seleccion)
        SBSeleccionaClick();
    else
        SBConsultarClick();
}

void registrar_cartera(Entradas &entradas) {
    entradas.registrar_ventana(
        q("cartera_cliente"), [](QWidget *parent) { return new Tfcartera(parent); },
        ventanas::Colocacion::Cascada);
    entradas.registrar_ventana(q("nueva_nota_cliente"), [](QWidget *parent) -> QWidget * {
        return new Tfnotacliente(parent);
    });
    entradas.registrar_ventana(q("modificar_nota_cliente"), [](QWidget *parent) -> QWidget * {
        // The modify window may refuse to open; it is then deleted here and null is returned, so
        // no empty window is shown.
        auto *w = new Tfmodnotacliente(parent);
        if (w->abierta())
            return w;
        delete w;
        return nullptr;
    });
}
