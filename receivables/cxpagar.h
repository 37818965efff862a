#pragma once

#include "ventanalista.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <utility>
#include <vector>

class DateEdit;
class Entradas;
class QLineEdit;
class QPushButton;

namespace cxpagar {

// The document a disbursement pays, as a list marks it: type and internal id.
using Documento = std::pair<int, int>;

// Writes the documents as one batch of CONSOLIDE_FALTANTES for the document of type
// `tipo_destino` that will pay them (numbered from 0 in the order given), in one transaction;
// the batch id.
int escriba_lote(const std::vector<Documento> &documentos, int tipo_destino);

// The consultation of a payable document by type (its routine), empty when it has none yet.
QString consulta_de(int tipo);

} // namespace cxpagar

// "Consulta de cuentas x pagar": the open payable documents of one supplier (fdmter's
// tercero_sel, taken at creation) at the date shown, re-read whenever that date changes. Opened
// by a disbursement (fdmcxp's seleccion_cxpagar), Enter hands the current document back in the
// document slots and F5 the marked ones as a CONSOLIDE_FALTANTES batch (consolidado_sel); with
// solo_consulta set both are hidden and Enter consults. F4 consults the document by its type,
// F8 lists its payments. Keys on an empty list say so and hand nothing over.
class Tfcxpagar : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfcxpagar(QWidget *parent = nullptr);

    QLineEdit *ENit, *ENombre;
    DateEdit *EFecha;
    QPushButton *SBMarcados, *SBConsultar, *SBAbonos;

    const QString &proveedor() const { return m_proveedor; }
    bool seleccion() const { return m_seleccion; }

    void SBMarcadosClick();
    void SBConsultarClick();
    void SBAbonosClick();

protected:
    void consultar() override { SBConsultarClick(); }
    void sin_filas() override;
    void al_elegir(const Fila &fila) override;
    void doble_click() override;

private:
    bool vacia() const;
    void leer();
    void habilitar();
    // Whether whoever asked for the documents is still there to take them (said otherwise).
    bool abridor_presente();

    QString m_proveedor;
    QString m_orden;
    bool m_seleccion = false;
    QPointer<QWidget> m_abridor;
    QTimer m_carga; // reads the rest of the list after its first rows
};

// Registers "Consulta de cuentas x pagar".
void registrar_cxpagar(Entradas &entradas);
