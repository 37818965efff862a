#pragma once

#include "ventanaimpresion.h"

// "Imprimir egreso": prints the disbursement whose id the cash module's id_imprimir_egreso slot
// hands over (the slot is cleared), on its own format or on the cheque's (see
// impresion::elija_formato_egreso).
class Tfimpregreso : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimpregreso(QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id = 0;
};

// Prints a saved disbursement: the print window, modally over the window the user is in.
void imprimir_egreso(int id);
