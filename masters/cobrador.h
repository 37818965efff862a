#pragma once

#include "grideditor.h"

class QPushButton;

// "Cobradores": the collectors, and the way to their commission brackets.
class Tfcobrador : public GridEditor {
    Q_OBJECT
public:
    explicit Tfcobrador(QWidget *parent = nullptr);

    db::ClientDataSet *CCobradores;
    db::ClientDataSet *CSucursales;
    QPushButton *SBGrabar;

    // Every pending change is tried; the window closes only when none failed.
    void SBGrabarClick();
    void SBComisionClick();
    // Why the save button is disabled; empty while it is enabled.
    QString motivo_sin_grabar() const { return m_sinGrabar; }

private:
    QString m_sinGrabar;
};
