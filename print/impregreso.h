#pragma once

#include "ventanaimpresion.h"

// "Imprimir egreso": prints the disbursement of that internal id, on its own format or on the
// cheque's (see impresion::elija_formato_egreso).
class Tfimpregreso : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimpregreso(int id, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
};

// Prints a saved disbursement: the print window, modally over the window the user is in.
void imprimir_egreso(int id);
