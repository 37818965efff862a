#pragma once

#include "grideditor.h"

#include <optional>

// "Cajas": the list of cash registers, with the ways to create, modify and delete them. As a
// picker, Enter or a double click also chooses the register under the cursor.
class Tfcaja : public GridEditor {
    Q_OBJECT
public:
    explicit Tfcaja(QWidget *parent = nullptr, bool selector = false);

    db::ClientDataSet *CCajas;
    // The register chosen (CAJA_ID) when the window was a picker.
    QString elegida() const { return m_elegida; }

    void SBNuevaClick();
    void SBModificarClick();
    void SBBorrarClick();
    void SBSeleccionaClick();

private:
    QString m_elegida;
};

// "Cajas" as a picker, modal over the active window: the code of the register chosen.
std::optional<QString> elegir_caja();
