#pragma once

#include "ventanadatos.h"

#include <memory>

class DataGrid;
class DataNavigator;
class DocumentoCajaEnCurso;
class LookupCombo;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReglasRecibo;

namespace db {
class ClientDataSet;
}

// "Recibos de caja": the cash receipt (type 61). A customer receipt lists the documents it pays
// in the panel "Pago de Cliente" and takes its amounts from them; a free receipt (a party that
// is not a customer) takes typed amounts. The forms of payment must add up to the amount
// received. F2 saves, posts, hands the receipt to print and starts the next one in the same
// series.
class Tfrecicaja : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfrecicaja(QWidget *parent = nullptr);
    ~Tfrecicaja() override;

    // Header, paid documents, forms of payment; the lists.
    db::ClientDataSet *CRecicaja, *CDetalle, *CPago;
    db::ClientDataSet *CCajas, *CTipos, *CFormas, *CCobradores, *CSucursales;

    QComboBox *CBPrefijo;
    QLineEdit *ENumero, *ETercero, *ENomTercero, *EConcepto, *EProvisional;
    QDateEdit *EFecha;
    LookupCombo *CBCaja, *CBCobrador;
    QComboBox *CBSucursal;
    QLineEdit *EDescuento, *ERetefuente, *EReteIVA, *EReteICA, *ETotal;
    QPlainTextEdit *EObservaciones;
    QGroupBox *PCliente;
    QGroupBox *GBFormas;
    DataGrid *GDetalle, *GPago;
    DataNavigator *NDetalle, *NPago;
    QPushButton *SBBuscar, *SBTerceros, *SBProvisional, *SBVerPago, *SBContinuar, *SBCancelarDocs,
        *SBCartera, *SBAnticipo, *SBGrabar, *SBCancelar;

    DocumentoCajaEnCurso &documento() { return *m_documento; }
    ReglasRecibo &reglas() { return *m_reglas; }
    // Whether the window could open (a series exists); it closes itself otherwise.
    bool abierta() const { return m_abierta; }
    bool panel_activo() const;

    void SBGrabarClick();
    void SBContinuarClick();
    void SBCancelarDocsClick();
    void SBCancelarClick();
    void SBVerPagoClick();
    void FormKeyDownF5();
    void FormKeyDownF6();
    // Each time the window becomes active: what other windows left in the hand-over slots.
    void FormActivate();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void crear_controles();
    void abrir_listas();
    void nuevo_recibo();
    void tercero_cambiado();
    void cobrador_cambiado();
    void montos_editables(bool editables);
    void mostrar_panel(bool visible);
    void habilitar_prefijo();
    void reiniciar();

    std::unique_ptr<ReglasRecibo> m_reglas;
    DocumentoCajaEnCurso *m_documento = nullptr;
    bool m_abierta = false;
    bool m_tercero = false; // the third party rule is running
};
