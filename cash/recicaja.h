#pragma once

#include "ventanadocumento.h"

#include <memory>

class DataNavigator;
class LookupCombo;
class ProvisionalDelRecibo;
class ReglasRecibo;

// "Recibos de caja": the cash receipt (type 61). A customer receipt lists the documents it pays
// in the panel "Pago de Cliente" and takes its amounts from them; a free receipt (a party that
// is not a customer) takes typed amounts. The forms of payment must add up to the amount
// received. F2 saves, posts, hands the receipt to print and starts the next one in the same
// series.
class Tfrecicaja : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tfrecicaja(QWidget *parent = nullptr);
    ~Tfrecicaja() override;

    // Header, paid documents, forms of payment; the lists.
    db::ClientDataSet *CRecicaja, *CDetalle, *CPago;
    db::ClientDataSet *CCajas, *CTipos, *CFormas, *CCobradores, *CSucursales;

    QLineEdit *EProvisional;
    QLabel *LProvisional, *LSucursal;
    LookupCombo *CBCaja, *CBCobrador;
    QComboBox *CBSucursal;
    QGroupBox *PCliente;
    QGroupBox *GBFormas;
    DataGrid *GDetalle, *GPago;
    DataNavigator *NDetalle, *NPago;
    QPushButton *SBProvisional, *SBVerPago, *SBContinuar, *SBCancelarDocs, *SBCartera, *SBAnticipo;
    QPushButton *SBCajas, *SBCobradores;

    ReglasRecibo &reglas() { return *m_reglas; }
    bool hay_cambios() const override;
    bool panel_activo() const;

    void SBGrabarClick() override;
    void SBCancelarClick() override;
    void SBContinuarClick();
    void SBCancelarDocsClick();
    void SBVerPagoClick();
    // "F4: Anticipo" (F4 with the customer's panel open): a customer advance becomes a line.
    void SBAnticipoClick();
    void FormKeyDownF5();
    // F7 or a double click on "Provisional:": the provisional receipts it may settle, to pick one.
    void FormKeyDownF7();
    // "F9: Cajas": the registers, to keep them and pick the receipt's.
    void SBCajasClick();
    // "F10: Cobradores" (with the customer's panel open): the collectors, to keep them and their
    // commissions (F8 there) and pick the receipt's.
    void SBCobradoresClick();

protected:
    Tfrecicaja(QWidget *parent, Modo modo);
    void tomar_ranuras() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void crear_controles();
    void crear_panel();
    void crear_formas();
    void abrir_listas();
    void nuevo_recibo();
    void tercero_cambiado();
    void cobrador_cambiado();
    void mostrar_panel(bool visible);
    void reiniciar();
    void enlazar_provisional();
    void mostrar_cobradores();
    void leer_cobrador_unico();

    std::unique_ptr<ReglasRecibo> m_reglas;
    std::unique_ptr<ProvisionalDelRecibo> m_provisional;
    bool m_tercero = false; // the third party rule is running
};

// "Consulta de recibos de caja": the receipt window on a saved receipt, reading only. The
// receipt's documents show in "Pago de Cliente" through "Ver pago" (customers only), its forms
// of payment below; "Provisional:" only when it crossed one.
class Tfconsrecicaja : public Tfrecicaja {
    Q_OBJECT
public:
    explicit Tfconsrecicaja(QWidget *parent = nullptr) : Tfrecicaja(parent, Modo::Consulta) {}
};
