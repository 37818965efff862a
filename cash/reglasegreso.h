#pragma once

#include "db/currency.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The rules of a disbursement on its five datasets (header EGRESOS, paid documents
// EGRESOS_DETALLE, cash payment EGRESOS_CAJA, accounting lines EGRESOS_CONTABILIDAD, bank payment
// EGRESOS_BANCO): defaults of new rows, the supplier document lookup and balance rules, the
// cash lines and their cash check, the cheque or withdrawal, the accounting lines and templates,
// and the checks before a save. The payment sums always follow the lines. The window wires them
// to keys and widgets; each rule that refuses tells the user through fdm's dialogs.
class ReglasEgreso {
public:
    ReglasEgreso(db::ClientDataSet &egreso, db::ClientDataSet &detalle, db::ClientDataSet &caja,
                 db::ClientDataSet &contabilidad, db::ClientDataSet &banco);

    // The configuration keys the rules follow, read once when the window opens.
    void leer_configuracion();
    // Ties the rules to the line fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo_egreso();
    bool descontar_retenciones = false;
    bool en_cero = false;
    bool concepto_proveedor = false;
    bool validar_efectivo = false;
    // The register a new cash line takes; short names of the payable types by code.
    int caja_inicial = 0;
    QHash<int, QString> tipos;

    // Third party typed in the header: a supplier pays documents (kind "1"), anyone else is a
    // free disbursement (kind "3").
    enum class Tercero { Vacio, NoExiste, Libre, Proveedor };
    Tercero tercero_cambiado();
    // Kind "2" (transfer to a register) is paid from the bank only: its cash lines go.
    void tipo_cambiado();

    // Paid documents.
    Currency aplicado() const;
    void valide_saldo();
    void busque_documento();
    // A document picked in the payables consultation: a new line looks it up. False, after the
    // message, when the disbursement already pays it.
    bool agregue_documento(int tipo, const QString &prefijo, const QString &numero);
    bool hay_detalle() const;
    // "F2: Continuar" of the paid documents: concept and amounts of the header from the lines;
    // false after the message when there is none.
    bool continuar();

    // Cash payment lines.
    void caja_monto_cambiado();
    // "Monto Doc." is typed only for cash (form 1); any other form's amount comes from the
    // document held in the register. Follows the current line's form.
    void monto_caja_editable();
    void valide_doccaja();
    // A payment document picked in "Documentos en caja" becomes a line (or fills the one typed).
    void agregue_doccaja(int forma, const QString &banco, const QString &cuenta,
                         const QString &numero);

    // Bank payment: the kinds (72 cheque, 73 withdrawal) the account has active series of, and
    // the series of the chosen kind.
    struct SerieBanco {
        QString prefijo, numero;
        bool automatica = false;
    };
    QList<QPair<int, QString>> clases_banco; // code, long name
    QList<SerieBanco> series_banco;
    // Starts the bank row, or edits the one there is.
    void abra_banco(int cuenta);
    void cuenta_cambiada();
    void clase_banco_elegida(int tipo);
    void prefijo_banco_cambiado();
    void numero_banco_cambiado();
    bool numero_banco_automatico() const;
    // "F2: Continuar" of the bank box: false after the message when the amount is not above 0.
    bool continuar_banco();
    void quite_banco();

    // Accounting lines.
    void cuenta_cambiada_linea();
    void tercero_cambiado_linea();
    void centro_cambiado_linea();
    // Replaces the accounting lines by those of a template, asking first when there are lines.
    // False when the user said No.
    bool cargue_plantilla(int plantilla);
    QString nombre_cuenta() const;
    QString nombre_tercero_linea() const;

    // What the payment boxes add up to now.
    Currency suma_caja() const;
    Currency suma_banco() const;
    bool hay_lineas() const;

    // Checks of "F2: Grabar" before the interface is chosen (the lines being typed were posted):
    // false after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

    static Currency suma(const db::ClientDataSet &ds, const QString &campo);

private:
    void nueva_linea_detalle();
    void nueva_linea_caja();
    void nueva_fila_banco();
    void nueva_linea_contabilidad();
    void publicar_detalle();
    void publicar_caja();
    void publicar_contabilidad();
    Currency saldo(int tipo, int id) const;
    Currency aplicado_en(int fila) const;
    bool efectivo_alcanza();
    bool contabilidad_cuadra();
    static int siguiente_item(const db::ClientDataSet &ds, const QString &campo);

    db::ClientDataSet &m_egreso, &m_detalle, &m_caja, &m_conta, &m_banco;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};
