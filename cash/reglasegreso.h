#pragma once

#include "documentospagados.h"
#include "lineaspago.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The rules of a disbursement on its five datasets (header EGRESOS, paid documents
// EGRESOS_DETALLE, cash payment EGRESOS_CAJA, accounting lines EGRESOS_CONTABILIDAD, bank payment
// EGRESOS_BANCO): the header's defaults and kind, the supplier documents it pays and the cash
// it pays out of the registers (the two rule parts of the cash documents, configured for the
// disbursement), the cheque or withdrawal, the accounting lines and templates, and the checks
// before a save. The payment sums always follow the lines. The window wires them
// to keys and widgets; each rule that refuses tells the user through fdm's dialogs.
class ReglasEgreso {
public:
    ReglasEgreso(db::ClientDataSet &egreso, db::ClientDataSet &detalle, db::ClientDataSet &caja,
                 db::ClientDataSet &contabilidad, db::ClientDataSet &banco);

    DocumentosPagados pagados;
    LineasPago caja;

    // The configuration keys the rules follow, read once when the window opens.
    void leer_configuracion();
    // Ties the rules to the line fields' changes; once the datasets are open.
    void enlazar();
    // Defaults of a new header.
    void nuevo_egreso();
    bool en_cero = false;
    bool concepto_proveedor = false;
    // The register a transfer goes to unless one is chosen.
    int caja_inicial = 0;

    // Third party typed in the header: a supplier pays documents (kind "1"), anyone else is a
    // free disbursement (kind "3").
    DocumentosPagados::Tercero tercero_cambiado();
    // The kind typed. Only kind "1" pays documents: another takes the paid lines away, asking
    // first; on No the kind goes back to "1" (false). Kind "2" (transfer to a register) is paid
    // from the bank only: its cash lines go.
    bool tipo_cambiado();
    // The five header amounts are typed unless they are the sums of the documents paid.
    bool montos_editables() const;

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

    // Accounting lines. A code beginning with "?" opens the picker of its column (account, third
    // party, cost centre) with the rest as search; its choice fills the line, closing it without
    // one empties the code.
    std::function<std::optional<QString>(const QString &busqueda)> elegir_cuenta, elegir_tercero;
    std::function<std::optional<std::pair<QString, QString>>()> elegir_centro;
    // What a picker handed back, into the line being typed (a new one when none is).
    void ponga_cuenta(const QString &cuenta);
    void ponga_tercero(const QString &nit);
    void ponga_centro(const QString &proyecto, const QString &centro);
    void cuenta_cambiada_linea();
    void tercero_cambiado_linea();
    void centro_cambiado_linea();
    // Replaces the accounting lines by those of a template, asking first when there are lines.
    // False when the user said No.
    bool cargue_plantilla(int plantilla);
    QString nombre_cuenta() const;
    QString nombre_tercero_linea() const;

    // What the bank box adds up to now.
    Currency suma_banco() const;
    bool hay_lineas() const;

    // Checks of "F2: Grabar" before the interface is chosen (the lines being typed were posted):
    // false after the message.
    bool verifique_grabacion();
    // Checks of the header before it gets its id: false after the message.
    bool verifique_encabezado();

private:
    void nueva_fila_banco();
    void nueva_linea_contabilidad();
    void abra_linea_contabilidad();
    void publicar_contabilidad();
    QString concepto(const std::vector<DocumentoPagado> &documentos) const;
    bool contabilidad_cuadra();

    db::ClientDataSet &m_egreso, &m_conta, &m_banco;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};
