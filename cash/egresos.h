#pragma once

#include "ventanadocumento.h"

#include <functional>
#include <memory>
#include <optional>

class DataNavigator;
class LookupCombo;
class QCheckBox;
class ReglasEgreso;

namespace egresos {
// The picker of a disbursement class ("Clases de egreso"), installed at start by the master
// data: the chosen CLEG_ID, or nullopt. Empty until then: the classes button waits disabled.
extern std::function<std::optional<int>()> elegir_clase;
} // namespace egresos

// "Egresos": the disbursement (type 62). A supplier's disbursement lists the documents it pays
// in the box "Pago cuenta por pagar " and takes its amounts from them; a free one takes typed
// amounts and may carry its own accounting lines. The money comes from the registers ("Pago de
// caja ") and from at most one cheque or withdrawal ("Pago del Banco "), which must add up to
// the amount. F2 saves, posts, hands the disbursement to print and starts the next one in the
// same series.
class Tfegresos : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tfegresos(QWidget *parent = nullptr);
    ~Tfegresos() override;

    // Header, paid documents, cash payment, accounting lines, bank payment; the lists.
    db::ClientDataSet *CEgresos, *CEgresodetalle, *CEgrecaja, *CEgreconta, *CEgrebanco;
    db::ClientDataSet *CCajas, *CTipos, *CClases, *CFormas, *CCuentas;

    QComboBox *CBTipo;
    LookupCombo *CBCajaDestino, *CBClase;
    QLineEdit *ESumCaja = nullptr, *ESumBanco = nullptr;
    QPushButton *SBVerPago, *SBClases, *SBPagoCaja, *SBPagoBanco, *SBPlantillas;
    DataGrid *GConta;
    DataNavigator *NConta;
    QLineEdit *ENomCuenta = nullptr, *ENomTerceroLinea = nullptr;

    // "Pago cuenta por pagar ".
    QGroupBox *PDocumentos = nullptr;
    DataGrid *GDetalle;
    DataNavigator *NDetalle;
    QPushButton *SBContinuarDocs, *SBCancelarDocs, *SBCxp, *SBAnticipo;
    // "Pago de caja ".
    QGroupBox *PCaja = nullptr;
    DataGrid *GCaja;
    DataNavigator *NCaja;
    QPushButton *SBContinuarCaja, *SBCancelarCaja;
    // "Pago del Banco ".
    QGroupBox *PBanco = nullptr;
    LookupCombo *CBCuenta;
    QComboBox *CBClaseBanco, *CBPrefijoBanco;
    QLineEdit *ENumeroBanco, *EMontoBanco, *EConceptoBanco, *EBeneficiario;
    QDateEdit *EFechaBanco;
    QCheckBox *CHGmf;
    QPushButton *SBContinuarBanco, *SBCancelarBanco, *SBQuitarBanco;

    ReglasEgreso &reglas() { return *m_reglas; }

    void SBGrabarClick() override;
    void SBCancelarClick() override;
    void SBContinuarDocsClick();
    void SBCancelarDocsClick();
    // "F4: Anticipo" (F4 with the documents' box open): a supplier advance becomes a line.
    void SBAnticipoClick();
    // "F8:C. x pagar": the supplier's open documents, to pick the ones this disbursement pays;
    // they come in on the next activation.
    void SBCxpClick();
    void SBPagoCajaClick();
    void SBContinuarCajaClick();
    void SBCancelarCajaClick();
    void SBPagoBancoClick();
    void SBContinuarBancoClick();
    void SBCancelarBancoClick();
    void SBQuitarBancoClick();
    void SBPlantillasClick();
    // F6 in the accounting lines gives the line its party.
    void FormKeyDownF6() override;
    // "F7: Clases": the classes window as a picker; its choice becomes the class.
    void SBClasesClick();
    void GCajaDblClick();
    // A double click on an accounting line opens the picker of its column: account, third party
    // or cost centre.
    void GContaDblClick();

protected:
    Tfegresos(QWidget *parent, Modo modo);
    // The series and classes again, as other windows may have created some.
    void releer_listas() override;
    // A party picked while the accounting lines have the focus goes to their line.
    void tomar_tercero(const QString &nit) override;
    // A payment document picked in "Documentos en caja", then the documents picked, then an
    // account or a cost centre picked for the accounting lines.
    void tomar_ranuras() override;

private:
    // egresos.cpp
    void abrir_listas();
    void nuevo_egreso();
    void tercero_cambiado();
    void tipo_cambiado();
    void habilitar_pagos();
    // A payment box may open: none is open and the amount is above 0 (else it is said).
    bool puede_pagar();
    void mostrar_sumas();
    // The controls of the next document, after a save.
    void mostrar_nuevo();
    // egresospaneles.cpp
    void crear_controles();
    // "Tipo egreso:", the destination register of a transfer and the class.
    void crear_tipo(QGridLayout *rejilla, int fila);
    void crear_documentos();
    void crear_caja();
    void crear_banco();
    void crear_contabilidad();
    void mostrar_clases_banco();
    void mostrar_series_banco();
    void mostrar_nombres_linea();
    bool en_contabilidad() const;
    // The pickers of the accounting lines, handing the focus back to the grid.
    void enlazar_selectores();
    // A consultation's bank box: the kind ("CHEQUE" or "RETIRO") and series of the row stored.
    void mostrar_banco_guardado();

    std::unique_ptr<ReglasEgreso> m_reglas;
    bool m_tercero = false;   // the third party rule is running
    bool m_docencaja = false; // "Documentos en caja" was opened from the cash grid
};

// "Consulta de egresos": the disbursement window on a saved disbursement, reading only. "Ver
// pago" (suppliers only), F4 and F5 show its documents, cash and bank boxes; its accounting lines
// stay live on screen, with their checks, and are never stored.
class Tfconsegresos : public Tfegresos {
    Q_OBJECT
public:
    explicit Tfconsegresos(QWidget *parent = nullptr) : Tfegresos(parent, Modo::Consulta) {}
};
