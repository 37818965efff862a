#pragma once

#include "lecturadocumento.h"

namespace db {
class Connection;
}

namespace impresion {

// Sections of the cash receipt, in printing order.
inline const QString kSeccionDocumentos = QStringLiteral("DOCUMENTOS");
inline const QString kSeccionPagos = QStringLiteral("PAGOS");
inline const QString kSeccionContable = QStringLiteral("CONTABILIDAD");

// A header data name and the column it prints; a section's.
DefinicionDato enc(const char *nombre, const char *columna, Clase clase = Clase::Texto);
DefinicionDato sec(const QString &seccion, const char *nombre, const char *columna,
                   Clase clase = Clase::Texto);
// The data names of the cash documents' paid-document, payment and posting lines.
std::vector<DefinicionDato> datos_documentos();
std::vector<DefinicionDato> datos_pagos();
std::vector<DefinicionDato> datos_contables();

// The data names of the cash receipt and where each one reads its value: the header row holds
// the receipt's header columns plus those of datos_compania and the user's (USUARIO,
// NOMBRE_USUARIO, HORA_REGISTRO, USUARIO_REGISTRO, CAMBIO).
const Descriptor &descriptor_recibo();
// Where a saved cash receipt's print rows come from.
const FuenteDocumento &fuente_recibo();
// Adds the computed line total TOTABONO to the receipt's document rows.
void totalice_abonos(std::vector<Fila> &documentos);

// The company columns of a printed header: the branch's name, address and telephones when the
// user has a branch (COM_NOMBRE, COMP_DIR, COMP_TELS), else the company's; its tax id, header
// text and logo (COMP_NIT, COMP_ENCABEZADO, COMP_LOGO).
Fila datos_compania(db::Connection &general, const QString &compania, db::Connection &empresa,
                    int sucursal);

} // namespace impresion
