#pragma once

#include "fichacaja.h"

// "Crear caja": a new cash register.
class Tfnvacaja : public FichaCaja {
    Q_OBJECT
public:
    explicit Tfnvacaja(QWidget *parent = nullptr);

    void SBGrabarClick() override;
};
