#pragma once

#include "grideditor.h"

// "Cajas": the list of cash registers, with the ways to create, modify and delete them.
class Tfcaja : public GridEditor {
    Q_OBJECT
public:
    explicit Tfcaja(QWidget *parent = nullptr);

    db::ClientDataSet *CCajas;

    void SBNuevaClick();
    void SBModificarClick();
    void SBBorrarClick();
};
