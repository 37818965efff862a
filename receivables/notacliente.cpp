/*
 * Builds the two customer-note windows on the VentanaDatos base. The base part owns the
 * NOTAS_CLIENTES and type datasets, lays the shared controls on a grid, binds them to note fields,
 * and saves or cancels. The new-note window adds a document row: its type combo and number box
 * find a receivable through cartera::busque_documento and store its type, id, text and branch in
 * the note. Document data also arrive from the portfolio through fdm's selection slots, which are
 * consumed on each activation.
 */
#include "notacliente.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "dmcar.h"
#include "entradas.h"
#include "escritorio.h"
#include "parties/dmter.h"
#include "reglascartera.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

QString q(const char *texto) {
    return QString::fromUtf8(texto);
}

} // namespace

// --- Both windows ----------------------------------------------------------------------------

VentanaNotaCliente::VentanaNotaCliente(const char *nombre, QWidget *parent)
    : VentanaDatos(nombre, q("Notas de clientes"), parent) {
    // Each window sets :ID before preparar: the change window uses the note's id, the new-note
    // window -1.
    CNotas = dataset("CNotas", q("SELECT * FROM NOTAS_CLIENTES WHERE NOCL_ID =  :ID"));
    CTipos = dataset("CTipos", q("select * from tipo_nota_cliente order by tino_cod"));
}

db::Field &VentanaNotaCliente::campo(const char *nombre) const {
    return CNotas->field(q(nombre));
}

// CTipos must already be open and fetched, since the type list is filled from its rows here.
void VentanaNotaCliente::crear_controles(QGridLayout *rejilla, int fila_documento) {
    CBTipoNota = new LookupCombo(this);
    CBTipoNota->setObjectName(q("CBTipoNota"));
    ECliente = new QLineEdit(this);
    ECliente->setObjectName(q("ECliente"));
    ENombre = new QLineEdit(this);
    ENombre->setObjectName(q("ENombre"));
    for (QLineEdit *e : {ECliente, ENombre}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    EMensaje = new QLineEdit(this);
    EMensaje->setObjectName(q("EMensaje"));
    ERecordar = new DateEdit(this);
    ERecordar->setObjectName(q("ERecordar"));
    EFecha = new DateEdit(this);
    EFecha->setObjectName(q("EFecha"));

    int fila = 0;
    // Skips the row kept for documents; a widget without a partner spans columns 1 and 2. With
    // fila_documento 1 the rows are 0, 2, 3, 4 and 5; with -1 they are 0 to 4.
    auto agregar = [&](const char *titulo, QWidget *w, QWidget *w2 = nullptr) {
        if (fila == fila_documento)
            ++fila;
        rejilla->addWidget(new QLabel(q(titulo), this), fila, 0);
        rejilla->addWidget(w, fila, 1, 1, w2 ? 1 : 2);
        if (w2)
            rejilla->addWidget(w2, fila, 2);
        ++fila;
    };
    agregar("Tipo de Nota:", CBTipoNota);
    agregar("Cliente:", ECliente, ENombre);
    agregar("Mensaje:", EMensaje);
    agregar("Recordar:", ERecordar);
    agregar("Fecha:", EFecha);
    rejilla->setColumnStretch(2, 2);

    QList<QPair<QString, QString>> tipos;
    for (int i = 0; i < CTipos->recordCount(); ++i)
        tipos.append({CTipos->valueAt(i, CTipos->field(q("TINO_COD")).index()).toString(),
                      CTipos->valueAt(i, CTipos->field(q("TINO_NOM")).index()).toString()});
    CBTipoNota->setItems(tipos);
    bindField(CBTipoNota, campo("TINO_COD"));
    bindField(EMensaje, campo("NOCL_TEXTO"));
    bindField(ERecordar, campo("NOCL_ALARMA"));
    bindField(EFecha, campo("NOCL_FECHA"));
    // Enter moves on to the next control.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });
}

// The row before the buttons takes the spare height: a footer at 7 stretches row 6, a footer at 6
// stretches row 5.
void VentanaNotaCliente::crear_pie(QGridLayout *rejilla, int fila) {
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    SBGrabar = boton(botones, q("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBCancelar = boton(botones, q("ESC:Cancelar"), Qt::Key_Escape, [this] { SBCancelarClick(); });
    rejilla->addLayout(botones, fila, 0, 1, 3);
    rejilla->setRowStretch(fila - 1, 1);
}

void VentanaNotaCliente::mostrar_cliente(const QString &nit) {
    ECliente->setText(nit);
    intentar([&] { ENombre->setText(fdmter->nombre_cliente(nit)); });
}

void VentanaNotaCliente::SBGrabarClick() {
    // Control edits are pushed into the fields before saving; if guardar refuses, the window stays
    // open with the note.
    confirmar_edicion();
    if (guardar(*CNotas))
        terminar(true);
}

// --- New note --------------------------------------------------------------------------------

Tfnotacliente::Tfnotacliente(QWidget *parent) : VentanaNotaCliente("fnotacliente", parent) {
    // Taking the flag resets it to false, so only this window sees the portfolio's request.
    const bool de_documento = std::exchange(fdmter->nota_documento, false);
    const QString nit = std::exchange(fdmter->tercero_doc, QString());
    CNotas->setParam(q("ID"), -1);
    preparar();
    intentar([this] {
        CTipos->open();
        CTipos->fetchAll();
        CNotas->open();
    });
    auto *rejilla = new QGridLayout(this);
    crear_controles(rejilla, 1);
    CBTipoDoc = new QComboBox(this);
    CBTipoDoc->setObjectName(q("CBTipoDoc"));
    // Entries added here carry no data, so their type is later found by name through
    // tipo_de_nombre.
    for (const cartera::TipoNota &t : cartera::tipos_nota())
        CBTipoDoc->addItem(QLatin1String(t.nombre));
    ENumDoc = new QLineEdit(this);
    ENumDoc->setObjectName(q("ENumDoc"));
    // The event filter turns a double click in the number box into a search.
    ENumDoc->installEventFilter(this);
    SBBuscar = new QPushButton(q("..."), this);
    SBBuscar->setObjectName(q("SBBuscar"));
    SBBuscar->setFocusPolicy(Qt::NoFocus);
    auto *documento = new QHBoxLayout;
    documento->addWidget(CBTipoDoc);
    documento->addWidget(ENumDoc, 1);
    documento->addWidget(SBBuscar);
    rejilla->addWidget(new QLabel(q("Tipo doc.:"), this), 1, 0);
    rejilla->addLayout(documento, 1, 1, 1, 2);
    crear_pie(rejilla, 7);
    connect(SBBuscar, &QPushButton::clicked, this, [this] { SBBuscarClick(); });
    // Only a real edit triggers the look-up; clearing the flag keeps a later focus change from
    // repeating it.
    connect(ENumDoc, &QLineEdit::editingFinished, this, [this] {
        if (ENumDoc->isModified()) {
            ENumDoc->setModified(false);
            valide_documento();
        }
    });
    campo("TINO_COD").onChange = [this](db::Field &) { tipo_nota_cambiado(); };

    intentar([&] {
        CNotas->append();
        campo("NOCL_ID").setValue(0); // the server gives the note its own id
        campo("TERC_NIT").setValue(nit);
        const int primero = CTipos->isEmpty()
                                ? 0
                                : CTipos->valueAt(0, CTipos->field(q("TINO_COD")).index()).toInt();
        // From the portfolio the type is the document note; otherwise it is the first type by
        // code, or 0 when there are none.
        campo("TINO_COD").setValue(de_documento ? cartera::kNotaDocumento : primero);
        campo("NOCL_FECHA").setValue(QDate::currentDate());
        campo("NOCL_ALARMA").setValue(QDate::currentDate().addDays(30));
        campo("NOCL_TIPODOC").setValue(0);
        campo("NOCL_IDDOC").setValue(0);
        campo("NOCL_NUMDOC").setValue(QString());
        // A note about no document goes under the customer's first branch.
        const db::Value sucursal = fdm->Talmera.queryValue(
            q("select first 1 clcu_cod from cliente_sucursales where terc_nit = :nit order by "
              "clcu_cod"),
            {{q("nit"), nit}});
        // A customer with no branches leaves the branch empty; a later document with its own
        // branch replaces it.
        campo("CLSU_COD").setValue(sucursal.isNull() ? QString() : sucursal.toString());
    });
    mostrar_cliente(nit);
    if (de_documento) {
        campo("TINO_COD").readOnly = true;
        CBTipoNota->setEnabled(false);
        SBBuscar->setVisible(false);
        // Consumes the document the portfolio left in fdm's slots before the window first shows.
        tomar_documento();
    }
    tipo_nota_cambiado();
    // Each activation takes any document the portfolio search left, so a pick made after
    // SBBuscarClick lands here.
    al_activar([this] { tomar_documento(); });
    resize(394, 301);
    poner_foco_inicial(de_documento ? static_cast<QWidget *>(EMensaje) : CBTipoNota);
}

void Tfnotacliente::tipo_nota_cambiado() {
    const bool documento = campo("TINO_COD").asInteger() == cartera::kNotaDocumento;
    CBTipoDoc->setEnabled(documento);
    ENumDoc->setEnabled(documento);
    SBBuscar->setEnabled(documento);
}

void Tfnotacliente::tomar_documento() {
    // Nothing is taken unless a number was left; the number decides, whatever the other slots
    // hold.
    if (fdm->numero_doc_sel.isEmpty())
        return;
    const int tipo = std::exchange(fdm->tipo_doc_sel, QString()).toInt();
    const QString texto = std::exchange(fdm->prefijo_doc_sel, QString()) +
                          std::exchange(fdm->numero_doc_sel, QString());
    fdm->nomtipo_doc_sel.clear();
    intentar([&] { campo("TINO_COD").setValue(cartera::kNotaDocumento); });
    // The document keeps its own type: one the list lacks joins it rather than pass for another.
    QString nombre = cartera::nombre_tipo_nota(tipo);
    // Example: type 31 shows as FACTVENT; a type not in the list, such as 99, is added as "99"
    // with 99 as its data.
    if (nombre.isEmpty())
        nombre = QString::number(tipo);
    if (CBTipoDoc->findText(nombre) < 0)
        CBTipoDoc->addItem(nombre, tipo);
    CBTipoDoc->setCurrentText(nombre);
    ENumDoc->setText(texto);
    valide_documento();
}

void Tfnotacliente::valide_documento() {
    // Items added by tomar_documento carry their type as data; the list's own items are matched by
    // name, e.g. DEVVENTA gives 33 and an unknown text gives 0.
    const int tipo = CBTipoDoc->currentData().isValid()
                         ? CBTipoDoc->currentData().toInt()
                         : cartera::tipo_de_nombre(CBTipoDoc->currentText());
    cartera::DocumentoNota d;
    // If the search fails inside intentar, the note's document fields keep their values.
    if (!intentar([&] {
            d = cartera::busque_documento(tipo, ENumDoc->text(), campo("TERC_NIT").asString(),
                                          campo("NOCL_FECHA").asDate());
        }))
        return;
    intentar([&] {
        // No document was found: the note is cleared of any document, and the warning appears only
        // when something was typed.
        if (d.id == 0) {
            campo("NOCL_TIPODOC").setValue(0);
            campo("NOCL_IDDOC").setValue(0);
            campo("NOCL_NUMDOC").setValue(QString());
            if (!ENumDoc->text().trimmed().isEmpty())
                fdm->dialogs().information(q("No existe el documento a pagar"));
            ENumDoc->clear();
            return;
        }
        campo("NOCL_NUMDOC").setValue(d.texto);
        campo("NOCL_TIPODOC").setValue(d.tipo);
        campo("NOCL_IDDOC").setValue(d.id);
        if (!d.sucursal.isEmpty())
            campo("CLSU_COD").setValue(d.sucursal);
    });
}

void Tfnotacliente::SBBuscarClick() {
    // Does nothing while the note type is not about a document, or while the portfolio entry is
    // unavailable.
    if (!ENumDoc->isEnabled())
        return;
    Entradas *entradas = escritorio().entradas;
    if (!entradas || !entradas->disponible(q("cartera_cliente")))
        return;
    // Sets the selection flag, clears solo_consulta and passes this note's customer before running
    // the portfolio entry.
    fdmcar->seleccion_cartera = true;
    fdm->solo_consulta = false;
    fdmter->tercero_sel = campo("TERC_NIT").asString();
    entradas->ejecutar(q("cartera_cliente"));
}

bool Tfnotacliente::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == ENumDoc && evento->type() == QEvent::MouseButtonDblClick) {
        SBBuscarClick();
        return true;
    }
    return VentanaNotaCliente::eventFilter(objeto, evento);
}
