#pragma once

#include "notacliente.h"

// "Notas de clientes", an existing note (nota_sel) to change; its type stays. When the note is
// gone it says so and the window does not open (abierta() is false).
class Tfmodnotacliente : public VentanaNotaCliente {
    Q_OBJECT
public:
    explicit Tfmodnotacliente(QWidget *parent = nullptr);
    bool abierta() const { return m_abierta; }

private:
    bool m_abierta = false;
};
