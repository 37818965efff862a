#pragma once

#include "grideditor.h"

#include <optional>

// "Conceptos": the accounting concepts; also the picker of a concept (concepto_sel of fdmcnt).
class Tfconceptos : public GridEditor {
    Q_OBJECT
public:
    explicit Tfconceptos(QWidget *parent = nullptr);

    db::ClientDataSet *CConceptos;

    // "Enter:Selecciona": hands the current concept over and closes.
    void SBSeleccionaClick();

private:
    bool m_solo_consulta = false;
};

// Opens "Conceptos" modally as a picker; the chosen CONC_COD, or nullopt when none was chosen.
std::optional<QString> elegir_concepto();
