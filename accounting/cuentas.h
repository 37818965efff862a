#pragma once

#include "ventanadatos.h"

class DataGrid;
class PanelBusqueda;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Mantenimiento de cuentas": the chart of accounts as a list, with search, deletion, the
// new-account and modification windows, and the choice of an account for a picker.
class Tfcuentas : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfcuentas(QWidget *parent = nullptr);

    db::ClientDataSet *CCuentas;
    DataGrid *DBGrid1;
    PanelBusqueda *PBuscar;
    QPushButton *SBEliminar, *SBNueva, *SBModificar, *SBSelecciona, *SBSalir;

    bool modo_busqueda() const { return m_modoBusqueda; }

    void SBBuscarClick();
    void SBEliminarClick();
    void SBNuevaClick();
    void SBModificarClick();
    void SBSeleccionaClick();
    void SBSalirClick();
    // Every activation: the list read again, the same account current, the focus on the grid.
    void FormActivate();

private:
    void releer();
    bool m_modoBusqueda = false;
};

// Opens the list as a child window of the main window.
Tfcuentas *abrir_cuentas();
