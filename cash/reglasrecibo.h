#pragma once

#include "db/currency.h"

#include <QHash>
#include <QString>

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The rules of a cash receipt on its three datasets (header RECIBOS_CAJA, paid documents
// RECIBOS_CAJA_DETALLE, payments RECIBOS_CAJA_PAGO): defaults of new rows, the document lookup
// and balance rule of the paid documents, the payment lines' numbering and checks, the totals
// the customer panel hands to the header and the checks before a save. The window wires them to
// keys and widgets; each rule that refuses tells the user through fdm's dialogs.
class ReglasRecibo {
public:
    ReglasRecibo(db::ClientDataSet &recibo, db::ClientDataSet &detalle, db::ClientDataSet &pago);

    // The configuration keys the rules follow, read once when the window opens.
    void leer_configuracion();
    // Ties the rules to the line fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo_recibo();
    bool descontar_retenciones = false;
    bool numeracion_automatica = false;
    bool negativas = false;
    QString banco_automatico;
    // The register a new receipt takes; short names of the receivable types by code.
    int caja_inicial = 0;
    QHash<int, QString> tipos;

    // Third party typed in the header.
    enum class Tercero { Vacio, NoExiste, Libre, Cliente };
    Tercero tercero_cambiado();

    // Applied total of the current paid line: abono and discount, plus the withholdings unless
    // they are discounted when the document is caused.
    Currency aplicado() const;
    // The abono is cut so that the applied total does not pass the document's balance.
    void valide_saldo();
    // F5: the abono makes the applied total equal to the balance.
    void calcule_abono();
    // Looks the current line's document up in the customer's receivables.
    void busque_documento();

    // Payment lines.
    void forma_cambiada();
    void revise_documento_pago();
    void revise_monto();

    // A document picked in the customer portfolio (type, prefix and number): a new line looks
    // it up. False, after the message, when the receipt already pays it.
    bool agregue_documento(int tipo, const QString &prefijo, const QString &numero);
    // The documents of a batch marked in the portfolio (CONSOLIDE_FALTANTES), a line each.
    void agregue_lote(int lote);

    bool hay_detalle() const;
    bool hay_pagos() const;
    // Whether the user typed anything into the receipt on screen (beyond what a new receipt
    // proposes): a party, a concept, remarks, an amount or a line.
    bool digitado() const;
    // "F2: Continuar": concept and amounts of the header from the paid lines; false after the
    // message when there is none.
    bool continuar();
    // Checks of "F2: Grabar" before the interface is chosen (the line being typed was posted):
    // false after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

    static Currency suma(const db::ClientDataSet &ds, const QString &campo);

private:
    void nueva_linea_detalle();
    void nueva_linea_pago();
    void publicar_detalle();
    void publicar_pago();
    Currency saldo() const;
    int siguiente_item(db::ClientDataSet &ds, const QString &campo, int &contador);

    db::ClientDataSet &m_recibo, &m_detalle, &m_pago;
    int m_item_detalle = 0;
    int m_item_pago = 0;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};
