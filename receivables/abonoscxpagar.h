#pragma once

#include "ventanalista.h"

class QPushButton;

// "Abonos al documento" of a payable document: the payments applied to the document named by
// fdm's tipo_doc_abonos and id_doc_abonos (taken and cleared at creation), oldest first, with
// the sums of money and withholdings. F4 consults the paying disbursement.
class Tfabonoscxp : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfabonoscxp(QWidget *parent = nullptr);

    QPushButton *SBConsultar;
    void SBConsultarClick();

protected:
    void consultar() override { SBConsultarClick(); }

private:
    int m_tipo = 0, m_id = 0;
};
