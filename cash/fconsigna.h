#pragma once

#include "ventanadocumento.h"

#include <memory>

class DataNavigator;
class GridMenu;
class LookupCombo;
class ReglasConsignacion;

// The card consignment's definition in the cash document mechanism (definiciones.cpp).
extern const DefinicionDocumentoCaja definicion_constarjeta;

// "Consignación tarjetas": card vouchers held by a register ("Caja:", of the user's branch) go
// to a bank account ("Cuenta a abonar:"), one per line, less the card's commission and three
// withholdings. F8 or a double click on the lines picks a voucher the register holds in
// "Documentos en caja"; the card's rates come from its card. F2 saves, posts, hands the
// consignment to print and starts the next one in the same series.
class Tfconsignacion : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tfconsignacion(QWidget *parent = nullptr);
    ~Tfconsignacion() override;

    // Header and lines; the lists.
    db::ClientDataSet *CConsigna, *CConsignadet;
    db::ClientDataSet *CCajas, *CCuentas, *CFormas, *CTarjetas;

    LookupCombo *CBCaja, *CBCuenta;
    QPushButton *SBCajas;
    // "Base:" and "(+) I.V.A.:", shown only.
    QLineEdit *EBase, *EIva;
    DataGrid *GDetalle;
    DataNavigator *NDetalle;
    GridMenu *menu;

    ReglasConsignacion &reglas() { return *m_reglas; }
    // Nothing is asked on closing: what was typed goes.
    bool hay_cambios() const override;

    void SBGrabarClick() override;
    void SBCancelarClick() override;
    // F8 or a double click on the lines: the card vouchers of the register in "Documentos en
    // caja"; the one chosen becomes a line.
    void GDetalleDblClick();

protected:
    Tfconsignacion(QWidget *parent, Modo modo);

private:
    void crear_controles();
    void mostrar_totales();

    std::unique_ptr<ReglasConsignacion> m_reglas;
};

// "Consulta de consignación tarjetas": the consignment window on a saved consignment, reading
// only.
class Tfconsconsignacion : public Tfconsignacion {
    Q_OBJECT
public:
    explicit Tfconsconsignacion(QWidget *parent = nullptr)
        : Tfconsignacion(parent, Modo::Consulta) {}
};
