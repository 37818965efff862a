#pragma once

#include "ventanadatos.h"

// "Imprimir comprobante": prints ledger voucher `consec` (its impr_comprobante rows) on the
// company's voucher layout, through the print options; closes once printed.
class Tfimprcomproba : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfimprcomproba(int consec, QWidget *parent = nullptr);

    void SBImprimirClick();

private:
    int m_consec;
};

// Shows "Imprimir comprobante" for voucher `consec` modally over the active window.
void imprimir_comprobante(int consec);
