/*
 * Runs the designer of one print format: a header row in formatos with its data items in
 * formato_datos and its texts, lines, boxes and pictures in formato_lineas, all keyed by TIDO_COD
 * and PREF_PRE. The base constructor creates the three datasets, makes the two item sets details
 * of the header, and builds the header widgets, the grids and the picture panel. A subclass then
 * calls construir to lay the window out around its own document and prefix controls, and abrir to
 * open the datasets for a type and prefix and bind the header fields. Tfnvoformato opens with type
 * 0, appends a header and fills in the type and prefix as the user picks them. Tfmodformato opens
 * the format selected in fdm. Saving maps the printer name to its code and saves the header
 * dataset, closing only on success.
 */
#include "disenoformato.h"

#include "dm.h"
#include "egreso.h"
#include "formato.h"
#include "recibo.h"
#include "trabajo.h"
#include "ui/datagrid.h"
#include "ui/fieldbinder.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;

namespace {

// Flag values written to the S/N columns of the format and its items.
const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");
// Both a query parameter name and the header field that links the detail datasets.
const QString kTipo = QStringLiteral("TIDO_COD");
const QString kPrefijo = QStringLiteral("PREF_PRE");

// Moves a browsing dataset into edit so the write takes effect; a row already in insert or edit is
// written as it is.
void asignar(ClientDataSet &ds, const char *campo, const db::Value &valor) {
    if (ds.state() == ClientDataSet::State::Browse)
        ds.edit();
    ds.field(QLatin1String(campo)).setValue(valor);
}

// Builds the pick list for the "Dato" column from a descriptor's data names. Type 61 uses the
// receipt's names, and 62 or 72 use the disbursement's. Any other type gives an empty,
// unsorted-by-nothing list, so the column offers no choices: abrir(0, …) from the new-format
// window ends here with no names.
QStringList nombres_datos(int tipo) {
    QStringList r;
    const impresion::Descriptor *descriptor = nullptr;
    if (tipo == 61)
        descriptor = &impresion::descriptor_recibo();
    else if (tipo == 62 || tipo == 72) // the cheque prints a disbursement
        descriptor = &impresion::descriptor_egreso();
    if (descriptor)
        for (const impresion::DefinicionDato &d : descriptor->datos)
            r << d.nombre;
    r.sort();
    return r;
}

// A narrow, 36-wide checkbox column for an S/N flag.
DataSetModel::Column marca(const char *campo, const char *titulo) {
    DataSetModel::Column c(QLatin1String(campo), QString::fromUtf8(titulo), 36);
    c.checkBox = true;
    return c;
}

} // namespace

// The three queries share parameter names; the details take their values from the header through
// the links made below.
DisenoFormato::DisenoFormato(const char *nombre, const QString &titulo_lineas, QWidget *parent)
    : VentanaDatos(nombre, QStringLiteral("Definición de formatos documentos"), parent),
      CFormatos(dataset("CFormatos", QStringLiteral("select * from formatos where tido_cod = "
                                                    ":TIDO_COD and pref_pre = :PREF_PRE"))),
      CDatos(dataset("CDatos", QStringLiteral("select * from formato_datos where tido_cod = "
                                              ":TIDO_COD and pref_pre = :PREF_PRE"))),
      CLineas(dataset("CLineas", QStringLiteral("select * from formato_lineas where tido_cod = "
                                                ":TIDO_COD and pref_pre = :PREF_PRE"))),
      m_titulo_lineas(titulo_lineas) {
    resize(760, 560);
    // Both item sets follow the current header row by type and prefix.
    CFormatos->addDetail(CDatos, {kTipo, kPrefijo});
    CFormatos->addDetail(CLineas, {kTipo, kPrefijo});
    preparar();

    const auto linea = [this] {
        auto *e = new QLineEdit(this);
        // Enter in a header field moves on to the next one.
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        return e;
    };
    CBImpresora = new QComboBox(this);
    CBImpresora->setEditable(true);
    // Editable so that a printer name not installed on this machine can still be typed.
    CBImpresora->addItems(QPrinterInfo::availablePrinterNames());
    EFORM_NROITEMS = linea();
    CHFORM_PAGINAS = new QCheckBox(QStringLiteral("Permitir varias &páginas"), this);
    EFORM_ENTRELINEA = linea();
    CBFORM_FONT = new QComboBox(this);
    CBFORM_FONT->setEditable(true);
    CBFORM_FONT->addItems(QFontDatabase::families());
    EFORM_FSIZE = linea();
    EFORM_PAPELAN = linea();
    EFORM_PAPELAL = linea();

    // A new data item gets the next item number from siguiente_item on the database, starts at 1,
    // takes the header's current font and size, is printed, and has the repeat, liquidation and
    // variable-Y flags off.
    CDatos->onNewRecord = [this](ClientDataSet &ds) {
        ds.field(QStringLiteral("DAFO_ITEM")).setValue(impresion::siguiente_item(fdm->Talmera));
        ds.field(QStringLiteral("DAFO_INI")).setValue(1);
        ds.field(QStringLiteral("DAFO_FONT"))
            .setValue(CFormatos->field(QStringLiteral("FORM_FONT")).value());
        ds.field(QStringLiteral("DAFO_FSIZE"))
            .setValue(CFormatos->field(QStringLiteral("FORM_FSIZE")).value());
        ds.field(QStringLiteral("DAFO_IMPRIME")).setValue(S);
        ds.field(QStringLiteral("DAFO_REPITE")).setValue(N);
        ds.field(QStringLiteral("DAFO_LIQUIDA")).setValue(N);
        ds.field(QStringLiteral("DAFO_POSYVAR")).setValue(N);
    };
    // A new line row defaults to a text row ("T"), takes the header's font and size, and has its
    // variable-Y flag (FOLI_LIQUIDA, shown as "Y. var") set to S.
    CLineas->onNewRecord = [this](ClientDataSet &ds) {
        ds.field(QStringLiteral("FOLI_ITEM")).setValue(impresion::siguiente_item(fdm->Talmera));
        ds.field(QStringLiteral("FOLI_TIPO")).setValue(QStringLiteral("T"));
        ds.field(QStringLiteral("FOLI_FONT"))
            .setValue(CFormatos->field(QStringLiteral("FORM_FONT")).value());
        ds.field(QStringLiteral("FOLI_FSIZE"))
            .setValue(CFormatos->field(QStringLiteral("FORM_FSIZE")).value());
        ds.field(QStringLiteral("FOLI_LIQUIDA")).setValue(S);
    };

    GDatos = vista(new DataGrid(*CDatos, this));
    GDatos->setObjectName(QStringLiteral("GDatos"));
    GDatos->setDialogs(&fdm->dialogs());
    GLineas = vista(new DataGrid(*CLineas, this));
    GLineas->setObjectName(QStringLiteral("GLineas"));
    GLineas->setDialogs(&fdm->dialogs());
    // Double-clicking a line row opens the picture panel, but only for a picture row.
    connect(GLineas->view(), &QTableView::doubleClicked, this, [this] { mostrar_grafico(); });

    PGrafico = new QGroupBox(QStringLiteral("Gráfico"), this);
    PGrafico->setObjectName(QStringLiteral("PGrafico"));
    auto *grafico = new QVBoxLayout(PGrafico);
    IGrafico = new QPushButton(PGrafico);
    IGrafico->setFlat(true);
    IGrafico->setIconSize(QSize(240, 160));
    IGrafico->setMinimumSize(250, 170);
    connect(IGrafico, &QPushButton::clicked, this, [this] { cargar_grafico(); });
    grafico->addWidget(IGrafico, 1);
    auto *continuar = new QHBoxLayout;
    continuar->addStretch(1);
    boton(continuar, QStringLiteral("Continuar"), 0, [this] { PGrafico->hide(); });
    grafico->addLayout(continuar);
    // Hidden until a picture row is double-clicked; "Continuar" hides it again.
    PGrafico->hide();

    // F2 saves and Escape runs the subclass's own cancel.
    teclas().al(Qt::Key_F2, [this] { SBGrabarClick(); }).al(Qt::Key_Escape, [this] {
        SBCancelarClick();
    });
}

// Label and widget pairs go in columns 0–1 and 2–3, and only the widget columns stretch. The page
// checkbox sits unlabelled in column 3 of row 3.
void DisenoFormato::construir(QWidget *documento, QWidget *prefijo) {
    auto *encabezado = new QGridLayout;
    encabezado->setVerticalSpacing(2);
    const auto fila = [&](int f, int c, const char *titulo, QWidget *w) {
        encabezado->addWidget(new QLabel(QString::fromUtf8(titulo), this), f, c);
        encabezado->addWidget(w, f, c + 1);
    };
    fila(0, 0, "Documento:", documento);
    fila(0, 2, "Prefijo:", prefijo);
    fila(1, 0, "Impresora:", CBImpresora);
    fila(1, 2, "Tipo de letra:", CBFORM_FONT);
    fila(2, 0, "Número de repeticiones items:", EFORM_NROITEMS);
    fila(2, 2, "Tamaño:", EFORM_FSIZE);
    fila(3, 0, "Espacio entre líneas:", EFORM_ENTRELINEA);
    encabezado->addWidget(CHFORM_PAGINAS, 3, 3);
    fila(4, 0, "Ancho:", EFORM_PAPELAN);
    fila(4, 2, "Alto:", EFORM_PAPELAL);
    encabezado->setColumnStretch(1, 1);
    encabezado->setColumnStretch(3, 1);

    // Installs the window's layout on this widget, so it is meant to be built once per window.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(encabezado);
    layout->addWidget(new QLabel(QStringLiteral("Datos a imprimir"), this));
    layout->addWidget(GDatos, 3);
    layout->addWidget(new QLabel(m_titulo_lineas, this));
    auto *abajo = new QHBoxLayout;
    abajo->addWidget(GLineas, 1);
    abajo->addWidget(PGrafico);
    layout->addLayout(abajo, 2);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    boton(botones, QStringLiteral("F2: Grabar"), 0, [this] { SBGrabarClick(); });
    boton(botones, QStringLiteral("Esc: Cancelar"), 0, [this] { SBCancelarClick(); });
    layout->addLayout(botones);
}

bool DisenoFormato::abrir(int tipo, const QString &prefijo) {
    // The header and both details open inside one intentar. If any open fails, nothing below is
    // bound or connected.
    const bool leido = intentar([&] {
        CFormatos->setParam(kTipo, tipo);
        CFormatos->setParam(kPrefijo, prefijo);
        CFormatos->open();
        CDatos->open();
        CLineas->open();
    });
    if (!leido)
        return false;
    bindField(EFORM_NROITEMS, CFormatos->field(QStringLiteral("FORM_NROITEMS")));
    bindField(EFORM_ENTRELINEA, CFormatos->field(QStringLiteral("FORM_ENTRELINEA")));
    bindField(EFORM_FSIZE, CFormatos->field(QStringLiteral("FORM_FSIZE")));
    bindField(EFORM_PAPELAN, CFormatos->field(QStringLiteral("FORM_PAPELAN")));
    bindField(EFORM_PAPELAL, CFormatos->field(QStringLiteral("FORM_PAPELAL")));
    // The page checkbox and the font combo are not bound to fields. Their changes write through
    // asignar, which first puts the header into edit.
    connect(CHFORM_PAGINAS, &QCheckBox::toggled, this,
            [this](bool si) { asignar(*CFormatos, "FORM_PAGINAS", si ? S : N); });
    connect(CBFORM_FONT, &QComboBox::currentTextChanged, this,
            [this](const QString &f) { asignar(*CFormatos, "FORM_FONT", f.trimmed()); });

    // One font list feeds the pick lists of both grids.
    const QStringList fuentes = QFontDatabase::families();
    DataSetModel::Column dato(QStringLiteral("DAFO_DATO"), QStringLiteral("Dato"), 190);
    dato.pickList = nombres_datos(tipo);
    DataSetModel::Column fuente(QStringLiteral("DAFO_FONT"), QStringLiteral("Font"), 110);
    fuente.pickList = fuentes;
    GDatos->setColumns({dato,
                        marca("DAFO_IMPRIME", "Impr."),
                        {QStringLiteral("DAFO_POSX"), QStringLiteral("Pos. X"), 50},
                        {QStringLiteral("DAFO_POSY"), QStringLiteral("Pos Y"), 50},
                        {QStringLiteral("DAFO_INI"), QStringLiteral("Inicio"), 45},
                        {QStringLiteral("DAFO_LONG"), QStringLiteral("Long."), 45},
                        {QStringLiteral("DAFO_FORMATO"), QStringLiteral("Decimales"), 60},
                        marca("DAFO_REPITE", "Rep."),
                        fuente,
                        {QStringLiteral("DAFO_FSIZE"), QStringLiteral("Tamaño"), 50},
                        marca("DAFO_LIQUIDA", "Liq"),
                        marca("DAFO_POSYVAR", "PYV")});
    DataSetModel::Column tipoLinea(QStringLiteral("FOLI_TIPO"), QStringLiteral("Tipo"), 70);
    // Line types are stored as one letter and shown by the names below.
    tipoLinea.pickList = {QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("C"),
                          QStringLiteral("G")};
    tipoLinea.names = {{QStringLiteral("T"), QStringLiteral("Texto")},
                       {QStringLiteral("L"), QStringLiteral("Linea")},
                       {QStringLiteral("C"), QStringLiteral("Cuadro")},
                       {QStringLiteral("G"), QStringLiteral("Gráfico")}};
    DataSetModel::Column fuenteLinea(QStringLiteral("FOLI_FONT"), QStringLiteral("Font"), 110);
    fuenteLinea.pickList = fuentes;
    GLineas->setColumns({tipoLinea,
                         {QStringLiteral("FOLI_POSX"), QStringLiteral("Pos. X"), 50},
                         {QStringLiteral("FOLI_POSY"), QStringLiteral("Pos. Y"), 50},
                         {QStringLiteral("FOLI_X"), QStringLiteral("Long. X"), 50},
                         {QStringLiteral("FOLI_Y"), QStringLiteral("Long. Y"), 50},
                         {QStringLiteral("FOLI_CADENA"), QStringLiteral("Texto"), 170},
                         fuenteLinea,
                         {QStringLiteral("FOLI_FSIZE"), QStringLiteral("Tamaño"), 50},
                         marca("FOLI_LIQUIDA", "Y. var")});
    // Data items are sorted by name and line rows by column 5, which is FOLI_CADENA ("Texto").
    GDatos->sortByColumn(0, Qt::AscendingOrder);
    GLineas->sortByColumn(5, Qt::AscendingOrder);
    mostrar_encabezado();
    return true;
}

void DisenoFormato::mostrar_encabezado() {
    // With no header row, the checkbox, font and printer controls keep whatever they showed.
    if (CFormatos->isEmpty())
        return;
    // Blocks signals so that showing the stored values does not fire the handlers from abrir,
    // which would put the header into edit.
    const QSignalBlocker a(CHFORM_PAGINAS), b(CBFORM_FONT);
    CHFORM_PAGINAS->setChecked(CFormatos->field(QStringLiteral("FORM_PAGINAS")).asString() == S);
    CBFORM_FONT->setCurrentText(CFormatos->field(QStringLiteral("FORM_FONT")).asString());
    // The header stores a printer code. impresora_de_formato turns it into the name shown, and a
    // blank code leaves the combo empty.
    const QString impresora = CFormatos->field(QStringLiteral("FORM_IMPRE")).asString().trimmed();
    CBImpresora->setCurrentText(impresora.isEmpty() ? QString()
                                                    : impresion::impresora_de_formato(impresora));
}

bool DisenoFormato::SBGrabarClick() {
    // Posts pending edits first, so the save includes them.
    confirmar_edicion();
    const QString impresora = CBImpresora->currentText().trimmed();
    // The typed printer name is stored as its code, and a blank name stores null. On a failed save
    // the method returns false and the window stays open with the design.
    asignar(*CFormatos, "FORM_IMPRE",
            impresora.isEmpty() ? db::Value() : db::Value(impresion::codigo_impresora(impresora)));
    if (!guardar(*CFormatos))
        return false;
    terminar(true);
    return true;
}

// Works only on the current line row, and only if it is a picture row. Empty or unreadable bytes
// give a null image, and the button then shows "(sin imagen)" instead of an icon.
void DisenoFormato::mostrar_grafico() {
    if (CLineas->isEmpty() ||
        CLineas->field(QStringLiteral("FOLI_TIPO")).asString() != QLatin1String("G"))
        return;
    QImage imagen;
    imagen.loadFromData(CLineas->field(QStringLiteral("FOLI_IMAGEN")).value().toBytes());
    IGrafico->setIcon(QIcon(QPixmap::fromImage(imagen)));
    IGrafico->setText(imagen.isNull() ? QStringLiteral("(sin imagen)") : QString());
    PGrafico->show();
}

void DisenoFormato::cargar_grafico() {
    const QString ruta = fdm->dialogs().openFile(
        QStringLiteral("Gráfico"), {QStringLiteral("Archivos de mapas de bits (*.bmp *.png)")});
    // A cancelled file dialog, or no line row to receive the picture, changes nothing.
    if (ruta.isEmpty() || CLineas->isEmpty())
        return;
    QImage imagen(ruta);
    if (imagen.isNull()) {
        fdm->dialogs().error(QStringLiteral("No se pudo leer la imagen ") + ruta);
        return;
    }
    // Stored as PNG: lossless like the bitmap and a fraction of its size.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    // The PNG bytes go into the current line row's FOLI_IMAGEN, and the panel is then redrawn from
    // the stored bytes.
    intentar([&] { asignar(*CLineas, "FOLI_IMAGEN", png); }, CLineas);
    mostrar_grafico();
}

// --- new format -------------------------------------------------------------------------------

Tfnvoformato::Tfnvoformato(QWidget *parent)
    : DisenoFormato("fnvoformato", QStringLiteral("Textos, Lineas y cuadros "), parent) {
    // Both combos are created before construir, which places them in the header grid.
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(QStringLiteral("CBTipo"));
    CBPrefijo = new QComboBox(this);
    CBPrefijo->setObjectName(QStringLiteral("CBPrefijo"));
    construir(CBTipo, CBPrefijo);
    poner_foco_inicial(CBTipo);
    // The type list is filled and a header row appended only when abrir succeeded. The combo shows
    // the long names of the CAJA-module types and keeps each tido_cod as its item data.
    m_abierta = abrir(0, QString()) && intentar([&] {
                    CFormatos->append();
                    CFormatos->field(QStringLiteral("FORM_PAGINAS")).setValue(S);
                    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
                    db::Statement st(
                        tr, QStringLiteral("select tido_cod, tido_nomlargo from tipo_documento "
                                           "where tido_modulo = 'CAJA' order by tido_cod"));
                    st.execute();
                    while (st.next())
                        CBTipo->addItem(st.value(1).toString().trimmed(), st.value(0).toInt());
                    tr.commit();
                });
    // If the box was unchecked, this fires toggled, and the handler from abrir writes S, matching
    // the appended row's default.
    CHFORM_PAGINAS->setChecked(true);
    // No type starts selected, and only a user's choice (activated) runs tipo_elegido.
    CBTipo->setCurrentIndex(-1);
    connect(CBTipo, &QComboBox::activated, this, &Tfnvoformato::tipo_elegido);
    connect(CBPrefijo, &QComboBox::activated, this,
            [this](int i) { prefijo_elegido(CBPrefijo->itemText(i)); });
}

// Reads the chosen type's prefixes in a read-only transaction; a failed read leaves everything as
// it was.
void Tfnvoformato::tipo_elegido(int indice) {
    const int tipo = CBTipo->itemData(indice).toInt();
    QStringList prefijos;
    const bool leido = intentar([&] {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select pref_pre from prefijos where tido_cod = :tipo "
                                            "order by pref_pre"));
        st.bind(QStringLiteral("tipo"), tipo);
        st.execute();
        while (st.next())
            prefijos << st.value(0).toString().trimmed();
        tr.commit();
    });
    if (!leido)
        return;
    // A type with no prefixes cannot get a format, so the whole window is cancelled.
    if (prefijos.isEmpty()) {
        fdm->dialogs().information(
            QStringLiteral("Debe crear antes los prefijos para el tipo de documento."));
        cancelar();
        return;
    }
    // After writing the type, the first prefix is selected and checked exactly as if the user had
    // picked it.
    asignar(*CFormatos, "TIDO_COD", tipo);
    CBPrefijo->clear();
    CBPrefijo->addItems(prefijos);
    CBPrefijo->setCurrentIndex(0);
    prefijo_elegido(prefijos.first());
}

// Checks against the type already written to the header. A failed read returns and leaves any
// earlier PREF_PRE in place.
void Tfnvoformato::prefijo_elegido(const QString &prefijo) {
    const int tipo = CFormatos->field(kTipo).asInteger();
    bool existe = false;
    if (!intentar([&] {
            existe = !fdm->Talmera
                          .queryValue(QStringLiteral("select 1 from formatos where tido_cod = "
                                                     ":tipo and pref_pre = :prefijo"),
                                      {{QStringLiteral("tipo"), tipo},
                                       {QStringLiteral("prefijo"), prefijo}})
                          .isNull();
        }))
        return;
    // A format already exists for this type and prefix, so the selection is cleared and the header
    // is left with a null prefix.
    if (existe) {
        fdm->dialogs().information(
            QStringLiteral("Ya existe un formato para ese documento y prefijo."));
        CBPrefijo->setCurrentIndex(-1);
        asignar(*CFormatos, "PREF_PRE", db::Value());
        return;
    }
    asignar(*CFormatos, "PREF_PRE", prefijo);
}

// Asks before cancelling, because a new format has nothing saved yet.
void Tfnvoformato::SBCancelarClick() {
    if (fdm->dialogs().confirm(
            QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?")))
        cancelar();
}

// --- modify format ----------------------------------------------------------------------------

Tfmodformato::Tfmodformato(QWidget *parent)
    : DisenoFormato("fmodformato", QStringLiteral("Lineas y cuadros "), parent) {
    // Read-only: an existing format's type and prefix are shown but cannot change.
    ETipo = new QLineEdit(this);
    ETipo->setReadOnly(true);
    EPrefijo = new QLineEdit(this);
    EPrefijo->setReadOnly(true);
    construir(ETipo, EPrefijo);
    // The type and prefix come from the selection held in fdm.
    const int tipo = fdm->formato_tipo_sel.toInt();
    const QString prefijo = fdm->formato_prefijo_sel;
    bool hay = false;
    QString nombre;
    // abrir runs only if both lookups succeeded. The first lookup only tells whether any format at
    // all exists, so the error below can tell "no formats" from "not this one".
    m_abierta =
        intentar([&] {
            hay =
                !fdm->Talmera.queryValue(QStringLiteral("select first 1 1 from formatos")).isNull();
            nombre = fdm->Talmera
                         .queryValue(QStringLiteral("select tido_nomlargo from tipo_documento "
                                                    "where tido_cod = :tipo"),
                                     {{QStringLiteral("tipo"), tipo}})
                         .toString();
        }) &&
        abrir(tipo, prefijo);
    if (!m_abierta)
        return;
    // m_abierta set to false tells the caller, through abierta(), that the window already reported
    // why it cannot go on.
    if (!hay || CFormatos->isEmpty()) {
        fdm->dialogs().error(hay ? QStringLiteral("Formato no encontrado.")
                                 : QStringLiteral("Error.No se encuentra el Formato solicitado"));
        m_abierta = false;
        return;
    }
    ETipo->setText(nombre.trimmed());
    EPrefijo->setText(prefijo);
    poner_foco_inicial(EFORM_NROITEMS);
}

// Cancels without asking, unlike the new-format window.
void Tfmodformato::SBCancelarClick() {
    cancelar();
}
