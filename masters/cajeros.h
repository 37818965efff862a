#pragma once

#include "grideditor.h"

// "Cajeros": the cashiers, edited in a grid and saved all at once.
class Tfcajeros : public GridEditor {
    Q_OBJECT
public:
    explicit Tfcajeros(QWidget *parent = nullptr);

    db::ClientDataSet *CCajeros;
};
