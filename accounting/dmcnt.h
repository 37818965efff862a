#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Accounting data module: account and cost-centre checks.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject *parent = nullptr);

    // Account and cost-centre checks (server procedures valide_cuenta_c and existe_centro).
    bool valide_cuenta(const QString &codigo);
    bool valide_centro(const QString &proyecto, const QString &centro);
    QString nom_cuenta(const QString &codigo);

    // Hand-over slots of the account, cost-centre, voucher and template pickers.
    QString cuenta_sel, proyecto_sel, subcentro_sel, comprobante_sel, plantilla_sel, busqueda_sel,
        concepto_sel;
};

extern Tfdmcnt *fdmcnt;

// Opens "Mantenimiento de cuentas" modally as a picker positioned on the first code that starts
// with `busqueda`; the chosen account code, or nullopt when the user cancelled. The hook that
// code pickers of account fields use.
std::optional<QString> elegir_cuenta(const QString &busqueda);
