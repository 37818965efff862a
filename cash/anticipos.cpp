/*
 * Data-entry windows for advances to a customer and to a supplier, both built on VentanaAnticipo
 * and differing only in the DefinicionVentanaAnticipo they pass in. The constructor takes the
 * party and date left in the shared data modules, opens this user's unfinished row (ID 0), offers
 * to resume it or deletes it, and loads the numbering prefixes before building controls bound to
 * the row's fields. Every change to the base or a percentage recomputes the amounts through
 * calcule_anticipo. Saving validates the row, copies it into m_anticipo, publishes type, prefix
 * and number to fdm and discards the edit; the window itself writes no advance.
 */
#include "anticipos.h"

#include "controlescaja.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "escritorio.h"
#include "numbering/numeracion.h"
#include "numbering/protocolonumeracion.h"
#include "parties/dmter.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using db::ClientDataSet;
using namespace controles_caja;

namespace {

// Customer window: the null rounding entry means the constructor never reads a rounding setting
// for it.
const DefinicionVentanaAnticipo ventana_cliente{
    anticipo_cliente,
    "fanticipoclie",
    "Anticipos a Cliente",
    507,
    370,
    "Cliente:",
    "Observaciones:",
    conf::inhabilitar_fecha_cartera,
    nullptr,
    "Se encontró un Anticipo previo incorrectamente registrado. Desea traerlo a pantalla?"};

// Supplier window: its totals are rounded with the value read from conf::redondeo_totales_cxpagar.
const DefinicionVentanaAnticipo ventana_proveedor{
    anticipo_proveedor,
    "fanticiposprov",
    "Anticipos a Proveedor",
    545,
    337,
    "Nit",
    "Observación:",
    conf::inhabilitar_fecha_cxpagar,
    &conf::redondeo_totales_cxpagar,
    "Se encontró un pago previo incorrectamente registrado. Desea traerlo a pantalla?"};

} // namespace

Tfanticipoclie::Tfanticipoclie(QWidget *parent) : VentanaAnticipo(ventana_cliente, parent) {}
Tfanticiposprov::Tfanticiposprov(QWidget *parent) : VentanaAnticipo(ventana_proveedor, parent) {}

// The numbering protocol is parented to the window, so Qt deletes it along with it.
VentanaAnticipo::VentanaAnticipo(const DefinicionVentanaAnticipo &definicion, QWidget *parent)
    : VentanaDatos(definicion.nombre, q(definicion.titulo), parent), m_def(definicion),
      m_numeracion(new ProtocoloNumeracion(definicion.anticipo.tipo, this)) {
    // The party and the date are taken once and cleared; the branch stays with its owner.
    m_tercero = fdmter->tercero_doc;
    m_fecha = fdm->fecha_doc_sel;
    fdmter->tercero_doc.clear();
    fdm->fecha_doc_sel.clear();
    if (m_def.anticipo.de_cliente)
        m_sucursal = fdmter->sucursal_sel;
    // The row is fetched by ID and user; c() prefixes each column with the advance's own column
    // prefix.
    CAnticipo = dataset("CAnticipo", QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID AND %3 = "
                                                    ":USUARIO")
                                         .arg(q(m_def.anticipo.tabla), c("ID"), c("USUARIO")));
    QString cobradores = q("select * from cobradores where ");
    // With a branch set, that branch's collectors whatever their state; otherwise only the active
    // ones of every branch.
    cobradores += fdm->sucursal != 0 ? q("sucu_id = :sucursal") : q("cobr_estado = 'S'");
    CCobradores = dataset("CCobradores", cobradores + q(" order by cobr_nom"));
    preparar();
    // Everything that touches the database runs inside intentar; its result becomes m_abierta and
    // decides whether controls get bound and whether the window closes itself.
    m_abierta = intentar([this] {
        if (m_def.redondeo)
            // A missing or unreadable setting was told by configuracion; units then.
            m_redondeo = fdm->configuracion(*m_def.redondeo).trimmed().toInt();
        if (m_def.anticipo.de_cliente) {
            if (fdm->sucursal != 0)
                CCobradores->setParam(q("sucursal"), fdm->sucursal);
            CCobradores->open();
            // Fetched completely because the collector combo is filled from every row later in
            // crear_controles.
            CCobradores->fetchAll();
        }
        abrir_anticipo();
        if (!cargar_prefijos())
            throw db::AbortOperation{};
    });
    crear_controles();
    resize(m_def.ancho, m_def.alto);
    if (QMdiArea *area_mdi = area_principal()) {
        const QSize area = area_mdi->size();
        // Centred in the MDI area, less 80 for margins: an area 1,200 wide and a width of 507 give
        // ceil(306.5) = 307.
        move(int(std::ceil((area.width() - m_def.ancho - 80) / 2.0)),
             int(std::ceil((area.height() - m_def.alto - 80) / 2.0)));
    }
    if (!m_abierta)
        QTimer::singleShot(0, this, [this] { terminar(); });
}

QString VentanaAnticipo::c(const char *sufijo) const {
    return q(m_def.anticipo.columnas) + QLatin1Char('_') + q(sufijo);
}

db::Field &VentanaAnticipo::campo(const char *sufijo) const {
    return CAnticipo->field(c(sufijo));
}

void VentanaAnticipo::abrir_anticipo() {
    // ID 0 with this user marks an advance left unfinished in a previous session.
    CAnticipo->setParam(q("ID"), 0);
    CAnticipo->setParam(q("USUARIO"), fdm->usuario);
    CAnticipo->open();
    if (!CAnticipo->isEmpty()) {
        if (fdm->dialogs().confirm(q(m_def.pregunta_previo))) {
            // Resuming edits the stored row as it is; no new row is appended.
            m_previo = true;
            CAnticipo->edit();
            return;
        }
        // Only this user's: another cashier's unfinished advance is not this window's business.
        db::Transaction tr(fdm->Talmera);
        borre_anticipo_previo(tr, m_def.anticipo, fdm->usuario);
        tr.commit();
        // Refreshed after the delete so the dataset is empty before nuevo appends.
        CAnticipo->refresh();
    }
    nuevo();
}

void VentanaAnticipo::nuevo() {
    // A stored date that does not parse as yyyy/MM/dd, or an empty one, gives today.
    const QDate fecha = QDate::fromString(m_fecha, q("yyyy/MM/dd")).isValid()
                            ? QDate::fromString(m_fecha, q("yyyy/MM/dd"))
                            : QDate::currentDate();
    CAnticipo->append();
    campo("ID").setValue(0);
    CAnticipo->field(q("TIDO_COD")).setValue(m_def.anticipo.tipo);
    CAnticipo->field(q("TERC_NIT")).setValue(m_tercero);
    campo("FECHA").setValue(fecha);
    campo("DTOFECHA").setValue(fecha);
    campo("ANULADO").setValue(q("N"));
    campo("TRANSMIT").setValue(q("N"));
    campo("USUARIO").setValue(fdm->usuario);
    // Percentages start at zero, so the first recalculation yields zero amounts.
    for (const char *p : {"IVAPORC", "RTFTEPORC", "RTIVAPORC", "RTICAPORC", "DTOFPORC"})
        campo(p).setValue(Currency());
    CAnticipo->field(q(m_def.anticipo.enlace)).setValue(0);
    CAnticipo->field(q("NUMOK")).setValue(q("N"));
    if (m_def.anticipo.de_cliente && !m_sucursal.isEmpty())
        campo("SUCURSAL").setValue(m_sucursal);
}

bool VentanaAnticipo::cargar_prefijos() {
    if (!m_numeracion->cargar_prefijos())
        return false;
    ClientDataSet &prefijos = *m_numeracion->CPrefijos;
    if (fdm->sucursal != 0) {
        const db::Field &sucursal = prefijos.field(q("SUCU_ID"));
        // The filter keeps only prefixes of the working branch; the branch is copied into the
        // lambda, the field captured by reference.
        prefijos.setFilter([&sucursal, rama = fdm->sucursal](const db::Record &r) {
            return sucursal.of(r).toInt() == rama;
        });
        // After the filter, no prefix left for this branch means no number can be given, so
        // opening fails.
        if (prefijos.isEmpty()) {
            fdm->dialogs().information(q("Debe crear antes un prefijo válido para el documento."));
            return false;
        }
    }
    db::Field &prefijo = CAnticipo->field(q("PREF_PRE"));
    db::Field &numero = campo("NUMERO");
    m_numeracion->enlazar(prefijo, numero);
    // A number that belongs to a stored advance goes back to the series' own.
    m_numeracion->abrir_consulta = [this, &prefijo, &numero](int, const QString &) {
        fdm->dialogs().information(q("Anticipo previamente registrado."));
        if (QString *ranura = numeracion::ranura_encontrado(m_def.anticipo.tipo))
            ranura->clear();
        m_numeracion->prefijo_cambiado(prefijo, numero);
    };
    // A new advance, or a resumed one stored without a prefix, starts on the first prefix of the
    // list; a resumed one keeps its own.
    if (!m_previo || prefijo.asString().isEmpty()) {
        prefijos.first();
        prefijo.setValue(prefijos.field(q("PREF_PRE")).asString());
    }
    return true;
}

void VentanaAnticipo::reservar_numeros(
    std::function<bool(const QString &prefijo, const QString &numero)> reservado) {
    // The numbering protocol keeps the callback and asks it whether a prefix and number are
    // already taken.
    m_numeracion->reservado = std::move(reservado);
    db::Field &prefijo = CAnticipo->field(q("PREF_PRE"));
    db::Field &numero = campo("NUMERO");
    // The number already shown is checked at once; if it is taken, recomputing from the prefix
    // draws another. A resumed or failed window is left alone.
    if (m_abierta && !m_previo &&
        m_numeracion->reservado(prefijo.asString(), numero.asString()))
        intentar([&] { m_numeracion->prefijo_cambiado(prefijo, numero); }, CAnticipo);
}

// Widgets and buttons are built even when opening failed; field bindings come only after the
// m_abierta check.
void VentanaAnticipo::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *rejilla = new QGridLayout;
    CBPrefijo = new QComboBox(this);
    CBPrefijo->setObjectName(q("CBPrefijo"));
    ENumero = edicion(this, "ENumero");
    ETercero = edicion(this, "ETercero");
    ENomTercero = edicion(this, "ENomTercero");
    EFecha = new QDateEdit(this);
    EFecha->setObjectName(q("EFecha"));
    EFecha->setDisplayFormat(q("yyyy/MM/dd"));
    EConcepto = edicion(this, "EConcepto");
    EMonto = edicion(this, "EMonto");
    ETercero->setReadOnly(true);
    ENomTercero->setReadOnly(true);
    ENomTercero->setFocusPolicy(Qt::NoFocus);
    ETercero->setFocusPolicy(Qt::NoFocus);
    int fila = 0;
    rejilla->addWidget(CBPrefijo, fila, 0);
    rejilla->addWidget(etiqueta(this, "Número:", ENumero), fila, 1);
    rejilla->addWidget(ENumero, fila, 2);
    rejilla->addWidget(etiqueta(this, "Fecha:", EFecha), fila, 3);
    rejilla->addWidget(EFecha, fila++, 4);
    rejilla->addWidget(etiqueta(this, m_def.etiqueta_tercero, ETercero), fila, 0);
    rejilla->addWidget(ETercero, fila, 1, 1, 2);
    rejilla->addWidget(ENomTercero, fila++, 3, 1, 2);
    rejilla->addWidget(etiqueta(this, "Concepto:", EConcepto), fila, 0);
    rejilla->addWidget(EConcepto, fila++, 1, 1, 4);
    rejilla->addWidget(etiqueta(this, "Monto:", EMonto), fila, 0);
    rejilla->addWidget(EMonto, fila++, 1, 1, 2);
    // Percentage typed, amount computed beside it.
    auto porcentaje = [&](const char *texto, const char *nombre, QLineEdit *&edit, QLabel *&monto) {
        edit = edicion(this, nombre);
        monto = new QLabel(this);
        monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rejilla->addWidget(etiqueta(this, texto, edit), fila, 0);
        rejilla->addWidget(edit, fila, 1);
        rejilla->addWidget(monto, fila++, 2);
    };
    porcentaje("Iva:", "EIvaPorc", EIvaPorc, LIva);
    porcentaje("Retefuente:", "ERtftePorc", ERtftePorc, LRtfte);
    porcentaje("Reteiva:", "ERtivaPorc", ERtivaPorc, LRtiva);
    porcentaje("Reteica:", "ERticaPorc", ERticaPorc, LRtica);
    LTotal = new QLabel(this);
    LNeto = new QLabel(this);
    for (QLabel *l : {LTotal, LNeto})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Rows 1 + 4 and 1 + 5 are rows 5 and 6, beside the Retefuente and Reteiva lines, in columns 3
    // and 4.
    rejilla->addWidget(new QLabel(q("Total"), this), 1 + 4, 3);
    rejilla->addWidget(LTotal, 1 + 4, 4);
    rejilla->addWidget(new QLabel(q("Neto:"), this), 1 + 5, 3);
    rejilla->addWidget(LNeto, 1 + 5, 4);
    if (m_def.anticipo.de_cliente) {
        CBCobrador = new LookupCombo(this);
        CBCobrador->setObjectName(q("CBCobrador"));
        ESucursal = edicion(this, "ESucursal");
        ESucursal->setReadOnly(true);
        ESucursal->setFocusPolicy(Qt::NoFocus);
        rejilla->addWidget(etiqueta(this, "Cobrador:", CBCobrador), fila, 0);
        rejilla->addWidget(CBCobrador, fila, 1, 1, 2);
        rejilla->addWidget(etiqueta(this, "Sucursal:", ESucursal), fila, 3);
        rejilla->addWidget(ESucursal, fila++, 4);
    } else {
        // Suppliers have no branch; later code tests ESucursal and CBCobrador before use.
        ESucursal = nullptr;
    }
    columna->addLayout(rejilla);
    EObservaciones = new QPlainTextEdit(this);
    EObservaciones->setObjectName(q("EObservaciones"));
    EObservaciones->setTabChangesFocus(true);
    columna->addWidget(etiqueta(this, m_def.etiqueta_observaciones, EObservaciones));
    columna->addWidget(EObservaciones, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    boton(botones, q("F2:Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    boton(botones, q("Esc:Cancelar"), Qt::Key_Escape, [this] { SBCancelarClick(); });
    columna->addLayout(botones);
    // A window that failed to open keeps bare controls until the queued terminar closes it.
    if (!m_abierta)
        return;

    // Prefix list and number, enabled as the series allows.
    QList<QPair<QString, QString>> prefijos;
    for (const QString &p : m_numeracion->prefijos())
        prefijos.append({p, p});
    // Each prefix serves as both the item's value and its text.
    bindField(CBPrefijo, CAnticipo->field(q("PREF_PRE")))->setItems(prefijos);
    CBPrefijo->setEnabled(m_numeracion->prefijo_habilitado());
    ENumero->setEnabled(m_numeracion->numero_habilitado());
    // The protocol can switch the number on or off later, for instance when the prefix changes.
    m_numeracion->habilitar_numero = [this](bool si) { ENumero->setEnabled(si); };
    bindField(ENumero, campo("NUMERO"));
    bindField(ETercero, CAnticipo->field(q("TERC_NIT")));
    ENomTercero->setText(m_tercero.isEmpty() ? QString() : fdmter->nom_tercero(m_tercero));
    bindField(EFecha, campo("FECHA"));
    // The date stays editable unless the window's date setting reads exactly SI.
    EFecha->setEnabled(fdm->configuracion(m_def.fecha_inhabilitada) != QLatin1String("SI"));
    campo("FECHA").onChange = [this](db::Field &f) {
        fdm->valide_fecha(f);
        // The discount date follows every change of the document date.
        campo("DTOFECHA").setValue(f.value());
    };
    bindField(EConcepto, campo("CONC"));
    bindField(EMonto, campo("BASE"));
    bindField(EIvaPorc, campo("IVAPORC"));
    bindField(ERtftePorc, campo("RTFTEPORC"));
    bindField(ERtivaPorc, campo("RTIVAPORC"));
    bindField(ERticaPorc, campo("RTICAPORC"));
    bindField(EObservaciones, campo("OBS"));
    for (const char *p : {"BASE", "IVAPORC", "RTFTEPORC", "RTIVAPORC", "RTICAPORC", "DTOFPORC"})
        campo(p).onChange = [this](db::Field &) { recalcular(); };
    if (CBCobrador) {
        CBCobrador->setItems(pares(*CCobradores, "COBR_COD", "COBR_NOM"));
        new LookupComboBinder(CBCobrador, CAnticipo->field(q("COBR_COD")));
        QString sucursal = m_sucursal;
        // The branch code is followed by its name when the customer has a branch row for it.
        if (!m_tercero.isEmpty() && !m_sucursal.isEmpty()) {
            const db::Value nombre = fdm->Talmera.queryValue(
                q("select clsu_nombre from cliente_sucursales where terc_nit = :nit and "
                  "clcu_cod = :sucursal"),
                {{q("nit"), m_tercero}, {q("sucursal"), m_sucursal}});
            if (!nombre.isNull())
                sucursal += q(" ") + nombre.toString();
        }
        ESucursal->setText(sucursal);
    }
    // Enter moves on, as in every form of the program, once the control has taken its value.
    for (QWidget *w :
         std::initializer_list<QWidget *>{CBPrefijo, ENumero, EFecha, EConcepto, EMonto, EIvaPorc,
                                          ERtftePorc, ERtivaPorc, ERticaPorc})
        w->installEventFilter(this);
    if (CBCobrador)
        CBCobrador->installEventFilter(this);
    // Fills the amount labels once, before the user types anything.
    recalcular();
    // Focus starts on the number when the series lets it be typed, otherwise on the concept.
    poner_foco_inicial(ENumero->isEnabled() ? static_cast<QWidget *>(ENumero) : EConcepto);
}

void VentanaAnticipo::recalcular() {
    if (m_calculando)
        return;
    // Writing the amount fields can re-enter through change handlers; the flag makes those calls
    // return, and the rollback clears it even if calcule_anticipo throws.
    QScopedValueRollback guardia(m_calculando, true);
    const PorcentajesAnticipo p{campo("IVAPORC").asCurrency(), campo("RTFTEPORC").asCurrency(),
                                campo("RTIVAPORC").asCurrency(), campo("RTICAPORC").asCurrency(),
                                campo("DTOFPORC").asCurrency()};
    const MontosAnticipo m = calcule_anticipo(campo("BASE").asCurrency(), p, m_redondeo);
    campo("IVAMONTO").setValue(m.iva);
    campo("RTFTEMONTO").setValue(m.rtfte);
    campo("RTIVAMONTO").setValue(m.rtiva);
    campo("RTICAMONTO").setValue(m.rtica);
    campo("DTOFMONTO").setValue(m.dto);
    // Only the fields are updated until the amount labels exist.
    if (!LIva)
        return;
    const std::pair<QLabel *, Currency> vistas[] = {{LIva, m.iva},     {LRtfte, m.rtfte},
                                                    {LRtiva, m.rtiva}, {LRtica, m.rtica},
                                                    {LTotal, m.total}, {LNeto, m.neto}};
    for (const auto &[l, v] : vistas)
        l->setText(v.format());
}

bool VentanaAnticipo::verificar() {
    // Shows the message, moves focus to the offending control if it has one, and returns false so
    // verificar stops at the first failure.
    auto negar = [](const char *mensaje, QWidget *foco) {
        fdm->dialogs().information(q(mensaje));
        if (foco)
            foco->setFocus();
        return false;
    };
    if (CAnticipo->field(q("TERC_NIT")).asString().trimmed().isEmpty())
        return negar("No Puede Grabar Si No Existe Un Nit", ETercero);
    // A zero or negative base is refused, so the amounts are never computed on nothing.
    if (campo("BASE").asCurrency() <= Currency())
        return negar("Debe Introducir Un Valor Mayor a 0 en el Campo  Monto", EMonto);
    // The collector is checked only for customer advances; suppliers have no collector combo.
    if (m_def.anticipo.de_cliente && CAnticipo->field(q("COBR_COD")).isNull())
        return negar("Debe Existir Un cobrador", CBCobrador);
    if (campo("NUMERO").asString().trimmed().isEmpty())
        return negar("Debe Introducir Un Valor en el Campo Número", ENumero);
    return true;
}

void VentanaAnticipo::SBGrabarClick() {
    // Posts whatever is still being typed into the bound field before it is read.
    confirmar_edicion();
    if (!m_abierta || !verificar())
        return;
    AnticipoPendiente a;
    const PorcentajesAnticipo p{campo("IVAPORC").asCurrency(), campo("RTFTEPORC").asCurrency(),
                                campo("RTIVAPORC").asCurrency(), campo("RTICAPORC").asCurrency(),
                                campo("DTOFPORC").asCurrency()};
    a.prefijo = CAnticipo->field(q("PREF_PRE")).asString();
    a.numero = campo("NUMERO").asString();
    a.tercero = CAnticipo->field(q("TERC_NIT")).asString();
    a.fecha = campo("FECHA").asDate();
    a.concepto = campo("CONC").asString();
    a.observaciones = campo("OBS").asString();
    a.base = campo("BASE").asCurrency();
    a.porcentajes = p;
    // Amounts are recomputed from the base and percentages rather than read back from the amount
    // fields.
    a.montos = calcule_anticipo(a.base, p, m_redondeo);
    a.usuario = fdm->usuario;
    // Tells whoever stores the advance that a leftover row from an earlier session is being
    // replaced.
    a.reemplaza_previo = m_previo;
    if (m_def.anticipo.de_cliente) {
        const db::Field &cobrador = CAnticipo->field(q("COBR_COD"));
        a.cobrador = cobrador.asInteger();
        a.sucursal = campo("SUCURSAL").asString();
    }
    m_anticipo = a;
    // Type, prefix and number are left in fdm for the cash document that picks the advance up.
    fdm->nomtipo_doc_sel = q(m_def.anticipo.nomtipo);
    fdm->tipo_doc_sel = QString::number(m_def.anticipo.tipo);
    fdm->prefijo_doc_sel = a.prefijo;
    fdm->numero_doc_sel = a.numero;
    // Nothing of the window is ever written: the cash document stores the advance.
    descartar();
    // Passing true closes the window as accepted.
    terminar(true);
}

void VentanaAnticipo::SBCancelarClick() {
    // Cleared so a cancelled window hands over no advance.
    m_anticipo.reset();
    cancelar();
}

bool VentanaAnticipo::eventFilter(QObject *objeto, QEvent *evento) {
    // Only key presses on the filtered controls; the window's own keys go straight through.
    if (evento->type() == QEvent::KeyPress && objeto != this) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            QPointer<QWidget> control = qobject_cast<QWidget *>(objeto);
            // Deferred so the control handles Enter first; QPointer notices a control deleted
            // meanwhile, and the focus check skips the move if focus already left it.
            QTimer::singleShot(0, this, [this, control] {
                if (control && control->hasFocus())
                    focusNextChild();
            });
        }
    }
    // The event is always passed on, never consumed here.
    return VentanaDatos::eventFilter(objeto, evento);
}
