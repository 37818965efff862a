#pragma once

#include "ventanadatos.h"

class FormaCuenta;
class QPushButton;

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// "Nueva cuenta": accounts typed one after the other, or taken from the standard chart.
class Tfnvacuenta : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfnvacuenta(QWidget *parent = nullptr);

    // The user may not create accounts: the refusal was shown and the window closes.
    bool rechazada() const { return m_rechazada; }

    // Null when the window was refused.
    db::ClientDataSet *CCuentas = nullptr;
    FormaCuenta *forma = nullptr;
    QPushButton *SBGrabar = nullptr, *SBCancelar = nullptr, *SBPuc = nullptr;

    void SBGrabarClick();
    void SBCancelarClick();
    void SBPucClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nueva();
    void CCuentasNewRecord(db::ClientDataSet &ds);
    void CCuentasCUEN_CODChange(db::Field &campo);

    bool m_rechazada = false;
};
