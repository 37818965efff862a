/*
 * Shows one returned cheque, read-only. The constructor takes its ID from
 * fdmbnc->id_encontrado[77] and empties that slot, checks access, and reads the bank accounts and
 * the cheque row. On refusal, failure or no row it schedules terminar and builds no controls;
 * otherwise crear_controles lays out the fields and mostrar fills them once. F2 puts the ID back
 * in the slot for the print routine and empties it afterwards. F11 posts the document through
 * contabilizacion unless it is voided.
 */
#include "consdevcheque.h"

#include "dmbnc.h"

#include "accounting/contabilizacion.h"
#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "entradas.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Index of this window's slot in fdmbnc->id_encontrado; the portfolio's rutina_consulta maps the
// same number to consulta_devcheque.
constexpr int kTipo = 77;

// Each displayed value goes in one of these edits: it can be selected and copied but not edited.
QLineEdit *solo_lectura(QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfconsdevcheque::Tfconsdevcheque(QWidget *parent)
    : VentanaDatos("fconsdevcheque", q("Consulta de devolución de cheques"), parent) {
    resize(485, 363);
    CDevcheque = dataset("CDevcheque", q("SELECT * FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = :ID"));
    // The whole account table is read so that mostrar can locate the cheque's account by code
    // without another query.
    CCuentas = dataset("CCuentas", q("SELECT * FROM CUENTAS_BANCO ORDER BY CUBA_CODCTA"));
    preparar();
    // The slot is taken whatever happens next.
    const QString id = fdmbnc->id_encontrado[kTipo];
    fdmbnc->id_encontrado[kTipo].clear();
    // The && stops at a refused access, so neither dataset is opened for a user without the right.
    m_abierta = acceso_permitido(acceso::consultar_cheque_devuelto, Rechazo::MensajeMinuscula) &&
                intentar([&] {
                    CCuentas->open();
                    CCuentas->fetchAll();
                    CDevcheque->setParam(q("ID"), id);
                    CDevcheque->open();
                });
    // An ID that matches no row gets its own message, then follows the same closing path as a
    // refusal.
    if (m_abierta && CDevcheque->isEmpty()) {
        fdm->dialogs().information(q("No se encontró la devolución solicitada."));
        m_abierta = false;
    }
    if (!m_abierta) {
        // Closed once the caller has shown it: a window cannot end inside its constructor.
        QTimer::singleShot(0, this, [this] { terminar(); });
        return;
    }
    crear_controles();
    mostrar();
}

void Tfconsdevcheque::crear_controles() {
    auto *principal = new QVBoxLayout(this);
    auto *arriba = new QFormLayout;
    auto *cuenta = new QHBoxLayout;
    EDCodcta = solo_lectura(this);
    EDCodcta->setMaximumWidth(50);
    EDNumcta = solo_lectura(this);
    EDPrefijo = solo_lectura(this);
    EDPrefijo->setMaximumWidth(60);
    cuenta->addWidget(EDCodcta);
    cuenta->addWidget(EDNumcta);
    cuenta->addWidget(EDPrefijo);
    arriba->addRow(q("Cuenta:"), cuenta);
    auto *numero = new QHBoxLayout;
    EDNumero = solo_lectura(this);
    EDFecha = solo_lectura(this);
    numero->addWidget(EDNumero);
    numero->addWidget(new QLabel(q("Fecha:"), this));
    numero->addWidget(EDFecha);
    arriba->addRow(q("Número:"), numero);
    principal->addLayout(arriba);

    auto *grupo = new QGroupBox(q("Datos del cheque a devolver "), this);
    auto *cheque = new QFormLayout(grupo);
    EDBanco = solo_lectura(grupo);
    EDCuenta = solo_lectura(grupo);
    EDNrocheque = solo_lectura(grupo);
    EDFechacheque = solo_lectura(grupo);
    EDMonto = solo_lectura(grupo);
    EDMonto->setAlignment(Qt::AlignRight);
    cheque->addRow(q("Banco:"), EDBanco);
    cheque->addRow(q("Cuenta:"), EDCuenta);
    cheque->addRow(q("Nro cheque:"), EDNrocheque);
    cheque->addRow(q("Fecha:"), EDFechacheque);
    cheque->addRow(q("Monto:"), EDMonto);
    principal->addWidget(grupo);

    auto *abajo = new QFormLayout;
    EDConcepto = solo_lectura(this);
    // Disabled as well as read-only, so the concept shows greyed out.
    EDConcepto->setEnabled(false);
    abajo->addRow(q("Concepto:"), EDConcepto);
    auto *tercero = new QHBoxLayout;
    EDTercero = solo_lectura(this);
    EDTercero->setMaximumWidth(110);
    EDNomtercero = solo_lectura(this);
    tercero->addWidget(EDTercero);
    tercero->addWidget(EDNomtercero);
    abajo->addRow(q("Recibido de:"), tercero);
    auto *marcas = new QHBoxLayout;
    CBCartera = new QCheckBox(this);
    // Shown, never changed: a consultation writes nothing.
    CBCartera->setAttribute(Qt::WA_TransparentForMouseEvents);
    CBCartera->setFocusPolicy(Qt::NoFocus);
    marcas->addWidget(CBCartera);
    marcas->addStretch();
    PNAnulado = new QLabel(q("ANULADO"), this);
    PNAnulado->setObjectName(q("PNAnulado"));
    PNAnulado->setStyleSheet(
        q("color: #c00000; border: 3px solid #c00000; font: bold 16pt; padding: 2px 12px;"));
    marcas->addWidget(PNAnulado);
    abajo->addRow(q("Afecta cartera:"), marcas);
    principal->addLayout(abajo);

    auto *botones = new QHBoxLayout;
    SBImprimir = boton(botones, q("F2: Imprimir"), Qt::Key_F2, [this] { SBImprimirClick(); });
    SBContabilidad =
        boton(botones, q("F11:Contabilidad"), Qt::Key_F11, [this] { SBContabilidadClick(); });
    SBCancelar = boton(botones, q("Esc:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    principal->addLayout(botones);

    // Enter moves on to the next control.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });
    // Focus starts on the document number.
    poner_foco_inicial(EDNumero);
}

void Tfconsdevcheque::mostrar() {
    // Text columns are trimmed, and dates print as yyyy/MM/dd; an invalid or null date prints
    // empty.
    const auto texto = [this](const char *columna) {
        return CDevcheque->field(q(columna)).asString().trimmed();
    };
    const auto fecha = [this](const char *columna) {
        const QDate d = CDevcheque->field(q(columna)).asDate();
        return d.isValid() ? d.toString(q("yyyy/MM/dd")) : QString();
    };
    // If no account matches CUBA_COD, the two account edits stay empty and the rest still fills.
    if (CCuentas->locate(q("CUBA_COD"), CDevcheque->field(q("CUBA_COD")).value())) {
        EDCodcta->setText(CCuentas->field(q("CUBA_CODCTA")).asString().trimmed());
        EDNumcta->setText(CCuentas->field(q("CUBA_NUMERO")).asString().trimmed());
    }
    EDPrefijo->setText(texto("PRBA_PREF"));
    EDNumero->setText(texto("DVCH_NUMDOC"));
    EDFecha->setText(fecha("DVCH_FECHA"));
    EDBanco->setText(texto("DVCH_BANCO"));
    EDCuenta->setText(texto("DVCH_CUENTA"));
    EDNrocheque->setText(texto("DVCH_NROCH"));
    EDFechacheque->setText(fecha("DVCH_FECCH"));
    // The amount is read as currency and shown with thousands separators and two decimals.
    EDMonto->setText(CDevcheque->field(q("DVCH_MONTO")).asCurrency().format(q("#,###.00")));
    EDConcepto->setText(texto("DVCH_CONC"));
    EDTercero->setText(texto("TERC_NIT"));
    EDNomtercero->setText(texto("DVCH_NOMTERC"));
    // Checked only when the trimmed DVCH_CARTERA is exactly "S"; any other value leaves it clear.
    CBCartera->setChecked(texto("DVCH_CARTERA") == QLatin1String("S"));
    PNAnulado->setVisible(anulado());
    // A voided returned cheque has no posting: the server refuses it.
    SBContabilidad->setEnabled(!anulado());
}

bool Tfconsdevcheque::anulado() const {
    // The document counts as voided only when DVCH_ANULADO reads exactly "S".
    return CDevcheque->field(q("DVCH_ANULADO")).asString() == QLatin1String("S");
}

void Tfconsdevcheque::SBImprimirClick() {
    // The ID is placed in the slot because the print routine reads it from there.
    fdmbnc->id_encontrado[kTipo] = CDevcheque->field(q("DVCH_ID")).asString();
    // imprimir_devolucion is a function object; while it is empty the user is told the option is
    // not available.
    if (bancos::imprimir_devolucion)
        bancos::imprimir_devolucion();
    else
        fdm->dialogs().information(q("Esta opción aún no está disponible."));
    // The print window takes the slot; nothing is left for a later consultation.
    fdmbnc->id_encontrado[kTipo].clear();
}

void Tfconsdevcheque::SBContabilidadClick() {
    // Also checked here, not only through the disabled button, so a voided cheque is never posted.
    if (anulado())
        return;
    // The bank interface and the returned-cheque posting rule are used, with the document's ID,
    // trimmed prefix and bank account code.
    contabilizacion::contabilidad_desde_consulta(
        interfaces::bancos, contabilizadores::devolcheq,
        CDevcheque->field(q("DVCH_ID")).asInteger(),
        CDevcheque->field(q("PRBA_PREF")).asString().trimmed(),
        CDevcheque->field(q("CUBA_COD")).asInteger());
}

void registrar_bancos(Entradas &entradas) {
    // Registers the window under the routine name that the portfolio's F4 opens for this type.
    entradas.registrar_ventana(q("consulta_devcheque"),
                               [](QWidget *parent) { return new Tfconsdevcheque(parent); });
}
