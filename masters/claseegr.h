#pragma once

#include "grideditor.h"

// "Clases de egreso": the classes of disbursement.
class Tfclaseegr : public GridEditor {
    Q_OBJECT
public:
    explicit Tfclaseegr(QWidget *parent = nullptr);

    db::ClientDataSet *CClaseegr;
};
