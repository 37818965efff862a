#pragma once

#include "ventanadocumento.h"

class GridMenu;
class LookupCombo;

// "Consulta de Consignaciones": a bank consignment (type 71, CONSIGNA) that cash receipts
// derive, read only: its account's number, register, party, concept and amount, and its lines
// in a grid with the grid menu. Its capture belongs to the banks' module; here it is only
// consulted, printed and posted.
class Tconsconsignaban : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tconsconsignaban(QWidget *parent = nullptr);

    db::ClientDataSet *CConsigna, *CDetalle, *CCajas, *CCuentas, *CFormas;
    LookupCombo *CBCuenta = nullptr, *CBCaja = nullptr;
    QLineEdit *EMonto = nullptr;
    DataGrid *GDetalle = nullptr;
    GridMenu *menu = nullptr;

    // Nothing is saved or cancelled here: Esc leaves.
    void SBGrabarClick() override {}
    void SBCancelarClick() override { terminar(); }

private:
    void crear_controles();
};
