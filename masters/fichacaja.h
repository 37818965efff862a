#pragma once

#include "db/clientdataset.h"
#include "ventanadatos.h"

class LookupCombo;
class QLineEdit;
class QPushButton;
class QToolButton;

// The form of one cash register, shared by "Crear caja" and "Modificar caja": code, name,
// cashier, account, person responsible and branch, with F2 to save and ESC to cancel.
class FichaCaja : public VentanaDatos {
    Q_OBJECT
public:
    db::ClientDataSet *CCajas;
    db::ClientDataSet *CCajeros;
    db::ClientDataSet *CSucursales;

    QLineEdit *ECAJA_ID;
    QLineEdit *ECAJA_NOMBRE;
    LookupCombo *CBCAJE_ID;
    QToolButton *SBCajeros;
    QLineEdit *ECAJA_CUENTA;
    QLineEdit *ECAJA_RESP;
    LookupCombo *CBSUCU_ID;
    QPushButton *SBGrabar;
    QPushButton *SBCancelar;

    virtual void SBGrabarClick() = 0;
    void SBCancelarClick();
    // Opens "Cajeros"; its changes show in the cashier list on return.
    void SBCajerosClick();
    // Re-reads the cashiers offered.
    void leer_cajeros();

protected:
    FichaCaja(const char *nombre, const QString &titulo, QWidget *parent);
    // Opens the register's dataset on the statement's CAJA_ID and binds the fields; false when
    // the read failed (reported).
    bool abrir(const db::Value &caja);
    // The account edit still holds a "?" search the picker did not resolve: tells the user and
    // answers false. The edits are committed otherwise.
    bool cuenta_resuelta();
    // Posts and applies the register; closes the window when it was written.
    bool grabar();
};
