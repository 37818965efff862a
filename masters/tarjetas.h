#pragma once

#include "grideditor.h"

// "Tarjetas débito y crédito": the cards with their commission and withholding rates and
// accounts.
class Tftarjetas : public GridEditor {
    Q_OBJECT
public:
    explicit Tftarjetas(QWidget *parent = nullptr);

    db::ClientDataSet *CTarjetas;
};
