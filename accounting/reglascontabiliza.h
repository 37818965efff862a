#pragma once

#include "db/currency.h"
#include "db/value.h"
#include "lineascontables.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The rules of the posting review, without widgets: the pending posting of one document (its
// header and lines), the checks and cascades of its fields, the balancing proposal, templates,
// and the save that makes the voucher. The window wires them to its grid and keys.
class ReglasContabiliza {
public:
    using Cuenta = lineas_contables::Cuenta;

    // Takes the window's two datasets (header, and the lines nested under it) and configures
    // their statements, keys and events.
    ReglasContabiliza(db::ClientDataSet &encabezado, db::ClientDataSet &lineas);

    db::ClientDataSet &CContabiliza, &CContabilizaDet;

    // Reads the pending posting of document (tipo, id). Throws what the database throws.
    void abrir(int tipo, int id);
    int tipo() const { return m_tipo; }
    int id() const { return m_id; }

    // Pickers: the chosen code, nullopt when cancelled. The account and centre pickers are
    // this area's own; third parties and concepts live in areas above it, installed at start.
    std::function<std::optional<QString>(const QString &busqueda)> elegir_cuenta, elegir_tercero;
    std::function<std::optional<QString>()> elegir_concepto;
    std::function<std::optional<std::pair<QString, QString>>()> elegir_centro;

    // Names of the current line's account and third party ("Cuenta:", "Tercero:"), and the
    // function told when they change.
    QString nombre_cuenta, nombre_tercero;
    std::function<void()> nombres_cambiaron;

    Currency SumDebitos() const { return suma("CNDE_DEBITOS"); }
    Currency SumCreditos() const { return suma("CNDE_CREDITOS"); }

    // F5: on a line with neither debit nor credit, the amount that balances the voucher.
    void proponga_saldo();
    // What leaving a column of a line being typed fills in (third party, concept, reference).
    void salga_columna(const QString &campo);
    // Puts the current line into editing, or adds one when there is none to edit.
    void edite_linea();
    // On arriving at a line: one with an account is put into editing, so leaving it stores it
    // through the line checks (and it gives the ditto values).
    void entre_linea();

    // F2: stores the line being typed, refuses an unbalanced voucher unless the configuration
    // allows it, then writes the lines and makes the voucher (CONTABILIZA_PENDIENTE, which
    // replaces the document's earlier one) in one transaction. Every refusal and failure is
    // reported; the lines stay as typed. True when the voucher was made.
    bool grabar();

    // Replaces the lines by those of template `plantilla` (asking first when there are lines).
    // False when the user said No or a template line was refused (it stays being typed).
    bool cargue_plantilla(int plantilla);

    // An account by code, read once; nullopt when it does not exist.
    std::optional<Cuenta> cuenta(const QString &codigo);

private:
    db::Field &campo(const char *nombre) const;
    Currency suma(const char *nombre) const;
    bool escribiendo() const;
    void al_moverse();
    void cambio_codigo(db::Field &f);
    void cambio_cuenta(db::Field &f);
    void cambio_tercero(db::Field &f);
    void cambio_centro(db::Field &f);
    void cambio_base();
    void calcule_valores();
    void revise_linea();
    bool repetido(db::Field &f, const QString &anterior);
    void restaure(db::Field &f);
    void avise_nombres();

    int m_tipo = 0, m_id = 0;
    int m_siguiente = 1;
    bool m_cambiando = false; // a rule is setting fields: no pickers, no cascades of its own
    QString m_terceroAnterior, m_conceptoAnterior, m_refAnterior; // the ditto values
    QHash<QString, db::Value> m_bueno; // the last accepted value of each code field
    QHash<QString, std::optional<Cuenta>> m_cuentas;
};
