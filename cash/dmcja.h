#pragma once

#include "db/currency.h"
#include "idencontrado.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

namespace db {
class Field;
class Transaction;
} // namespace db

// The cash documents whose ids come from a CAMBIE_ID_ procedure.
enum class DocumentoCaja {
    Recicaja,
    Egreso,
    Cambdocu,
    Reciprov,
    Traslacaja,
    Consignatar,
    Anticlie,
    Antiprov,
    Intercaja,
    Consigna, // bank consignments derived by receipts; consulted here
};

// Where a cash document is read: its header statement (parameter :ID), the tables of its nested
// lines (linked by the header's key) and the procedure handing out new ids.
struct ConsultaDocumentoCaja {
    const char *encabezado;
    const char *llave;
    QStringList lineas;
    const char *procedimiento;
};

// A payment document held in a register, as the cash documents name it.
struct DocumentoPago {
    int caja = 0;
    int forma = 0;
    QString banco;
    QString cuenta;
    QString numero;
};

// Cash data module: cash position services and the posting of cash documents.
class Tfdmcja : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcja(QObject *parent = nullptr);

    // A payment document is still in its register while no document took it out; the one
    // condition every query of the documents held uses.
    static const QString en_caja;
    // A card payment form is one with a card of its own (FORMAS_PAGO.FOPA_TARJETA, alias f): the
    // one definition of it every card query uses.
    static const QString forma_tarjeta;
    // The card of payment form `forma`; empty for a form that is not a card's.
    QString tarjeta_de_forma(int forma);

    // Cash of register `caja` up to the end of `fecha` (no movement: 0). With CAJA / EGRESOS /
    // "VALIDAR EFECTIVO EN CAJA" = "SI", an amount to pay out above it shows "El saldo de
    // efectivo es insuficiente.".
    Currency efectivo_caja(int caja, const QDate &fecha, const Currency &monto);
    // Whether `monto` may be paid out in cash: false, after that message, when the validation is
    // on and the balance is short. The callers stop on false.
    bool efectivo_suficiente(int caja, const QDate &fecha, const Currency &monto);
    // Whether the payment document (not cash) is in the register now.
    bool valide_doc_en_caja(const DocumentoPago &documento);
    // The amount of the payment document while it is in the register, else 0; its date goes
    // into `fecha` when one is given and the document was found.
    Currency monto_doc_en_caja(const DocumentoPago &documento, db::Field *fecha = nullptr);

    static const ConsultaDocumentoCaja &consulta(DocumentoCaja documento);
    // A new internal id for a document of that kind, in `tr` (a save's) or in its own.
    int nuevo_id(DocumentoCaja documento, db::Transaction *tr = nullptr);

    // Hand-over slots.
    QString caja_sel;
    QString provisional_sel;
    bool seleccion_provisional = false;
    QString id_imprimir_recibo, id_imprimir_provisional, id_imprimir_consigna, id_imprimir_egreso,
        id_imprimir_traslado, id_imprimir_cambdocu;
    // Printed on receipts as "CAMBIO"; nothing here changes it.
    Currency cambio;
    // Found documents of the cash types, advances and supplier payments (54 shares with 62).
    IdsEncontrados id_encontrado{{45}, {55}, {61}, {62, 54}, {63}, {64}, {65}, {66}};

    // Posting (dmcja_contabilidad.cpp).
    int abre_interfaz(int tipo, const QString &prefijo, bool preguntar);
    int contabilice_recibo(int id, int interfaz);
    int contabilice_egreso(int id, int interfaz);
    int contabilice_trascaja(int id, int interfaz);
    int contabilice_consignatj(int id, int interfaz);
    // Posts a receipt with the interface of its prefix (the chooser when there are several);
    // 0 when there is none, the user cancelled or the posting had errors.
    int contabilice_recicaja(int id, const QString &prefijo);

private:
    Currency saldo_efectivo(int caja, const QDate &fecha);
    bool alcanza(const Currency &saldo, const Currency &monto);
};

extern Tfdmcja *fdmcja;
