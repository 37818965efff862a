#pragma once

#include "impresiondocumento.h"

#include "catalogo.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Transaction;
} // namespace db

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

// The saved documents of a member with that series and each of the numbers, in their order
// (several for a number only when the series belongs to more than one bank account). Throws on
// a database error.
std::vector<std::vector<int>> buscar_documentos(db::Connection &empresa,
                                                const FuenteDocumento &fuente,
                                                const QString &prefijo,
                                                const std::vector<QString> &numeros);

// Reads saved documents into print requests and draws them. What the documents of one run share
// is read once: the company's columns, whether prints are counted, the formats.
class LectorDocumentos {
public:
    LectorDocumentos();
    ~LectorDocumentos();

    // See leer_documento.
    Solicitud leer(const FuenteDocumento &fuente, int id, const Fila &extra = {});
    // Loads the format of the request and draws the document on it. Throws on a database
    // error.
    Dibujo dibujar(const Solicitud &solicitud);

private:
    // Read-only: ending it without a commit loses nothing.
    std::unique_ptr<db::Transaction> m_lectura;
    std::optional<Fila> m_compania;
    std::optional<bool> m_contar;
    std::map<std::pair<int, QString>, std::optional<Formato>> m_formatos;
};

// Reads the document `id` into a print request with the header columns every print shares: the
// company's (or the user's branch's), the signed-in user's (USUARIO, NOMBRE_USUARIO) and the
// registration's (FECHA_REGISTRO, HORA_REGISTRO, USUARIO_REGISTRO from the newest insert audit
// row). `extra` adds header columns of the caller. Throws on a database error; a document that
// does not exist is reported and aborts (db::AbortOperation).
Solicitud leer_documento(const FuenteDocumento &fuente, int id, const Fila &extra = {});

} // namespace impresion
