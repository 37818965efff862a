#pragma once

#include "ventanaimpresion.h"

// "Imprimir consignaciones": prints the bank consignment of that internal id.
class Tfimprimeconsignacion : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprimeconsignacion(int id, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
};

// Prints a saved bank consignment: the print window, modally over the window the user is in.
void imprimir_consignacion(int id);
