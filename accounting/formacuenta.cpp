/*
 * Builds the account form over an open CUENTAS dataset. Line edits, check boxes and radio groups
 * are bound to its columns, so input goes into the current record. Field onChange handlers apply
 * the typing rules: a non-empty adjustment or correction account that fdmcnt rejects is cleared,
 * switching withholding on forces third parties on, and switching it off empties base and
 * percentage. The owning window calls muestre_cuenta after moving to another record, and calls
 * confirme_edicion before revise so that the focused edit's text reaches its field.
 */
#include "formacuenta.h"

#include "controlescuenta.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "dmcnt.h"
#include "ui/codepicker.h"
#include "ui/fieldbinder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Creates a line edit inside `padre` and gives it the object name `nombre`.
QLineEdit *edicion(QWidget *padre, const char *nombre) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(q(nombre));
    return e;
}

} // namespace

FormaCuenta::FormaCuenta(db::ClientDataSet &cuentas, QWidget *parent)
    : QWidget(parent), m_cuentas(cuentas) {
    // Looks up a column of `cuentas` by name. It captures by reference, which is fine because the
    // lambda is only used inside this constructor and is not stored.
    auto campo = [&](const char *nombre) -> db::Field & { return cuentas.field(q(nombre)); };
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);

    auto *datos = new QFormLayout;
    ECodigo = edicion(this, "ECodigo");
    ENombre = edicion(this, "ENombre");
    datos->addRow(q("Código:"), ECodigo);
    datos->addRow(q("Nombre:"), ENombre);
    columna->addLayout(datos);

    GBAjustes = new QGroupBox(q(" Ajustes inflación "), this);
    auto *ajustes = new QFormLayout(GBAjustes);
    // CBAjustable is bound to no field. Its state comes from whether CUEN_CTAJUSTE is filled,
    // which muestre_cuenta works out.
    CBAjustable = new QCheckBox(q("Aj&ustable:"), GBAjustes);
    ECtaAjuste = edicion(GBAjustes, "ECtaAjuste");
    ECtaCorreccion = edicion(GBAjustes, "ECtaCorreccion");
    GBNaturaleza = new QGroupBox(q("Naturaleza ajuste"), GBAjustes);
    auto *naturaleza = new QHBoxLayout(GBNaturaleza);
    RBDebito = new QRadioButton(q("Dé&bito"), GBNaturaleza);
    RBCredito = new QRadioButton(q("Cré&dito"), GBNaturaleza);
    naturaleza->addWidget(RBDebito);
    naturaleza->addWidget(RBCredito);
    ajustes->addRow(CBAjustable);
    ajustes->addRow(q("Cuenta Ajuste:"), ECtaAjuste);
    ajustes->addRow(q("Cta corrección:"), ECtaCorreccion);
    ajustes->addRow(GBNaturaleza);
    columna->addWidget(GBAjustes);

    GBRetencion = new QGroupBox(q(" Retención "), this);
    auto *retencion = new QFormLayout(GBRetencion);
    CBRetencion = new QCheckBox(q("Acumular información para certi&ficados:"), GBRetencion);
    EBaseMin = edicion(GBRetencion, "EBaseMin");
    EPorcentaje = edicion(GBRetencion, "EPorcentaje");
    retencion->addRow(CBRetencion);
    retencion->addRow(q("Base mínima:"), EBaseMin);
    retencion->addRow(q("Porcentaje:"), EPorcentaje);
    columna->addWidget(GBRetencion);

    auto *fila = new QHBoxLayout;
    GBDetalle = new QGroupBox(q(" Detalle de la cuenta "), this);
    auto *detalle = new QVBoxLayout(GBDetalle);
    CBTerceros = new QCheckBox(q("Ter&ceros:"), GBDetalle);
    CBCentros = new QCheckBox(q("Centr&os costo:"), GBDetalle);
    detalle->addWidget(CBTerceros);
    detalle->addWidget(CBCentros);
    fila->addWidget(GBDetalle);
    GBTipo = new QGroupBox(q(" Tipo de cuenta "), this);
    auto *tipo = new QVBoxLayout(GBTipo);
    RBNormal = new QRadioButton(q("Nor&mal"), GBTipo);
    RBInventario = new QRadioButton(q("&Inventario"), GBTipo);
    RBCartera = new QRadioButton(q("C&artera"), GBTipo);
    tipo->addWidget(RBNormal);
    tipo->addWidget(RBInventario);
    tipo->addWidget(RBCartera);
    fila->addWidget(GBTipo);
    columna->addLayout(fila);

    // The base minimum is shown with thousands separators and two decimals, so 1234.5 appears as
    // 1,234.50.
    campo("CUEN_BASEMIN").displayFormat = q("#,###.00");
    bindField(ECodigo, campo("CUEN_COD"));
    bindField(ENombre, campo("CUEN_NOM"));
    // The adjustment and correction edits also get a code picker that uses elegir_cuenta to choose
    // an account code.
    new CodePicker(bindField(ECtaAjuste, campo("CUEN_CTAJUSTE")), elegir_cuenta);
    new CodePicker(bindField(ECtaCorreccion, campo("CUEN_CTACORRECION")), elegir_cuenta);
    bindField(EBaseMin, campo("CUEN_BASEMIN"));
    bindField(EPorcentaje, campo("CUEN_PORC"));
    new CheckBoxBinder(CBRetencion, campo("CUEN_RETENCION"));
    new CheckBoxBinder(CBTerceros, campo("CUEN_TERCERO"));
    new CheckBoxBinder(CBCentros, campo("CUEN_CENTRO"));
    // CUEN_AJUSDB stores "S" for a debit nature and "N" for a credit nature. The type group stores
    // "N", "I" or "C".
    new RadioGroupBinder(GBNaturaleza, {{RBDebito, q("S")}, {RBCredito, q("N")}},
                         campo("CUEN_AJUSDB"));
    new RadioGroupBinder(GBTipo, {{RBNormal, q("N")}, {RBInventario, q("I")}, {RBCartera, q("C")}},
                         campo("CUEN_TIPO"));

    // Both account fields share one validator, so an unknown code typed in either one is erased
    // when the field changes.
    campo("CUEN_CTAJUSTE").onChange = [this](db::Field &f) { cuenta_ajuste_cambia(f); };
    campo("CUEN_CTACORRECION").onChange = [this](db::Field &f) { cuenta_ajuste_cambia(f); };
    campo("CUEN_RETENCION").onChange = [this](db::Field &f) { retencion_cambia(f); };
    connect(CBAjustable, &QCheckBox::toggled, this, &FormaCuenta::ajustable);
    // The adjustment group starts disabled. muestre_cuenta turns it on when the record already has
    // an adjustment account.
    ajustable(false);
    muestre_retencion();
}

void FormaCuenta::ajustable(bool si) {
    // The guard matters when ajustable is called from code. setChecked fires toggled, which calls
    // ajustable again with the same value, and that second call finds the box already matching and
    // stops. Disabling the edits leaves their field values untouched.
    if (CBAjustable->isChecked() != si)
        CBAjustable->setChecked(si);
    ECtaAjuste->setEnabled(si);
    ECtaCorreccion->setEnabled(si);
    GBNaturaleza->setEnabled(si);
}

void FormaCuenta::muestre_cuenta() {
    // An empty CUEN_CTAJUSTE means the account is not adjustable. Any code there enables the
    // group.
    ajustable(!m_cuentas.field(q("CUEN_CTAJUSTE")).asString().isEmpty());
    muestre_retencion();
}

void FormaCuenta::muestre_retencion() {
    // Only the exact value "S" counts as withholding. Anything else, including empty, disables
    // base and percentage.
    const bool si = m_cuentas.field(q("CUEN_RETENCION")).asString() == QLatin1String("S");
    EBaseMin->setEnabled(si);
    EPorcentaje->setEnabled(si);
}

void FormaCuenta::cuenta_ajuste_cambia(db::Field &campo) {
    // Empty codes are accepted. Only a non-empty code that valide_cuenta rejects is cleared.
    if (!campo.asString().isEmpty() && !fdmcnt->valide_cuenta(campo.asString()))
        campo.clear();
}

void FormaCuenta::retencion_cambia(db::Field &campo) {
    if (campo.asString() == QLatin1String("S")) {
        // Turning withholding on forces CUEN_TERCERO to "S". Turning it off does not reset third
        // parties.
        m_cuentas.field(q("CUEN_TERCERO")).setValue(q("S"));
    } else {
        // Turning withholding off empties base and percentage, so no old values stay on an account
        // without withholding.
        m_cuentas.field(q("CUEN_BASEMIN")).clear();
        m_cuentas.field(q("CUEN_PORC")).clear();
    }
    muestre_retencion();
}

void FormaCuenta::confirme_edicion() {
    QWidget *foco = focusWidget();
    // Any other kind of focused widget is left as it is.
    if (auto *edit = qobject_cast<QLineEdit *>(foco)) {
        // Leaving the edit finishes it; the focus comes straight back.
        edit->clearFocus();
        edit->setFocus();
    }
}

// Passing `codigo` as false skips the code check, as the modify window does, where the code is
// read only. The checks run in order and only the first failure is reported. For example, a filled
// adjustment account with an empty correction account makes the two emptiness tests differ and
// gives the third message.
bool FormaCuenta::revise(bool codigo) {
    const char *falta = nullptr;
    if (codigo && m_cuentas.field(q("CUEN_COD")).asString().isEmpty())
        falta = "Falta ingresar el código de la cuenta.";
    else if (m_cuentas.field(q("CUEN_NOM")).asString().isEmpty())
        falta = "Falta ingresar el nombre de la cuenta.";
    else if (m_cuentas.field(q("CUEN_CTAJUSTE")).asString().isEmpty() !=
             m_cuentas.field(q("CUEN_CTACORRECION")).asString().isEmpty())
        falta = "Debe ingresar tanto la cuenta de ajuste como la de corrección.";
    if (!falta)
        return true;
    fdm->dialogs().information(q(falta));
    return false;
}
