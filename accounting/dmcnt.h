#pragma once

#include <QObject>
#include <QString>

// Accounting data module: account and cost-centre checks.
class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject *parent = nullptr);

    // Hand-over slots of the account, cost-centre, voucher and template pickers.
    QString cuenta_sel, proyecto_sel, subcentro_sel, comprobante_sel, plantilla_sel, busqueda_sel,
        concepto_sel;
};

extern Tfdmcnt *fdmcnt;
