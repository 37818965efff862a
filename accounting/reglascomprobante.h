#pragma once

#include "lineascontables.h"

#include "db/currency.h"
#include "db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The rules of the voucher editor, without widgets: one ledger voucher (header and lines), the
// checks and cascades of its fields, the running balances, the balancing proposal, the save and
// the delete. The window wires them to its grid, panels and keys.
class ReglasComprobante {
public:
    using Cuenta = lineas_contables::Cuenta;

    // The company's settings the editor follows, read when a voucher opens.
    struct Configuracion {
        int redondeo = 0;    // computed amounts to a multiple of 10^redondeo
        bool saldos = false; // running balances while typing
        bool descuadrados = false;
        bool porcentaje_retencion = true; // the percentage of withholding accounts is editable
        bool modificar_otros = false;     // vouchers of other modules may be changed
        QString fecha_bloqueo;            // "yyyymmdd"; earlier vouchers are read only
        static Configuracion leer();
    };

    // What leaving the account column opens: the article of an inventory account, the
    // receivable document of a portfolio account.
    enum class Panel { Ninguno, Inventario, Cartera };

    ReglasComprobante(db::ClientDataSet &encabezado, db::ClientDataSet &lineas);

    db::ClientDataSet &CEncabezado, &CDetalle;
    Configuracion conf;

    // Reads voucher `consec`. False when it does not exist (after the message). Throws what the
    // database throws.
    bool abrir(int consec);
    // A voucher before the lock date, or one another module generated while the company does
    // not let those be changed: nothing of it can be edited, F2 prints it.
    bool solo_lectura() const { return m_soloLectura; }
    int ano() const { return m_ano; }
    int mes() const { return m_mes; } // 1..12
    int dia() const { return m_dia; }
    int consec() const { return m_consec; }
    // The voucher type's name ("Tipo:"), its code when it has none.
    QString nombre_tipo();
    // The codes of the accounting categories ("Categoría"), in order.
    QStringList categorias();

    // Pickers: the chosen code, nullopt when cancelled.
    std::function<std::optional<QString>(const QString &busqueda)> elegir_cuenta, elegir_tercero;
    std::function<std::optional<QString>()> elegir_concepto;
    std::function<std::optional<std::pair<QString, QString>>()> elegir_centro;

    // What the information panel shows of the current line, and the function told when it
    // changes. The balances are empty while the setting hides them.
    QString nombre_cuenta, nombre_tercero, nombre_centro;
    std::optional<Currency> saldo_cuenta, saldo_tercero, saldo_centro;
    Panel panel = Panel::Ninguno;
    std::function<void()> informacion_cambio;

    Currency Sumadebito() const { return suma("CODE_DEBITO"); }
    Currency Sumacredito() const { return suma("CODE_CREDITO"); }

    // The picked code of F6, F7 and F9 into the current line (opened or added first).
    void ponga_tercero(const QString &nit);
    void ponga_centro(const QString &proyecto, const QString &centro);
    void ponga_cuenta(const QString &codigo);

    // F5: on a line with neither debit nor credit, the amount that balances the voucher.
    void proponga_saldo();
    // Entering a column of the current line: whether it may be edited there (by the account's
    // flags). Marks the fields so that the grid follows.
    bool entre_columna(const QString &campo);
    // What leaving a column of a line being typed fills in (third party, concept, reference)
    // and, for the account, which panel shows.
    void salga_columna(const QString &campo);
    // Puts the current line into editing, or adds one when there is none to edit.
    void edite_linea();
    // On arriving at a line: one with an account is put into editing and shows its names.
    void entre_linea();

    // Whether the voucher holds edits not written yet.
    bool hay_cambios() const;
    // F2: stores the line being typed, refuses an unbalanced voucher unless the company allows
    // it, then writes header and lines in one transaction with the user who changed it. Every
    // refusal and failure is reported; the voucher stays as typed. True when it was written (or
    // had nothing to write).
    bool grabar();
    // F3: deletes a hand-made voucher, header and lines in one transaction, after the user's
    // right (option 32) and his Yes. True when it was deleted; otherwise the voucher and its
    // edits stay as they were.
    bool borrar();

    // An account by code, read once; nullopt when it does not exist.
    std::optional<Cuenta> cuenta(const QString &codigo);

    // `valor` rounded to a multiple of 10^n, halves to even (n below -3 leaves it as it is).
    static Currency redondee(Currency valor, int n);

private:
    db::Field &campo(const char *nombre) const;
    Currency suma(const char *nombre) const;
    bool escribiendo() const;
    void al_moverse();
    void cambio_cuenta(db::Field &f);
    void cambio_tercero(db::Field &f);
    void cambio_centro(db::Field &f);
    void cambio_categoria(db::Field &f);
    void cambio_base();
    void calcule_valores();
    void revise_linea();
    bool repetido(db::Field &f, const QString &anterior);
    void restaure(db::Field &f);
    void lea_saldos();
    void avise();

    int m_consec = 0, m_ano = 0, m_mes = 0, m_dia = 0;
    int m_siguiente = 1;
    bool m_soloLectura = false;
    bool m_cambiando = false; // a rule is setting fields: no pickers, no cascades of its own
    QString m_terceroAnterior, m_conceptoAnterior, m_refAnterior; // the ditto values
    QHash<QString, db::Value> m_bueno; // the last accepted value of each code field
    QHash<QString, std::optional<Cuenta>> m_cuentas;
};
