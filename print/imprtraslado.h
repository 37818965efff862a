#pragma once

#include "ventanaimpresion.h"

// "Imprimir traslados": prints the transfer between cash registers of that internal id.
class Tfimprtraslado : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprtraslado(int id, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
};

// Prints a saved transfer: the print window, modally over the window the user is in.
void imprimir_traslado(int id);
