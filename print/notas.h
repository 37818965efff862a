#pragma once

#include "ventanaimpresion.h"

#include "lecturadocumento.h"

namespace impresion {

// The applied documents of a customer application.
inline const QString kSeccionAplicados = QStringLiteral("APLICADOS");

// The receivables and payables members of the family: customer debit note (41), credit note
// (42), application (43) and advance (45); supplier debit note (51), credit note (52) and
// advance (55). The notes print their posting lines, the application its applied documents;
// the advances have no section.
const FuenteDocumento &fuente_notadbcl();
const FuenteDocumento &fuente_notacrcl();
const FuenteDocumento &fuente_apliclie();
const FuenteDocumento &fuente_anticlie();
const FuenteDocumento &fuente_notadbpr();
const FuenteDocumento &fuente_notacrpr();
const FuenteDocumento &fuente_antiprov();

} // namespace impresion

// The print window of one of those members: the document named by the member's slot (the
// type's found-document slot of the receivables or payables module, or its advance print slot),
// which it clears. Closes after every print.
class Tfimprnota : public VentanaImpresion {
    Q_OBJECT
public:
    Tfimprnota(const impresion::FuenteDocumento &fuente, QWidget *parent = nullptr);

    int id() const { return m_id; }

private:
    const impresion::FuenteDocumento &m_fuente;
    int m_id = 0;
};

// The member of a receivables or payables type (41, 42, 43, 45, 51, 52, 55); nullptr otherwise.
const impresion::FuenteDocumento *fuente_nota(int tipo);
// Shows the print window of the type, modally over the window the user is in, for the document
// in its slot.
void imprimir_nota(int tipo);
