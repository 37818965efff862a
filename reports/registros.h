#pragma once

#include "parametros.h"
#include "ventanainforme.h"

#include <QList>

class DateEdit;
class QCheckBox;
class QGroupBox;
class QLineEdit;

// The registers of documents: chronological, consecutive and the disbursements by class; each a
// configuration of VentanaInforme.

// The box "Comprobantes": a check box per kind of document, only receipts ticked at first.
class CajaComprobantes {
public:
    explicit CajaComprobantes(QWidget *padre);
    QGroupBox *caja;
    QList<QCheckBox *> casillas;
    QList<bool> marcadas() const;
};

// "Reporte cronológico": the documents of the ticked kinds dated in a period.
class Tfrepcronologico : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepcronologico(QWidget *parent = nullptr);
    DateEdit *DDesde;
    DateEdit *DHasta;
    QCheckBox *CHDetalle;
    QCheckBox *CHAnulados;
    QCheckBox *CHSinCruce;
    QLineEdit *ECaja;
    QLineEdit *EPrefDesde;
    QLineEdit *EPrefHasta;
    CajaComprobantes comprobantes;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;
};

// "Reporte consecutivos": the documents of the ticked kinds in a range of prefixes and numbers.
class Tfrepconsecutivos : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepconsecutivos(QWidget *parent = nullptr);
    QLineEdit *EPrefDesde;
    QLineEdit *ENumDesde;
    QLineEdit *EPrefHasta;
    QLineEdit *ENumHasta;
    QCheckBox *CHDetalle;
    QCheckBox *CHAnulados;
    QCheckBox *CHSinCruce;
    QLineEdit *ECaja;
    CajaComprobantes comprobantes;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;

private:
    parametros::RangoConsecutivos m_rango;
};

// "Egresos clasificados": the disbursements of a period by class.
class Tfrepegresos : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrepegresos(QWidget *parent = nullptr);
    DateEdit *DDesde;
    DateEdit *DHasta;
    QCheckBox *CHDetalle;
    QCheckBox *CHAnulados;
    QLineEdit *EPrefDesde;
    QLineEdit *EPrefHasta;

    QString complete() override;
    QString titulo_defecto() const override;
    Consulta consulta() const override;
    informes::Definicion definicion() const override;
};
