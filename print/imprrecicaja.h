#pragma once

#include "ventanaimpresion.h"

#include "db/currency.h"

// "Imprimir recibo de caja": prints the cash receipt of that internal id, with the change given
// back to the customer ("CAMBIO").
class Tfimprrecicaja : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprrecicaja(int id, const Currency &cambio = {}, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
    Currency m_cambio;
};

// Prints a saved receipt: the print window, modally over the window the user is in.
void imprimir_recibo_caja(int id, const Currency &cambio = {});
