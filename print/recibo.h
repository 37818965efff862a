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
// The header names every printed document shares: series, number, date (`fecha` says how
// "FECHA LETRAS" prints it), concept, the signed-in user, the registration, the company and the
// count of prints ("COPIA", "NUMERO IMPRESION").
std::vector<DefinicionDato> datos_comunes(Clase fecha = Clase::FechaLetras);
// The posting lines: one rule for every document, the first line one spacing below its items
// on every page, so that a page holds FORM_NROITEMS - 1 of them.
DefinicionSeccion seccion_contable();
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
