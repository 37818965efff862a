#pragma once

#include "lineaspago.h"

namespace db {
class ClientDataSet;
}

// The lines of a transfer, paid out of the origin register (definiciones.cpp).
extern const DefinicionPagos pagos_traslado;

// The rules of a transfer between cash registers on its two datasets (header TRASLADOS_CAJA,
// lines TRASLADOS_CAJA_DET): the header's defaults, the two registers that must differ, and
// the lines as payment lines paid out of the origin (cash, or a payment document the origin
// holds, whose amount and date come from the register), with the checks before a save. The
// window wires them to keys and widgets; each rule that refuses tells the user through fdm's
// dialogs.
class ReglasTraslado {
public:
    ReglasTraslado(db::ClientDataSet &traslado, db::ClientDataSet &lineas);

    LineasPago lineas;
    // The origin a new transfer proposes: the first register of the user's branch.
    int caja_inicial = 0;

    void leer_configuracion() { lineas.leer_configuracion(); }
    // Ties the rules to the fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo_traslado();

    // Checks of "F2: Grabar" before the interface is chosen: the numbering data, the line being
    // typed posted (or dropped when it moves nothing), some line, and the origin's cash. False
    // after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

private:
    // A register chosen at one end that is the other end's goes back to none.
    void caja_cambiada(const char *campo, const char *otro);

    db::ClientDataSet &m_traslado, &m_lineas;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};
