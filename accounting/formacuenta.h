#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The account form shared by "Nueva cuenta" and "Modificar cuenta": its controls bound to the
// fields of an open CUENTAS dataset, and the rules both windows apply while typing and saving.
class FormaCuenta : public QWidget {
    Q_OBJECT
public:
    FormaCuenta(db::ClientDataSet &cuentas, QWidget *parent = nullptr);

    QLineEdit *ECodigo, *ENombre, *ECtaAjuste, *ECtaCorreccion, *EBaseMin, *EPorcentaje;
    QCheckBox *CBAjustable, *CBRetencion, *CBTerceros, *CBCentros;
    QGroupBox *GBAjustes, *GBNaturaleza, *GBRetencion, *GBDetalle, *GBTipo;
    QRadioButton *RBDebito, *RBCredito, *RBNormal, *RBInventario, *RBCartera;

    // "Aj&ustable:" enables the adjustment and correction accounts and the adjustment nature.
    void ajustable(bool si);
    // The state of the current account: "Aj&ustable:" from whether it has an adjustment account,
    // base and percentage enabled only for withholding accounts.
    void muestre_cuenta();
    // Writes the text of the focused edit into its field, as leaving it would.
    void confirme_edicion();
    // The checks of a save ("Falta ingresar ..."); false after the message.
    bool revise(bool codigo);

private:
    void muestre_retencion();
    void cuenta_ajuste_cambia(db::Field &campo);
    void retencion_cambia(db::Field &campo);

    db::ClientDataSet &m_cuentas;
};
