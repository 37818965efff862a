#pragma once

#include "ventanadatos.h"

class DataGrid;
class DateEdit;
class GraficaSaldo;
class GridMenu;
class LookupCombo;
class QLineEdit;

namespace db {
class ClientDataSet;
}

// "Movimiento de caja": the documents of a register between two dates with its opening balance,
// the balance after each one and a plot of its daily cash; any cash or bank document listed
// opens in its consultation window.
class Tfmovcaja : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfmovcaja(QWidget *parent = nullptr);

    // The entry of the consultation window of a document type; nullptr for other types.
    static const char *consulta_de(int tipo);

    // Reads the opening balance, the movement and the daily cash of the register and dates shown.
    void componer();
    void SBActualizarClick();
    void SBConsultarClick();

    db::ClientDataSet *CMovcaja;
    LookupCombo *CBCaja;
    QLineEdit *ESaldoInicial;
    DateEdit *EDesde;
    DateEdit *EHasta;
    DataGrid *DBGrid1;
    GridMenu *menu;
    GraficaSaldo *grafica;

private:
    void leer_cajas();
    int caja() const;
    bool m_activada = false;
};
