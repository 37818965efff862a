#pragma once

#include "grideditor.h"

// "Ciudades": the cities the third parties are located in, edited in a grid.
class Tfciudades : public GridEditor {
    Q_OBJECT
public:
    explicit Tfciudades(QWidget *parent = nullptr);

    db::ClientDataSet *CCiudades;
};
