#pragma once

#include "ventanadatos.h"

class QLabel;
class QWidget;

// "Recálculo de saldos": rebuilds the cash balances the database keeps from the cash movement
// and tells what it corrected.
class Tfchequeosaldos : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfchequeosaldos(QWidget *parent = nullptr);

    // F5. True when the balances were rebuilt (the window then closes).
    bool SBRecalcularClick();

    QWidget *PAviso;

private:
    // What the recalculation answered, in the user's words.
    static QString informe(int cajas, int dias, int dias_corregidos, int meses_corregidos);
};
