#pragma once

#include "app/panelbusqueda.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

// What the document searches do without widgets: the condition a typed search adds to a list,
// and voiding or deleting a saved document, each in one transaction of its own.

// A column "Buscar por " offers: its caption, the column (a constant of the program, the only
// text spliced into the statement) and how typed text compares with it.
struct ColumnaBuscada {
    enum class Clase { Texto, Fecha };
    QString titulo;
    QString columna;
    Clase clase = Clase::Texto;
};

// A date as users type it: "yyyy/mm/dd" or "dd/mm/yyyy" ("-" as separator too); invalid when it
// is neither.
QDate fecha_tecleada(const QString &texto);

// The condition a search of `texto` on `columna` adds: texts compare without case, from the
// text onwards or containing it anywhere; dates compare as dates, from the day onwards or that
// very day. Nothing for an empty text. A date column given text that is no date throws
// BusquedaInvalida with the sentence to show.
std::optional<CondicionLista> condicion_documento(const ColumnaBuscada &columna,
                                                  const QString &texto, bool cualquierPosicion);

struct BusquedaInvalida {
    QString mensaje;
};

// The table of a cash document as voiding and deleting see it. The names are the program's
// own constants.
struct TablaDocumento {
    int tipo;
    const char *tabla;
    const char *campo_id;
    const char *campo_anulado;
    const char *campo_usuario;
};

// The cheque (type 72) or withdrawal (73) a disbursement issued.
struct DocumentoBanco {
    int tipo = 0;
    int cuenta = 0;
    QString prefijo;
    QString numero;
};
std::optional<DocumentoBanco> documento_banco_egreso(db::Connection &c, int egreso);

// Raised when the document is no longer what the list showed: voided or deleted meanwhile.
struct DocumentoCambiado {
    QString mensaje;
};

// Voids document `id`: the reason goes to the audit row the database writes in the same
// transaction; with `liberar_banco` the disbursement's cheque or withdrawal is deleted (and its
// automatic series goes back to its number when it was the last one issued) so that the number
// can be issued again, else the database voids it with the disbursement. Everything the save
// did elsewhere is undone by the database in the same transaction.
void anule_documento(db::Connection &c, const TablaDocumento &t, int id, const QString &usuario,
                     const QString &razon, bool liberar_banco);
// Deletes a voided document completely, with the reason on its 'D' audit row.
void elimine_documento(db::Connection &c, const TablaDocumento &t, int id, const QString &razon);
