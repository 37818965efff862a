#pragma once

#include "documentospagados.h"
#include "lineaspago.h"

namespace db {
class ClientDataSet;
} // namespace db

// The rules of a provisional receipt on its three datasets (header RECIBO_PROVISIONAL, documents
// RECIBO_PROVISIONAL_DETALLE, payments RECIBO_PROVISIONAL_PAGO): the cash receipt's rule parts
// configured for it (documents of the customer's receivables, forms of payment the collector
// received, checked against no register), its header's defaults, and the checks before a save.
// Each rule that refuses tells the user through fdm's dialogs.
class ReglasReciprov {
public:
    ReglasReciprov(db::ClientDataSet &provisional, db::ClientDataSet &detalle,
                   db::ClientDataSet &pago);

    DocumentosPagados pagados;
    LineasPago pagos;

    void leer_configuracion();
    void enlazar();
    // Defaults of a new header.
    void nuevo_recibo();
    int caja_inicial = 0;

    // Third party typed: a customer pays documents and brings his collector (none when he has
    // none: the collector is chosen).
    DocumentosPagados::Tercero tercero_cambiado();

    // Whether the user typed anything beyond what a new provisional receipt proposes.
    bool digitado() const;
    // Checks of "F2: Grabar" (the line being typed was posted): false after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id; `sucursal` is the series' branch it is saved
    // with. False after the message.
    bool verifique_encabezado(int sucursal);

private:
    db::ClientDataSet &m_provisional;
};
