#pragma once

#include "fichatercero.h"

// "Nuevo tercero": parties typed one after another; the window stays open after each save.
class Tfnvotercero : public FichaTercero {
    Q_OBJECT
public:
    explicit Tfnvotercero(QWidget *parent = nullptr);

    void SBGrabarClick() override;

private:
    // A fresh party with the defaults, the focus on its tax id.
    void nuevo();
};
