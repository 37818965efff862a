#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace db {
class Field;
}

// Accounting data module: account and cost-centre checks, the user's accounting period and the
// hand-over slots of the accounting pickers.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject *parent = nullptr);

    // Account and cost-centre checks (server procedures valide_cuenta_c and existe_centro).
    bool valide_cuenta(const QString &codigo);
    bool valide_centro(const QString &proyecto, const QString &centro);
    QString nom_cuenta(const QString &codigo);

    // Whether a ledger voucher has that number; comprobante_sel names it (empty when none).
    bool existe_ComContable(const QString &tipo, const QString &prefijo, const QString &numero);
    // The voucher number typed or proposed in a voucher being typed by hand: a proposal already
    // taken moves on to the next free number (stored as the series' next number); another
    // number taken asks whether to consult that voucher.
    bool valide_NumComConta(const QString &tipo, const QString &prefijo, db::Field &numero,
                            const QString &propuesto);

    // --- accounting period of the user -------------------------------------------------------
    QString anocnt; // the year, "2024"
    int percnt = 0; // 0..11 the months, 12 "Ajustes", 13 "Cierre"
    static const std::array<QString, 14> nombre_periodo;
    // "yyyymmdd" of a day of the current period, the day limited to the period's last day.
    // Period 13 has no last day: callers avoid it.
    QString compone_fecha(int dia);
    // Next and previous period, stored in the user's row.
    void mes_mas();
    void mes_menos();
    // The system beep of the period services; tests count it.
    std::function<void()> pitido;

    // Hand-over slots of the account, cost-centre, voucher and template pickers.
    QString cuenta_sel, proyecto_sel, subcentro_sel, comprobante_sel, plantilla_sel, busqueda_sel,
        concepto_sel;

private:
    void guarde_periodo();
};

extern Tfdmcnt *fdmcnt;

// Opens "Mantenimiento de cuentas" modally as a picker positioned on the first code that starts
// with `busqueda`; the chosen account code, or nullopt when the user cancelled. The hook that
// code pickers of account fields use.
std::optional<QString> elegir_cuenta(const QString &busqueda);
