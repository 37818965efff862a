#pragma once

#include "idencontrado.h"

#include <QObject>
#include <QString>

#include <functional>

namespace db {
class Field;
}

// Bank data module: the numbering of the bank documents (types 71 to 77, numbered per bank
// account and prefix) and their posting.
class Tfdmbnc : public QObject {
    Q_OBJECT
public:
    explicit Tfdmbnc(QObject *parent = nullptr);

    // The document of each bank type last found or picked (its internal id, empty when none).
    IdsEncontrados id_encontrado{{71}, {72}, {73}, {74}, {75}, {76}, {77}};

    // Creates the default series "0000" of the type for the bank account, active (an existing
    // one is made active again). Returned cheques numbered per prefix get it in PREFIJOS, with
    // the account's branch.
    void registre_prefijoBnco(int tipo, int cuenta);
    // Whether a document of the type, account, prefix and number exists; its id goes to the
    // type's slot. The number is padded to six digits first; an empty one answers false.
    bool existe_numerobco(int tipo, int cuenta, const QString &prefijo, const QString &numero);
    // Checks the number typed or proposed in `numero`, where `propuesto` is the series' next
    // number. A free number passes. The proposed number found taken moves to the next free one,
    // handed out by the server (the series is left after it, so no other user gets it). A typed
    // number already used is never accepted: the user is asked "Documento ... previamente
    // registrado. Consultar?"; with Yes the type's slot names that document for the caller to
    // open its consultation, with No the slots are cleared; either way the field is emptied and
    // the answer is false.
    bool valide_numerobnco(int tipo, int cuenta, const QString &prefijo, db::Field &numero,
                           const QString &propuesto);
    // The next free number of the series not below `desde`, taken in one transaction.
    QString tome_numerobco(int tipo, int cuenta, const QString &prefijo, const QString &desde);

    // Posting (dmbnc_contabilidad.cpp).
    int abre_interfaz(int tipo, int cuenta, const QString &prefijo, bool preguntar);
    int contabilice_consigna(int id, int interfaz);
    int contabilice_cheque(int id, int interfaz);
    int contabilice_retiro(int id, int interfaz);
    int contabilice_notadebito(int id, int interfaz);
    int contabilice_notacredito(int id, int interfaz);
    int contabilice_traslacuenta(int id, int interfaz);
    int contabilice_devolcheq(int id, int interfaz);
};

extern Tfdmbnc *fdmbnc;

namespace bancos {
// Shows the print window of the returned cheque in the type-77 slot, modally; the print
// family installs it.
extern std::function<void()> imprimir_devolucion;
} // namespace bancos
