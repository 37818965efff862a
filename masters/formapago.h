#pragma once

#include "grideditor.h"

#include <QStringList>

// "Formas de pago": the payment forms, their accounts and how they are consigned.
class Tfformapago : public GridEditor {
    Q_OBJECT
public:
    explicit Tfformapago(QWidget *parent = nullptr);

    db::ClientDataSet *CFormapago;
    db::ClientDataSet *CBancos;
    db::ClientDataSet *CTarjetas;
    db::ClientDataSet *CPrefbco; // the prefixes offered in "Pref.Bco"

    // The prefixes "Pref.Bco" offers now.
    QStringList prefijos() const { return m_prefijos; }

    void CFormapagoNewRecord(db::ClientDataSet &ds);
    // A change of bank or card of a form that consigns: the prefixes of card consignments, or
    // of the bank's consignments.
    void CFormapagoBancoTarjetaChange(db::Field &field);

private:
    void leer_prefijos();
    QStringList m_prefijos;
};
