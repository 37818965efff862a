#pragma once

#include "lineaspago.h"

namespace db {
class ClientDataSet;
}

// The two boxes of a document exchange (definiciones.cpp): what the register gives up (box
// "Documentos en caja", table CAMBIODOC_ENTRADAS) and what it receives in its place (box
// "Documentos recibidos", table CAMBIODOC_SALIDAS).
extern const DefinicionPagos pagos_cambio_entregados;
extern const DefinicionPagos pagos_cambio_recibidos;

// The rules of a document exchange on its three datasets: the header's defaults, the documents
// given up (cash, or a payment document the register holds, whose amount and date come from the
// register), the documents received (cash, or a payment document the register must not hold
// yet, proposing what is still missing), the checks on posting a line of either box and the
// checks before a save (something received, both totals equal, the register's cash). The window
// wires them to keys and widgets; each rule that refuses tells the user through fdm's dialogs.
class ReglasCambio {
public:
    ReglasCambio(db::ClientDataSet &cambio, db::ClientDataSet &entregados,
                 db::ClientDataSet &recibidos);

    LineasPago entregados, recibidos;
    // The register a new exchange proposes: the first register of the user's branch.
    int caja_inicial = 0;

    void leer_configuracion() { entregados.leer_configuracion(); }
    // Ties the rules to the fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo_cambio();
    bool hay_lineas() const { return entregados.hay_lineas() || recibidos.hay_lineas(); }

    // Checks of "F2: Grabar" before the id is taken: the numbering data, the line being typed in
    // each box posted (or dropped without a payment form), something received, both totals
    // equal and the register's cash. False after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

private:
    void publicar_entregado();
    void publicar_recibido();
    // An account or number typed on a given-up document takes the amount and date the register
    // holds for it (0 when it holds none). Cash lines keep their amount.
    void documento_entregado();
    DocumentoPago documento(db::ClientDataSet &lineas, const char *prefijo) const;

    db::ClientDataSet &m_cambio, &m_entregados, &m_recibidos;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};
