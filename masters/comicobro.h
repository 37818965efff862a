#pragma once

#include "grideditor.h"

// "Comisiones cobros": the commission brackets of the collector in cobrador_sel of fdmter.
class Tfcomicobro : public GridEditor {
    Q_OBJECT
public:
    explicit Tfcomicobro(QWidget *parent = nullptr);

    db::ClientDataSet *CComicobro;
    // The collector; NULL when cobrador_sel held no code, and then nothing can be added.
    db::Value cobrador() const { return m_cobrador; }

private:
    db::Value m_cobrador;
};
