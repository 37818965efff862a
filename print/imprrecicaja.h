#pragma once

#include "ventanaimpresion.h"

// "Imprimir recibo de caja": prints the receipt whose id the cash module's
// id_imprimir_recibo slot hands over (the slot is cleared).
class Tfimprrecicaja : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprrecicaja(QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id = 0;
};

// Prints a saved receipt: the print window, modally over the window the user is in.
void imprimir_recibo_caja(int id);
