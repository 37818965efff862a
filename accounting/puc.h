#pragma once

#include "ventanadatos.h"

#include <QString>

#include <optional>

class DataGrid;
class PanelBusqueda;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Plan Unico de Cuentas": the standard chart of the company's chart type, to take one row
// into a new account or to create the selected rows as accounts.
class Tfpuc : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfpuc(QWidget *parent = nullptr);

    // The chart type of the configuration "TIPO DE PUC A UTILIZAR".
    static int tipo_puc(const QString &configurado);

    struct Fila {
        QString codigo, nombre, tercero, retencion, ajuste, correccion, naturaleza;
    };
    // The row accepted with "Enter:Seleccionar".
    std::optional<Fila> seleccion;

    db::ClientDataSet *CPuc;
    DataGrid *DBGrid1;
    PanelBusqueda *PBuscar;
    QPushButton *SBSeleccionar, *SBCrear, *SBSalir;
    int tipo = 5;

    void SBBuscarClick();
    void SBSeleccionarClick();
    void SBCrearClick();
};
