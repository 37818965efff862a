#pragma once

#include "ventanaimpresion.h"

// "Imprimir cambio de documentos": prints the document exchange of that internal id.
class Tfimprcambdocu : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprcambdocu(int id, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id;
};

// Prints a saved exchange: the print window, modally over the window the user is in.
void imprimir_cambdocu(int id);
