#pragma once

#include "reglascontabiliza.h"
#include "ventanadatos.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class DataNavigator;
class QLineEdit;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Contabilización": the review of the pending posting of one document before its voucher is
// made. It reads the document from fdm's tipo_contabiliza and id_contabiliza (and clears them);
// it ends accepted once F2 wrote the lines and made the voucher, rejected otherwise (the posting
// then stays pending).
class Tfcontabiliza : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfcontabiliza(QWidget *parent = nullptr);
    ~Tfcontabiliza() override;

    db::ClientDataSet *CContabiliza, *CContabilizaDet;
    QLineEdit *EFecha, *EComprobante, *EPrefijo, *ENumero, *EConcepto, *EReferencia;
    QLineEdit *ENomCuenta, *ENomTercero;
    QPushButton *SBPlantillas, *SBGrabar;
    DataGrid *DBGrid1;
    DataNavigator *DBNavigator1;

    ReglasContabiliza &reglas() { return *m_reglas; }

    void SBGrabarClick();
    void SBPlantillasClick();
    void FormKeyDownF5();
    void FormKeyDownEscape();
    void DBGrid1DblClick();

private:
    void muestre_nombres();
    std::unique_ptr<ReglasContabiliza> m_reglas;
};

namespace contabiliza {
// Installs the review as the posting's review hook. Its third-party and concept pickers are
// those the program registered (selectores).
void instalar();
// What the hook runs: the review of document (tipo, id), modally over the active window; true
// when the voucher was made from it.
bool revise(int tipo, int id);
} // namespace contabiliza
