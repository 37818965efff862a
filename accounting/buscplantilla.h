#pragma once

#include "ventanalista.h"

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Búsqueda de plantillas": the voucher templates by type, prefix, concept and reference; a
// picker whose choice (PLAN_ID) is what elegir() returns, also left in fdmcnt's plantilla_sel.
class Tfbuscplantilla : public VentanaLista {
    Q_OBJECT
public:
    // Preset to voucher type `tipo` (all types when empty or unknown) and already searched.
    explicit Tfbuscplantilla(const QString &tipo, QWidget *parent = nullptr);

    db::ClientDataSet *CPlantillas;
    QComboBox *CBTipo;
    QLineEdit *EPrefijo, *EConcepto, *EReferencia;
    QPushButton *SBBuscar, *SBSeleccionar;
    DataGrid *DBGrid1;

    void SBBuscarClick() { buscar(); }
    void SBSeleccionarClick() { seleccionar(); }

protected:
    void al_elegir(const Fila &fila) override;
};

// Opens the search modally over the active window; the chosen template id, nothing when it was
// closed without a choice.
std::optional<int> elegir_plantilla(const QString &tipo);
