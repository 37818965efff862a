#pragma once

#include "ventanadatos.h"

#include <optional>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class ClientDataSet;
}

// "Busqueda de Terceros": the list of third parties with its search panel; from the main window
// a list to browse, from a document a modal picker that only chooses.
class Tfterceros : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfterceros(QWidget *parent = nullptr);

    db::ClientDataSet *CTerceros;
    DataGrid *DBGrid1;
    QLineEdit *EBuscar;
    QRadioButton *RBNit, *RBNombre, *RBContacto;
    QCheckBox *CBCualquiera;
    QPushButton *SBBuscar, *SBNuevo, *SBEliminar, *SBModificar, *SBSelecciona, *SBSalir;

    bool modo_busqueda() const { return m_modoBusqueda; }
    bool solo_consulta() const { return m_soloConsulta; }

    void SBBuscarClick();
    void SBNuevoClick();
    void SBEliminarClick();
    void SBModificarClick();
    void SBSeleccionaClick();
    void FormActivate();

private:
    void releer();
    // Typing in the list searches the column the list is ordered by.
    void ir_a_columna_de_busqueda();
    void dobleClick();
    bool m_modoBusqueda = false;
    bool m_soloConsulta = false;
};

// The modal picker over the active window: the tax id chosen (also left in tercero_sel and its
// name in nombre_tercero_sel for the caller), nothing when it was closed without choosing. With
// a search, the list starts at the first tax id from that text on.
std::optional<QString> elegir_tercero(const QString &busqueda = {});
