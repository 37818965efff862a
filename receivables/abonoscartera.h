#pragma once

#include "ventanalista.h"

// "Abonos al documento": the payments applied to one receivable document (the type and id in
// fdm's tipo_doc_abonos and id_doc_abonos, taken and cleared), with their sums; F4 consults the
// paying document.
class Tfabonoscartera : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfabonoscartera(QWidget *parent = nullptr);

    void SBConsultarClick();

    db::ClientDataSet *CAbonos;
    DataGrid *DBGrid1;
    QPushButton *SBConsultar;

protected:
    void consultar() override { SBConsultarClick(); }
};
