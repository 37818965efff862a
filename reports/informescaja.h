#pragma once

#include "parametros.h"
#include "ventanainforme.h"

class DateEdit;
class LookupCombo;
class QCheckBox;
class QLineEdit;

// The cash reports: balances, the movement summary, the documents held and the movement of the
// registers, by document and by payment form; each a configuration of VentanaInforme.

// "Saldo cajas": the balance of each register at the end of a date.
class Tfrepsaldocajas : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepsaldocajas(QWidget *parent = nullptr);
    QLineEdit *EDesde;
    QLineEdit *EHasta;
    DateEdit *DFecha;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;

private:
    parametros::RangoCajas m_rango;
};

// "Resumen de movimientos": opening balance, money in and out and closing balance per register.
class Tfrepresumencajas : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepresumencajas(QWidget *parent = nullptr);
    DateEdit *DDesde;
    DateEdit *DHasta;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;
};

// "Documentos en caja" (also "Cuadre de caja"): what registers hold now, the user's branch only.
class Tfrepdoccaja : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepdoccaja(QWidget *parent = nullptr);
    LookupCombo *CBDesde;
    LookupCombo *CBHasta;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;

private:
    parametros::RangoCajas m_rango;
};

// "Reporte movimiento caja" and "Reporte movimiento por forma pago": the movement of a range of
// registers over a period; the first with or without detail, the second by payment form.
class Tfrepmovcaja : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepmovcaja(QWidget *parent = nullptr);
    DateEdit *DDesde;
    DateEdit *DHasta;
    QCheckBox *CHDetalle; // absent (nullptr) by payment form
    LookupCombo *CBDesde;
    LookupCombo *CBHasta;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;

protected:
    Tfrepmovcaja(const Config &config, bool detalle, QWidget *parent);
    parametros::RangoCajas m_rango;
};

class Tfrepmovdoccaja : public Tfrepmovcaja {
    Q_OBJECT
public:
    explicit Tfrepmovdoccaja(QWidget *parent = nullptr);
    Consulta consulta() const override;
    informes::Definicion definicion() const override;
};
