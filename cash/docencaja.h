#pragma once

#include "ventanalista.h"

class LookupCombo;
class QLineEdit;
class QWidget;

// "Documentos en caja": the payment documents a register holds now, with its cash and the grand
// total; a picker of one of them. The row chosen (FOPA_ID, DPCA_BANCO, DPCA_CUENTA, DPCA_NUMERO)
// is what elegir() returns, and it is also left in fdm's *_docpago_sel slots for the modules
// that read them. Asked with fopa_docpago_sel = "3" it lists only card vouchers of the register
// it was given.
class Tfdocencaja : public VentanaLista {
    Q_OBJECT
public:
    // Reads the mode and the register from fdm's slots, as the cash documents hand them over.
    explicit Tfdocencaja(QWidget *parent = nullptr);
    // The card vouchers only, or every document held, of register `caja` (the user's first
    // when empty).
    Tfdocencaja(bool tarjetas, const QString &caja, QWidget *parent = nullptr);

    void SBSeleccionaClick() { seleccionar(); }
    bool modo_tarjetas() const { return m_tarjetas; }

    db::ClientDataSet *CDocumentos;
    LookupCombo *CBCaja;
    QLineEdit *EEfectivo;
    QLineEdit *ETotal;
    QWidget *PTotales;
    DataGrid *DBGrid1;

protected:
    void al_elegir(const Fila &fila) override;

private:
    void leer_documentos();
    void totales();
    bool m_tarjetas = false;
};
