#pragma once

#include "ventanadocumento.h"

#include <memory>

class DataNavigator;
class LookupCombo;
class ReglasReciprov;

// "Recibos provisionales": the provisional receipt (type 65) a collector issues for what a
// customer paid him, laid out and typed as the cash receipt (without its provisional field, its
// advance and its points): the customer's documents in "Pago de Cliente", the forms of payment
// below. F2 saves it without posting it and without touching any register, hands it to print and
// starts the next one in the same series; a cash receipt settles it later.
class Tfreciboprov : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tfreciboprov(QWidget *parent = nullptr);
    ~Tfreciboprov() override;

    db::ClientDataSet *CReciprov, *CDetalle, *CPago;
    db::ClientDataSet *CCajas, *CTipos, *CFormas, *CCobradores, *CSucursales;

    LookupCombo *CBCaja, *CBCobrador;
    QComboBox *CBSucursal;
    QGroupBox *PCliente, *GBFormas;
    DataGrid *GDetalle, *GPago;
    DataNavigator *NDetalle, *NPago;
    QPushButton *SBVerPago, *SBContinuar, *SBCancelarDocs, *SBCartera;

    ReglasReciprov &reglas() { return *m_reglas; }
    bool hay_cambios() const override;
    bool panel_activo() const;

    void SBGrabarClick() override;
    void SBCancelarClick() override;
    void SBContinuarClick();
    // "ESC:Cancelar" of the panel: the customer's documents go (after asking) with the customer.
    void SBCancelarDocsClick();
    void SBVerPagoClick();
    void FormKeyDownF5();

protected:
    Tfreciboprov(QWidget *parent, Modo modo);

private:
    void crear_controles();
    void crear_panel();
    void crear_formas();
    void abrir_listas();
    void tercero_cambiado();
    void cobrador_cambiado();
    void mostrar_panel(bool visible);

    std::unique_ptr<ReglasReciprov> m_reglas;
    bool m_tercero = false; // the third party rule is running
};

// "Consulta Recibos provisionales": the provisional receipt window on a saved one, reading only.
class Tfconsreciprov : public Tfreciboprov {
    Q_OBJECT
public:
    explicit Tfconsreciprov(QWidget *parent = nullptr) : Tfreciboprov(parent, Modo::Consulta) {}
};
