#pragma once

#include "ventanadatos.h"

#include <QString>

class FormaCuenta;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Modificar cuenta": the account named by cuenta_sel in editing, with the accounts before and
// after it one key away.
class Tfmodcuenta : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfmodcuenta(QWidget *parent = nullptr);

    db::ClientDataSet *CCuentas;
    FormaCuenta *forma;
    QPushButton *SBGrabar, *SBCancelar, *SBAnterior, *SBSiguiente;

    // Stores and applies the account; false when a check or the apply failed.
    bool SBGrabarClick();
    void SBCancelarClick();
    void SBAnteriorClick();
    void SBSiguienteClick();

private:
    void entre_cuenta();
    void pase_a(bool siguiente);

    QString m_banderas; // third parties, centres and withholding as read
};
