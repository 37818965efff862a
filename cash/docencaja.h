#pragma once

#include "ventanadatos.h"

class DataGrid;
class LookupCombo;
class QLineEdit;
class QWidget;

namespace db {
class ClientDataSet;
}

// "Documentos en caja": the payment documents a register holds now, with its cash and the grand
// total. The cash documents pick a document here: the choice goes back in fdm's *_docpago_sel
// slots, which the caller reads when it is active again. Asked with fopa_docpago_sel = "3" it
// lists only card vouchers of the register it was given.
class Tfdocencaja : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfdocencaja(QWidget *parent = nullptr);

    void SBSeleccionaClick();
    bool modo_tarjetas() const { return m_tarjetas; }

    db::ClientDataSet *CDocumentos;
    LookupCombo *CBCaja;
    QLineEdit *EEfectivo;
    QLineEdit *ETotal;
    QWidget *PTotales;
    DataGrid *DBGrid1;

private:
    void leer_documentos();
    bool m_tarjetas = false;
};
