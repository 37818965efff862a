#pragma once

#include "grideditor.h"

#include <optional>

class QPushButton;

// "Cobradores": the collectors, and the way to their commission brackets. As a picker, Enter
// also chooses the collector of the current row (once what was typed is saved).
class Tfcobrador : public GridEditor {
    Q_OBJECT
public:
    explicit Tfcobrador(QWidget *parent = nullptr, bool selector = false);
    // The collector chosen (COBR_COD) when the window was a picker.
    QString elegido() const { return m_elegido; }

    db::ClientDataSet *CCobradores;
    db::ClientDataSet *CSucursales;
    QPushButton *SBGrabar;

    // Every pending change is tried; the window closes only when none failed.
    void SBGrabarClick();
    void SBComisionClick();
    void SBSeleccionaClick();
    // Why the save button is disabled; empty while it is enabled.
    QString motivo_sin_grabar() const { return m_sinGrabar; }

private:
    QString m_sinGrabar;
    QString m_elegido;
};

// "Cobradores" as a picker, modal over the active window: the code of the collector chosen.
std::optional<QString> elegir_cobrador();
