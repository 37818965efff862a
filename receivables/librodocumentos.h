#pragma once

#include "db/currency.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Field;
class Transaction;
} // namespace db

// What tells the customer ledger from the supplier ledger to the document services: the
// server's procedures, the advance type with the column that links an advance to the document
// that received (or paid) it, and the sentence for a document of another party.
struct ConfiguracionLibro {
    QString busca;          // look-up for payment: ID, SALDO, RTFTE, RTIVA, RTICA, DTOF, ERROR
    QString saldo;          // open balance as of a date: SALDO
    QString enlaceAnticipo; // the advance's link by its id, 0 while not received or paid
    int tipoAnticipo = 0;
    QString deOtroTercero; // message of ERROR 2
};

// The document services of a ledger, one implementation for customers and suppliers: find a
// document for payment by a party at a date, fill a payment line from it, and its open balance
// as of a date. Every value travels as a bound parameter.
class LibroDocumentos {
public:
    explicit LibroDocumentos(ConfiguracionLibro libro);

    // Id of the payable document, or 0; remembers its balance figures (all 0 after a failure).
    // Tells the user nothing.
    int id_doc(int tipo, const QString &prefijo, const QDate &fecha, const QString &tercero,
               const QString &numero);

    // Fills the caller's line fields (id, withholdings, discount, payment) from a payable
    // document and answers true. Otherwise tells the user why, once, clears the six fields and
    // answers false: the caller has nothing more to say. An advance that has not been received
    // (or paid) yet fills its amounts with the sign reversed, since this line is that money.
    bool valide_doc(const QString &tercero, int tipo, const QString &prefijo, const QString &numero,
                    const QDate &fecha, db::Field &id, db::Field &rtfte, db::Field &rtiva,
                    db::Field &rtica, db::Field &dtof, db::Field &abono);

    // Open balance of a document as of a date, with the advance's sign rule; 0 for an advance
    // that has no row.
    Currency saldo_documento(int tipo, int id, const QDate &fecha);

    // Figures of the last document id_doc found.
    Currency saldo_doc, rtfte_doc, rtiva_doc, rtica_doc;

    static QString mensaje_no_encontrado();

private:
    struct Hallado {
        int error = 1;
        int id = 0;
        Currency saldo, rtfte, rtiva, rtica, dtof;
        // The advance's link (RECA_ID / EGRE_ID); empty when it has no row.
        std::optional<int> enlace;
    };
    // One look-up, with the advance's link when the document is a payable advance.
    std::optional<Hallado> busque(int tipo, const QString &prefijo, const QString &numero,
                                  const QString &tercero, const QDate &fecha, bool conEnlace);
    // The advance's link (RECA_ID / EGRE_ID); empty when the advance has no row.
    std::optional<int> enlace(db::Transaction &tr, int id);
    QString mensaje(int error) const;

    ConfiguracionLibro m_libro;
};
