#pragma once

#include "db/currency.h"

#include <QString>

#include <optional>

namespace db {
class Field;
}

// What the posting review and the voucher editor do alike on a ledger line.
namespace lineas_contables {

// What an account asks of its lines.
struct Cuenta {
    QString nombre;
    bool tercero = false, centro = false, retencion = false;
    Currency basemin, porc;
    QString tipo; // CUEN_TIPO: "I" inventory, "C" portfolio, "N" any other
};

// The account of that code; nullopt when it does not exist. Throws on a database error.
std::optional<Cuenta> lea_cuenta(const QString &codigo);

// A debit entered clears the credit, a credit entered clears the debit.
void excluyentes(db::Field &debito, db::Field &credito);

// F5 on a line: the amount that squares a voucher whose debits exceed its credits by
// `diferencia` (a credit), or the other way round (a debit; 0 when it is square).
void proponga_saldo(db::Field &debito, db::Field &credito, Currency diferencia);

} // namespace lineas_contables
