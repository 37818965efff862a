#pragma once

#include "ventanaimpresion.h"

// "Imprimir consignación tarjetas": prints the card consignment of that internal id.
class Tfimprconsigna : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprconsigna(int id, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
};

// Prints a saved card consignment: the print window, modally over the window the user is in.
void imprimir_consignacion_tarjetas(int id);
