#pragma once

#include <QDialog>

class DataGrid;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Interfaz contable": the choice of one of several accounting interfaces for a posting. Its grid
// shows the interface list of the caller; accepting leaves the chosen row current.
class Tfpreginterfaz : public QDialog {
    Q_OBJECT
public:
    Tfpreginterfaz(db::ClientDataSet &interfaces, QWidget *parent = nullptr);

    DataGrid *DBGrid1;
    QPushButton *SBGrabar, *SBCancelar;
};
