#pragma once

#include "ventanadatos.h"

#include <QString>

#include <optional>

class DataGrid;
class DataNavigator;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Búsqueda de plantillas": the voucher templates by type, prefix, concept and reference; the
// choice goes to fdmcnt's plantilla_sel.
class Tfbuscplantilla : public VentanaDatos {
    Q_OBJECT
public:
    // Preset to voucher type `tipo` (all types when empty or unknown) and already searched.
    explicit Tfbuscplantilla(const QString &tipo, QWidget *parent = nullptr);

    db::ClientDataSet *CPlantillas;
    QComboBox *CBTipo;
    QLineEdit *EPrefijo, *EConcepto, *EReferencia;
    QPushButton *SBBuscar, *SBSeleccionar;
    DataGrid *DBGrid1;
    DataNavigator *DBNavigator1;

    void SBBuscarClick();
    void SBSeleccionarClick();
};

// Opens the search modally over the active window; the chosen template id (also left in
// plantilla_sel), nothing when it was closed without a choice.
std::optional<int> elegir_plantilla(const QString &tipo);
