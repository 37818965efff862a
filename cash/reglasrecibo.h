#pragma once

#include "documentospagados.h"
#include "lineaspago.h"

#include <QString>

namespace db {
class ClientDataSet;
} // namespace db

// The rules of a cash receipt on its three datasets (header RECIBOS_CAJA, paid documents
// RECIBOS_CAJA_DETALLE, payments RECIBOS_CAJA_PAGO): the header's defaults and party, the
// documents of the customer's receivables it pays and the forms of payment it received (the two
// rule parts of the cash documents, configured for the receipt), and the checks before a save.
// The window wires them to keys and widgets; each rule that refuses tells the user through fdm's
// dialogs.
class ReglasRecibo {
public:
    ReglasRecibo(db::ClientDataSet &recibo, db::ClientDataSet &detalle, db::ClientDataSet &pago);

    DocumentosPagados pagados;
    LineasPago pagos;

    // The configuration keys the rules follow, read once when the window opens.
    void leer_configuracion();
    // Ties the rules to the line fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo_recibo();
    // The register a new receipt takes.
    int caja_inicial = 0;
    // The collector a customer without one is proposed: the only active one of the branch the
    // receipt is typed in; 0 when there are several or none.
    int cobrador_unico = 0;

    // Third party typed in the header: a customer pays documents and brings his collector.
    DocumentosPagados::Tercero tercero_cambiado();
    // Documents are paid and nobody collects them.
    bool falta_cobrador() const;

    // Whether the user typed anything into the receipt on screen (beyond what a new receipt
    // proposes): a party, a concept, remarks, an amount or a line.
    bool digitado() const;
    // Checks of "F2: Grabar" before the interface is chosen (the line being typed was posted):
    // false after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

private:
    db::ClientDataSet &m_recibo;
};
