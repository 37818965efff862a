#pragma once

#include "impresiondocumento.h"

#include <functional>

namespace impresion {

// A section read from a procedure called with the document's type and id:
// "select * from PROCEDIMIENTO(tipo, id)".
struct FuenteSeccion {
    QString seccion;
    const char *procedimiento;
};

// Where the print rows of a saved document come from. Every name here is an identifier of the
// program's own constant descriptors, never a value.
struct FuenteDocumento {
    int tipo = 0;
    const Descriptor *descriptor = nullptr;
    // Job title, followed by the document's prefix and number.
    QString titulo;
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

// Reads the document `id` into a print request with the header columns every print shares: the
// company's (or the user's branch's), the signed-in user's (USUARIO, NOMBRE_USUARIO) and the
// registration's (FECHA_REGISTRO, HORA_REGISTRO, USUARIO_REGISTRO from the newest insert audit
// row). `extra` adds header columns of the caller. Throws on a database error; a document that
// does not exist is reported and aborts (db::AbortOperation).
Solicitud leer_documento(const FuenteDocumento &fuente, int id, const Fila &extra = {});

} // namespace impresion
