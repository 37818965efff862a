#pragma once

#include "ventanadatos.h"

class DataGrid;
class Entradas;
class QComboBox;
class QPushButton;
class QWidget;

namespace db {
class ClientDataSet;
}

// "Interfaces caja": the accounting interfaces of the cash documents, to create, modify, delete
// and copy to another prefix of the same document type.
class Tfinterfaces : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfinterfaces(QWidget *parent = nullptr);

    db::ClientDataSet *CInterfaces;
    DataGrid *DBGrid1;
    QWidget *PCopia;
    QComboBox *CBPrefijo;
    QPushButton *SBNuevo, *SBModificar, *SBBorrar, *SBCopiar, *SBSalir, *SBCopiarFin,
        *SBCancelarCopia;

    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SBCopiarClick();
    void SBCopiarFinClick();
    void releer();

private:
    void escape();
    int actual() const;
};

// Registers the window under "interfaz_contable", and the pickers of accounts and voucher
// templates the other areas ask for.
void registrar_interfaces(Entradas &entradas);
