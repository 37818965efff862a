#pragma once

#include "grideditor.h"

#include <optional>

// "Clases de egreso": the classes of disbursement; also the picker of a class.
class Tfclaseegr : public GridEditor {
    Q_OBJECT
public:
    explicit Tfclaseegr(QWidget *parent = nullptr, bool eligiendo = false);

    db::ClientDataSet *CClaseegr;
    // The class handed over by "Enter:Selecciona"; empty until then.
    std::optional<int> elegida;

    void SBSeleccionaClick();
};

// Opens "Clases de egreso" modally as a picker; the chosen CLEG_ID, or nullopt when none was
// chosen.
std::optional<int> elegir_clase_egreso();
