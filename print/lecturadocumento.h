#pragma once

#include "impresiondocumento.h"

#include "catalogo.h"

#include <functional>

namespace db {
class Connection;
}

namespace impresion {

// A section read from a procedure called with the document's type and id:
// "select * from PROCEDIMIENTO(tipo, id)".
struct FuenteSeccion {
    QString seccion;
    const char *procedimiento;
};

// A member of the family of printed documents: its print window, where its print rows come
// from and how it prints. Every name here is an identifier of the program's own constant
// descriptors, never a value.
struct FuenteDocumento {
    int tipo = 0;
    const Descriptor *descriptor = nullptr;
    // The print window: its class and caption.
    const char *ventana = nullptr;
    QString caption;
    // The slot that names the document to print (cleared once read).
    const char *ranura = nullptr;
    // F10 prints on the type's alternative format "0000".
    bool alterna = false;
    // The window stays open for more copies while this setting is "SI"; without one it closes
    // after every print.
    const ClaveConfiguracion *esperar = nullptr;
    // A second printer (a printer code of the setting) that also gets every print.
    const ClaveConfiguracion *segunda_impresora = nullptr;
    // Job title, followed by the document's prefix and number.
    QString titulo;
    // A document by its series and number: "select COLUMNA_ID from TABLA where
    // COLUMNA_PREFIJO = :prefijo and COLUMNA_NUMERO = :numero".
    const char *columna_prefijo = "pref_pre";
    const char *columna_numero = nullptr;
    // The voided flag: "select ANULADO from TABLA where COLUMNA_ID = id" ("S" is voided).
    const char *tabla = nullptr;
    const char *columna_id = nullptr;
    const char *columna_anulado = nullptr;
    // "select * from PROCEDIMIENTO(id)": the header columns on every row, and the lines of the
    // descriptor's first section; a row whose item column is empty carries the header only.
    const char *procedimiento = nullptr;
    const char *columna_item = nullptr;
    std::vector<FuenteSeccion> secciones;
    // Computed columns of the first section's lines.
    std::function<void(std::vector<Fila> &)> completar;
    // Computed header columns, once every section is read.
    std::function<void(DatosDocumento &)> totalizar;
};

// The saved documents of a member with that series and number (several only when the series
// belongs to more than one bank account). Throws on a database error.
std::vector<int> buscar_documento(db::Connection &empresa, const FuenteDocumento &fuente,
                                  const QString &prefijo, const QString &numero);

// Reads the document `id` into a print request with the header columns every print shares: the
// company's (or the user's branch's), the signed-in user's (USUARIO, NOMBRE_USUARIO) and the
// registration's (FECHA_REGISTRO, HORA_REGISTRO, USUARIO_REGISTRO from the newest insert audit
// row). `extra` adds header columns of the caller. Throws on a database error; a document that
// does not exist is reported and aborts (db::AbortOperation).
Solicitud leer_documento(const FuenteDocumento &fuente, int id, const Fila &extra = {});

} // namespace impresion
