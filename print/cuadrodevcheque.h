#pragma once

#include "ventanaimpresion.h"

#include "lecturadocumento.h"

namespace impresion {
// The data names of the returned cheque: its header and its posting lines (without the names
// of the account and of the third party). One pass: no closing pass.
const Descriptor &descriptor_devcheque();
// Where a returned cheque's print rows come from.
const FuenteDocumento &fuente_devcheque();
} // namespace impresion

// "Imprimir dev cheques": prints the returned cheque named by the type-77 slot of the bank data
// module, and clears the slot. Closes after every print.
class Tfcuadrodevcheque : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfcuadrodevcheque(QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    int m_id = 0;
};

// Shows the print window over the window the user is in, modally, for the slot's cheque.
void imprimir_devolucion_cheque();
