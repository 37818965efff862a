#pragma once

#include "ventanadatos.h"

#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class DataNavigator;
class DocumentoCajaEnCurso;
class LookupCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReglasEgreso;

namespace db {
class ClientDataSet;
}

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
class Tfegresos : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfegresos(QWidget *parent = nullptr);
    ~Tfegresos() override;

    // Header, paid documents, cash payment, accounting lines, bank payment; the lists.
    db::ClientDataSet *CEgresos, *CEgresodetalle, *CEgrecaja, *CEgreconta, *CEgrebanco;
    db::ClientDataSet *CCajas, *CTipos, *CClases, *CFormas, *CCuentas;

    QComboBox *CBPrefijo, *CBTipo;
    QLineEdit *ENumero, *ETercero, *ENomTercero, *EConcepto;
    QDateEdit *EFecha;
    LookupCombo *CBCajaDestino, *CBClase;
    QLineEdit *EDescuento, *ERetefuente, *EReteIVA, *EReteICA, *ETotal;
    QLineEdit *ESumCaja = nullptr, *ESumBanco = nullptr;
    QPlainTextEdit *EObservaciones;
    QPushButton *SBBuscar, *SBTerceros, *SBVerPago, *SBClases, *SBPagoCaja, *SBPagoBanco,
        *SBPlantillas, *SBGrabar, *SBCancelar;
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

    DocumentoCajaEnCurso &documento() { return *m_documento; }
    ReglasEgreso &reglas() { return *m_reglas; }
    // Whether the window could open (a series exists); it closes itself otherwise.
    bool abierta() const { return m_abierta; }
    // The box open, if any: paid documents, bank or cash, tried in that order.
    QGroupBox *caja_abierta() const;

    void SBGrabarClick();
    void SBCancelarClick();
    void SBContinuarDocsClick();
    void SBCancelarDocsClick();
    void SBPagoCajaClick();
    void SBContinuarCajaClick();
    void SBCancelarCajaClick();
    void SBPagoBancoClick();
    void SBContinuarBancoClick();
    void SBCancelarBancoClick();
    void SBQuitarBancoClick();
    void SBPlantillasClick();
    void FormKeyDownF6();
    // "F7: Clases": the classes window as a picker; its choice becomes the class.
    void SBClasesClick();
    void GCajaDblClick();
    // Each time the window becomes active: what other windows left in the hand-over slots.
    void FormActivate();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    // egresos.cpp
    void abrir_listas();
    void nuevo_egreso();
    void tercero_cambiado();
    void tipo_cambiado();
    void montos_editables(bool editables);
    void habilitar_prefijo();
    void habilitar_pagos();
    void mostrar_sumas();
    void mostrar(QGroupBox *caja);
    // The controls of the next document, after a save.
    void mostrar_nuevo();
    // egresospaneles.cpp
    void crear_controles();
    void crear_documentos();
    void crear_caja();
    void crear_banco();
    void crear_contabilidad();
    void mostrar_clases_banco();
    void mostrar_series_banco();
    void mostrar_nombres_linea();
    // The series and classes again, as other windows may have created some.
    void releer_listas();

    std::unique_ptr<ReglasEgreso> m_reglas;
    DocumentoCajaEnCurso *m_documento = nullptr;
    bool m_abierta = false;
    bool m_tercero = false;       // the third party rule is running
    bool m_docencaja = false;     // "Documentos en caja" was opened from the cash grid
    bool m_sin_preguntar = false; // a discard already confirmed: closing asks nothing more
};
