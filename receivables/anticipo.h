#pragma once

#include "calculoanticipo.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// What tells a customer advance (45) from a supplier advance (55): its table, the prefix of its
// columns, the procedure of its ids, the column that links it to the cash document that received
// (or paid) it, and whether it carries collector, salesperson and branch.
struct DefinicionAnticipo {
    int tipo;
    const char *nomtipo; // the short name the cash document's line shows
    const char *tabla;
    const char *columnas; // "ANCL" -> ANCL_ID, ANCL_NUMERO, ...
    const char *procedimiento_id;
    const char *enlace;
    bool de_cliente;
};

extern const DefinicionAnticipo anticipo_cliente;
extern const DefinicionAnticipo anticipo_proveedor;

// An advance typed from a cash document ("F4: Anticipo"): the window only collects it; it is
// stored in the cash document's own save transaction, so it exists exactly when that document
// does.
struct AnticipoPendiente {
    QString prefijo, numero, tercero, concepto, observaciones, sucursal;
    QDate fecha;
    Currency base;
    PorcentajesAnticipo porcentajes;
    MontosAnticipo montos;
    std::optional<int> cobrador;
    QString usuario;
    // It is the user's advance an earlier version left stored with id 0: the save replaces it.
    bool reemplaza_previo = false;
};

// Deletes the advance `usuario` left stored with id 0; nobody else's.
void borre_anticipo_previo(db::Transaction &tr, const DefinicionAnticipo &definicion,
                           const QString &usuario);

// Stores the advance in `tr` with a new id taken now from its procedure, not yet linked to any
// cash document (the document's lines link it when they are written); answers the id.
int grabe_anticipo(db::Transaction &tr, const DefinicionAnticipo &definicion,
                   const AnticipoPendiente &anticipo);
