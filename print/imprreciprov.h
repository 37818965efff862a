#pragma once

#include "ventanaimpresion.h"

// "Imprimir recibo provisional": prints the provisional receipt of that internal id; it stays
// open for more copies when CAJA / GENERAL says so.
class Tfimprreciprov : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprreciprov(int id, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
};

// Prints a saved provisional receipt: the print window, modally over the window the user is in.
void imprimir_reciprov(int id);
