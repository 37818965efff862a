#include "reglastraslado.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "documentospagados.h"

#include <QScopedValueRollback>

using db::ClientDataSet;
using namespace reglas_caja;

ReglasTraslado::ReglasTraslado(ClientDataSet &traslado, ClientDataSet &lineas)
    : lineas(pagos_traslado, traslado, lineas), m_traslado(traslado), m_lineas(lineas) {}

void ReglasTraslado::enlazar() {
    lineas.enlazar();
    m_traslado.field(q("CAJA_ID")).onChange = [this](db::Field &) {
        caja_cambiada("CAJA_ID", "TRCJ_DESTINO");
    };
    m_traslado.field(q("TRCJ_DESTINO")).onChange = [this](db::Field &) {
        caja_cambiada("TRCJ_DESTINO", "CAJA_ID");
    };
}

void ReglasTraslado::nuevo_traslado() {
    QScopedValueRollback guardia(m_llenando, true);
    m_traslado.field(q("TRCJ_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"TRCJ_ANULADO", "TRCJ_TRANSMIT", "NUMOK"})
        m_traslado.field(q(campo)).setValue(q("N"));
    if (caja_inicial)
        m_traslado.field(q("CAJA_ID")).setValue(caja_inicial);
    lineas.reiniciar();
}

void ReglasTraslado::caja_cambiada(const char *campo, const char *otro) {
    if (m_llenando)
        return;
    db::Field &cambiada = m_traslado.field(q(campo));
    const int caja = cambiada.asInteger();
    if (caja == 0 || caja != m_traslado.field(q(otro)).asInteger())
        return;
    // The register stays chosen: emptying it would send the next Down of a cashier stepping
    // through the list back to the first register, the origin again, and no other could be
    // reached by keys. The save refuses the pair.
    fdm->dialogs().information(q("Las cajas de origen y destino deben ser diferentes."));
}

bool ReglasTraslado::verifique_grabacion() {
    for (const char *campo : {"PREF_PRE", "TRCJ_NUMERO", "TRCJ_FECHA"})
        if (m_traslado.field(q(campo)).asString().trimmed().isEmpty()) {
            fdm->dialogs().information(q("los datos Prefijo, Número y fecha son obligatorios."));
            return false;
        }
    if (escribiendo(m_lineas)) {
        if (m_lineas.field(q("TRCD_MONTO")).asCurrency().isZero())
            m_lineas.cancel();
        else
            m_lineas.post();
    }
    if (!lineas.hay_lineas()) {
        fdm->dialogs().information(q("No puede grabar un documento en cero."));
        return false;
    }
    // The origin's cash is checked on the whole of the cash lines, not only warned about.
    return lineas.efectivo_alcanza();
}

bool ReglasTraslado::verifique_encabezado() {
    if (m_traslado.field(q("CAJA_ID")).asInteger() == 0 ||
        m_traslado.field(q("TRCJ_DESTINO")).asInteger() == 0) {
        fdm->dialogs().information(q("Debe indicar las cajas de origen y destino."));
        return false;
    }
    if (m_traslado.field(q("CAJA_ID")).asInteger() ==
        m_traslado.field(q("TRCJ_DESTINO")).asInteger()) {
        fdm->dialogs().information(q("Las cajas de origen y destino deben ser diferentes."));
        return false;
    }
    return true;
}
