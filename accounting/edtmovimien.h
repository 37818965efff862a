#pragma once

#include "reglascomprobante.h"
#include "ventanadatos.h"

#include <functional>
#include <memory>

class DataGrid;
class DataNavigator;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Editar comprobantes contables": one ledger voucher (fdmcnt's comprobante_sel, cleared at
// creation), its header and lines, corrected and saved in one transaction, deleted when it was
// made by hand, and printed. A voucher before the lock date, or one another module generated
// while the company does not let those change, is wholly read only and F2 prints it.
class Tfedtmovimien : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfedtmovimien(QWidget *parent = nullptr);
    ~Tfedtmovimien() override;

    // False when the voucher was not found (the user was told): the window is not shown.
    bool abierta() const { return m_abierta; }

    db::ClientDataSet *CEncabezado, *CDetalle;
    QLineEdit *ETipo, *EPrefijo, *ENumero, *EAno, *EMes, *EDia, *EConcepto, *EReferencia;
    QLineEdit *ENomCuenta, *ENomTercero, *ENomCentro, *ESaldoCuenta, *ESaldoTercero, *ESaldoCentro,
        *ETotalDebito, *ETotalCredito, *EDifDebito, *EDifCredito;
    QGroupBox *PArticulo, *PCartera;
    QPushButton *SBGrabar, *SBCancelar, *SBBorrar;
    DataGrid *DBGrid1;
    DataNavigator *DBNavigator1;

    ReglasComprobante &reglas() { return *m_reglas; }

    void SBGrabarClick();
    void SBBorrarClick();
    void FormKeyDownEscape();
    void FormKeyDownF5();
    void FormKeyDownF6();
    void FormKeyDownF7();
    void FormKeyDownF9();
    void DBGrid1DblClick();

private:
    void construya_encabezado(class QVBoxLayout *columna);
    void construya_paneles(class QVBoxLayout *columna);
    void construya_informacion(class QVBoxLayout *columna);
    void muestre_informacion();
    void muestre_totales();
    void imprima_y_cierre();

    std::unique_ptr<ReglasComprobante> m_reglas;
    bool m_abierta = false;
};

namespace comprobantes {
// Prints voucher `consec` ("Imprimir comprobante", modally); the print area installs it.
extern std::function<void(int consec)> imprimir;
// Opens the editor on fdmcnt's comprobante_sel in the workspace: the hook of the posting's
// "open an existing voucher" (F11 of the consultations).
void abrir_editor();
void instalar();
} // namespace comprobantes
