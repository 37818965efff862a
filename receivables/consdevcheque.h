#pragma once

#include "ventanadatos.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Entradas;

namespace db {
class ClientDataSet;
}

// "Consulta de devolución de cheques": one returned cheque, read-only, handed over in the type-77
// slot of fdmbnc (cleared at creation whatever happens). F2 prints it, F11 reaches its posting
// (refused for a voided one, which the server would not post), Esc closes without writing.
class Tfconsdevcheque : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfconsdevcheque(QWidget *parent = nullptr);

    // False when the window refused to open (no access, no document): it closes by itself.
    bool abierta() const { return m_abierta; }

    db::ClientDataSet *CDevcheque;
    db::ClientDataSet *CCuentas;

    QLineEdit *EDCodcta, *EDNumcta, *EDPrefijo, *EDNumero, *EDFecha;
    QLineEdit *EDBanco, *EDCuenta, *EDNrocheque, *EDFechacheque, *EDMonto;
    QLineEdit *EDConcepto, *EDTercero, *EDNomtercero;
    QCheckBox *CBCartera;
    QLabel *PNAnulado;
    QPushButton *SBImprimir, *SBContabilidad, *SBCancelar;

    void SBImprimirClick();
    void SBContabilidadClick();

private:
    void crear_controles();
    void mostrar();
    bool anulado() const;

    bool m_abierta = false;
};

// Registers the consultation window of returned cheques.
void registrar_bancos(Entradas &entradas);
