#pragma once

#include "montosconsignacion.h"

#include <QString>

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The rules of a card consignment on its two datasets (header CONSIGNA_TARJETAS, lines
// CONSIGNA_TARJETAS_DET): the defaults, a voucher line found in the header's register (its
// amount from there; the header's date stays the one typed), the card's rates copied and each
// amount recomputed when its base or rate changes (montos_consignacion), the checks of a line
// posted, the header's totals after every line, and the checks before a save. The window wires
// them to keys and widgets; each rule that refuses tells the user through fdm's dialogs.
class ReglasConsignacion {
public:
    ReglasConsignacion(db::ClientDataSet &consignacion, db::ClientDataSet &lineas,
                       db::ClientDataSet &tarjetas);

    // The register a new consignment proposes: the first of the user's branch.
    int caja_inicial = 0;

    // Ties the rules to the fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo();
    // A voucher picked in "Documentos en caja" becomes a line (the one being typed, or a new one).
    void agregue_voucher(int forma, const QString &cuenta, const QString &numero);

    // "Base:", "(+) I.V.A." and the header's sums, from the lines as they are now.
    montos_consignacion::Totales totales() const;
    bool hay_lineas() const;

    // Checks of "F2: Grabar" before the interface is chosen: the numbering data and the account,
    // the line being typed posted (or dropped when it has no amount), some line, and a total above
    // zero. False after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

private:
    void busque_voucher();
    void tarjeta_cambiada();
    void recalcule(bool con_iva);
    void antes_de_publicar();
    void totalice();

    db::Field &linea(const char *nombre) const;
    db::ClientDataSet &m_consignacion, &m_lineas, &m_tarjetas;
    int m_items = 0;
    bool m_llenando = false; // fields set by a rule itself: their own rules do not run
};
