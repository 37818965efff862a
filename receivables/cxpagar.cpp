/*
 * Lists one supplier's open payable documents at a chosen date and hands them back to the window
 * that asked for them. The constructor takes the supplier and the selection flag from shared slots
 * and clears them. It builds the header, keys and grid, binds supplier and date as parameters of
 * the server function, and reads the list; a zero-interval timer then fetches the remaining
 * packets. Choosing a row fills fdm's document slots, while F5 writes the marked rows as one batch
 * through escriba_lote and leaves its id in consolidado_sel. F4 and F8 open the consultation or
 * the payments of the current row.
 */
#include "cxpagar.h"

#include "abonoscxpagar.h"
#include "dmcxp.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "parties/dmter.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ventanas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The document a disbursement is.
constexpr int kEgreso = 62;

// The first rows show at once; the rest come a packet per turn of the event loop, the footer
// summing them as they arrive, so a supplier of thousands of documents never freezes the list.
constexpr int kPaquete = 100;

// Shown by F4 and F8 when there is no current document to act on.
const char *const kNoExiste = "No Existe un Documento a Consultar";
const char *const kNadaQueElegir = "El proveedor no tiene documentos por pagar a esa fecha.";

// Maps a document type to the routine that consults it; consulta_de searches it.
struct Consulta {
    int tipo;
    const char *rutina;
};
// The purchase invoice and return have no consultation in this program yet.
const Consulta consultas[] = {
    {51, "consulta_notadbpr"},
    {52, "consulta_notacrpr"},
    {55, "consulta_antiprov"},
};

VentanaLista::Descriptor descriptor() {
    const QString montos = q("#,###.00");
    std::vector<DataSetModel::Column> columnas{
        {q("TIPONOM"), q("Tipo"), 82},       {q("PREFIJO"), q("Prefijo"), 50},
        {q("NUMERO"), q("Número"), 60},      {q("FECDOC"), q("Fecha"), 78},
        {q("VENCE"), q("Vence"), 78},        {q("REFERENCIA"), q("Num.Prov."), 80},
        {q("CONCEPTO"), q("Concepto"), 170}, {q("RTFTE"), q("Retefuente"), 85},
        {q("RTIVA"), q("ReteIVA"), 80},      {q("RTICA"), q("ReteICA"), 80},
        {q("DTOF"), q("Descuento"), 80},     {q("SALDO"), q("Saldo"), 100},
    };
    // Index 7 onward are the five money columns (RTFTE, RTIVA, RTICA, DTOF, SALDO): formatted as
    // amounts and summed in the footer.
    for (std::size_t i = 7; i < columnas.size(); ++i) {
        columnas[i].displayFormat = montos;
        columnas[i].sum = true;
    }
    return {
        .nombre = "fcxpagar",
        .titulo = q("Consulta de cuentas x pagar"),
        .tamano = QSize(900, 520),
        .dataset = "CCxpagar",
        .sql = q("select * from cxpagar_proveedor(:PROVEEDOR, :FECHA)"),
        .columnas = std::move(columnas),
        .boton_elegir = q("Enter:Selecciona"),
        .boton_salir = q("ESC: Salir"),
        .navegador =
            DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last,
        .releer_al_activar = false,
    };
}

} // namespace

namespace cxpagar {

// The batch id and every row are written in one transaction, committed only after the last insert.
// Items number from 0 in the order given: three documents become items 0, 1 and 2 of the same
// batch, each tagged with tipo_destino.
int escriba_lote(const std::vector<Documento> &documentos, int tipo_destino) {
    db::Transaction tr(fdm->Talmera);
    int lote = 0;
    {
        // The id is taken first because every row of the batch carries it.
        db::Statement id(tr, q("EXECUTE PROCEDURE CAMBIE_ID_CONS"));
        id.execute();
        lote = id.value(q("ID")).toInt();
    }
    db::Statement fila(tr, q("INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPODES, "
                             "CEFA_TIPOORI, CEFA_IDORI) VALUES (:ID, :ITEM, :TIPODES, :TIPOORI, "
                             ":IDORI)"));
    int item = 0;
    for (const auto &[tipo, id] : documentos) {
        fila.bind({{q("ID"), lote},
                   {q("ITEM"), item++},
                   {q("TIPODES"), tipo_destino},
                   {q("TIPOORI"), tipo},
                   {q("IDORI"), id}});
        fila.execute();
    }
    tr.commit();
    return lote;
}

// A linear search; a type not in the table, such as the purchase invoice, yields an empty routine.
QString consulta_de(int tipo) {
    for (const Consulta &c : consultas)
        if (c.tipo == tipo)
            return QLatin1String(c.rutina);
    return {};
}

} // namespace cxpagar

Tfcxpagar::Tfcxpagar(QWidget *parent)
    : VentanaLista(descriptor(), fdm->solo_consulta ? Modo::Lista : Modo::Selector, parent) {
    // Read and cleared so the slot serves only this opening and a later window does not inherit
    // the supplier.
    m_proveedor = fdmter->tercero_sel;
    fdmter->tercero_sel.clear();
    // Asked by a disbursement: the documents go back to the window that asked, if it is still
    // there when they are chosen.
    m_seleccion = fdmcxp->seleccion_cxpagar;
    // Also one-shot. The active window at creation is the one that asked; held in a QPointer, it
    // becomes null once closed, which abridor_presente checks.
    fdmcxp->seleccion_cxpagar = false;
    if (m_seleccion)
        m_abridor = ventanas::activa();

    auto *cabecera = new QGridLayout;
    ENit = new QLineEdit(m_proveedor, this);
    ENit->setObjectName(q("ENit"));
    ENombre = new QLineEdit(this);
    ENombre->setObjectName(q("ENombre"));
    for (QLineEdit *e : {ENit, ENombre}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    ENit->setMaximumWidth(130);
    EFecha = new DateEdit(this);
    EFecha->setObjectName(q("EFecha"));
    EFecha->setDate(QDate::currentDate());
    auto *acreedor = new QLabel(q("Acreedor:"), this);
    acreedor->setBuddy(ENit);
    auto *fecha = new QLabel(q("Fecha:"), this);
    fecha->setBuddy(EFecha);
    cabecera->addWidget(acreedor, 0, 0);
    cabecera->addWidget(ENit, 0, 1);
    cabecera->addWidget(ENombre, 0, 2);
    cabecera->addWidget(fecha, 0, 3);
    cabecera->addWidget(EFecha, 0, 4);
    cabecera->setColumnStretch(2, 1);
    cuerpo()->addLayout(cabecera);

    SBMarcados =
        boton(botones(), q("F5:Seleccionar marcados"), Qt::Key_F5, [this] { SBMarcadosClick(); });
    SBConsultar = boton(botones(), q("F4: Consultar"), Qt::Key_F4, [this] { SBConsultarClick(); });
    SBAbonos = boton(botones(), q("F8: Abonos"), Qt::Key_F8, [this] { SBAbonosClick(); });
    // The supplier fields take no focus, so this key is the way back to the date.
    teclas().al(Qt::SHIFT | Qt::Key_F12, [this] { EFecha->setFocus(); });
    if (fdm->solo_consulta) {
        SBMarcados->hide();
        boton_elegir()->hide();
    }

    DataGrid *grid = rejilla();
    grid->setMultiSelect(true);
    grid->setFooterVisible(true);
    // A title re-reads the list in its column's order at the date shown.
    grid->setTitleSort(false);
    // Ordering by a title re-queries the server so all rows are ordered, not only the packets
    // fetched so far.
    connect(grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, grid](int columna) {
                if (db::Field *f = grid->model()->fieldAt(columna)) {
                    m_orden = f->name();
                    leer();
                }
            });
    // Every read resets the model: the buttons follow whether it has rows, and the loader starts
    // over for the new result.
    connect(lista(), &db::ClientDataSet::modelReset, this, [this] {
        habilitar();
        m_carga.start();
    });
    m_carga.setInterval(0);
    // Stops once the list is closed, fully fetched, or a fetch fails, so a failed fetch is not
    // retried on every turn.
    connect(&m_carga, &QTimer::timeout, this, [this] {
        if (!lista()->isActive() || lista()->isFullyFetched() ||
            !intentar([this] { lista()->fetchMore(); }))
            m_carga.stop();
    });
    connect(EFecha, &QDateEdit::dateChanged, this, [this] { leer(); });

    // Evaluated at each read, so a new date is what the server receives after dateChanged.
    parametro(q("PROVEEDOR"), [this] { return db::Value(m_proveedor); });
    parametro(q("FECHA"), [this] { return db::Value(EFecha->date()); });
    // Run through intentar like the other server calls; without a name the window still opens.
    intentar([this] { ENombre->setText(fdmter->nombre_proveedor(m_proveedor)); });
    preparar();
    // Set before the first read so it brings only the first 100 rows.
    lista()->packetRecords = kPaquete;
    leer();
    habilitar();
}

void Tfcxpagar::leer() {
    abrir(m_orden);
}

bool Tfcxpagar::vacia() const {
    return !lista()->isActive() || lista()->isEmpty();
}

void Tfcxpagar::habilitar() {
    const bool hay = !vacia();
    for (QPushButton *b : {SBMarcados, SBConsultar, SBAbonos, boton_elegir()})
        b->setEnabled(hay);
}

void Tfcxpagar::sin_filas() {
    fdm->dialogs().information(q(kNadaQueElegir));
}

// True outside selection mode or while the asker is open; otherwise it says so and refuses.
bool Tfcxpagar::abridor_presente() {
    if (!m_seleccion || m_abridor)
        return true;
    fdm->dialogs().information(
        q("La ventana que pidió los documentos ya se cerró: no se le entrega nada."));
    return false;
}

// The slots hold trimmed strings; nothing is handed over when the asker has closed.
void Tfcxpagar::al_elegir(const Fila &fila) {
    if (!abridor_presente())
        return;
    fdm->tipo_doc_sel = fila.value(q("TIPO")).toString();
    fdm->nomtipo_doc_sel = fila.value(q("TIPONOM")).toString().trimmed();
    fdm->prefijo_doc_sel = fila.value(q("PREFIJO")).toString().trimmed();
    fdm->numero_doc_sel = fila.value(q("NUMERO")).toString().trimmed();
}

// In selection mode a double click chooses the row; otherwise it consults it.
void Tfcxpagar::doble_click() {
    if (m_seleccion)
        seleccionar();
    else
        SBConsultarClick();
}

void Tfcxpagar::SBMarcadosClick() {
    if (vacia()) {
        sin_filas();
        return;
    }
    // Sorted by row so batch items follow the list's order, not the order of marking: rows 5 and 2
    // marked become item 0 for row 2 and item 1 for row 5.
    QModelIndexList marcadas = rejilla()->view()->selectionModel()->selectedRows();
    std::sort(marcadas.begin(), marcadas.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // With nothing marked, or the asker gone, no batch is written and consolidado_sel is left
    // alone, yet the window still ends below.
    if (!marcadas.isEmpty() && abridor_presente()) {
        const db::ClientDataSet &ds = *lista();
        const int tipo = ds.field(q("TIPO")).index(), id = ds.field(q("ID")).index();
        std::vector<cxpagar::Documento> documentos;
        for (const QModelIndex &m : marcadas)
            documentos.emplace_back(ds.valueAt(m.row(), tipo).toInt(),
                                    ds.valueAt(m.row(), id).toInt());
        int lote = 0;
        // A failed write returns here, leaving the window open and consolidado_sel unchanged.
        if (!intentar([&] { lote = cxpagar::escriba_lote(documentos, kEgreso); }))
            return;
        fdm->consolidado_sel = lote;
    }
    terminar(true);
}

void Tfcxpagar::SBConsultarClick() {
    // An empty list or a row of type 0 both end in the message.
    const int tipo = vacia() ? 0 : lista()->field(q("TIPO")).asInteger();
    if (tipo == 0) {
        fdm->dialogs().information(q(kNoExiste));
        return;
    }
    const QString id = lista()->field(q("ID")).asString();
    const QString rutina = cxpagar::consulta_de(tipo);
    // The advance consultation takes its id from the advance's print slot.
    if (tipo == 55 && escritorio().entradas && escritorio().entradas->disponible(rutina))
        fdmcxp->id_imprimir_anticipoprov = id;
    abrir_consulta(rutina, tipo, id);
}

void Tfcxpagar::SBAbonosClick() {
    if (vacia()) {
        fdm->dialogs().information(q(kNoExiste));
        return;
    }
    // The payments window reads the document from these slots, so they are filled before it is
    // created.
    fdm->tipo_doc_abonos = lista()->field(q("TIPO")).asString();
    fdm->id_doc_abonos = lista()->field(q("ID")).asString();
    ventanas::abrir_desde(new Tfabonoscxp, this);
}

// Placed in cascade under the routine cxpagar_proveedor.
void registrar_cxpagar(Entradas &entradas) {
    entradas.registrar_ventana(
        q("cxpagar_proveedor"), [](QWidget *parent) { return new Tfcxpagar(parent); },
        ventanas::Colocacion::Cascada);
}
