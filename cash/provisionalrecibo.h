#pragma once

#include <QString>

#include <functional>

class ReglasRecibo;

namespace db {
class ClientDataSet;
} // namespace db

// The provisional receipt a cash receipt settles, named in its "Provisional:" field by prefix
// and number (the last six characters are the number): refused when there is none, it is voided
// or another receipt already crossed it; else the receipt takes its register, concept, customer,
// collector and amounts, its documents (replacing the ones typed when `reemplazar` says so) and
// its forms of payment. The server crosses it when the receipt is saved.
class ProvisionalDelRecibo {
public:
    ProvisionalDelRecibo(ReglasRecibo &reglas, db::ClientDataSet &recibo,
                         db::ClientDataSet &detalle, db::ClientDataSet &pago);

    // Asked when the receipt already lists documents: true replaces them.
    std::function<bool()> reemplazar;

    // The field changed: false when it named no provisional receipt that can be settled (the
    // user was told and the field is empty again).
    bool tomar();

private:
    // False when the receipt kept its own customer (and his documents).
    bool copiar(int id);

    ReglasRecibo &m_reglas;
    db::ClientDataSet &m_recibo, &m_detalle, &m_pago;
    bool m_tomando = false;
};
