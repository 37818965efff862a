#pragma once

#include "catalogo.h"
#include "receivables/anticipo.h"
#include "ventanadatos.h"

#include <functional>
#include <optional>

class LookupCombo;
class ProtocoloNumeracion;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace db {
class Field;
}

// How one of the two advance windows differs from the other.
struct DefinicionVentanaAnticipo {
    const DefinicionAnticipo &anticipo;
    const char *nombre, *titulo;
    int ancho, alto;
    const char *etiqueta_tercero, *etiqueta_observaciones;
    ClaveConfiguracion fecha_inhabilitada;
    // The supplier side rounds its computed amounts to a multiple of 10^n.
    const ClaveConfiguracion *redondeo;
    const char *pregunta_previo; // an advance left with id 0 by an earlier version
};

// "Anticipos a Cliente" / "Anticipos a Proveedor": opened modally by "F4: Anticipo" of the cash
// receipt and the disbursement with the party and the date in the hand-over slots. It collects
// one advance (number, concept, amount, VAT and withholdings) and hands it back on F2 together
// with the document slots; it stores nothing: the cash document stores the advance in its own
// save.
class VentanaAnticipo : public VentanaDatos {
    Q_OBJECT
public:
    // The advance accepted with F2; none while the window is open or after Esc.
    const std::optional<AnticipoPendiente> &anticipo() const { return m_anticipo; }
    bool abierta() const { return m_abierta; }

    db::ClientDataSet *CAnticipo = nullptr, *CCobradores = nullptr;
    QComboBox *CBPrefijo = nullptr;
    QLineEdit *ENumero = nullptr, *ETercero = nullptr, *ENomTercero = nullptr, *EConcepto = nullptr,
              *EMonto = nullptr, *ESucursal = nullptr;
    QDateEdit *EFecha = nullptr;
    QLineEdit *EIvaPorc = nullptr, *ERtftePorc = nullptr, *ERtivaPorc = nullptr,
              *ERticaPorc = nullptr;
    QLabel *LIva = nullptr, *LRtfte = nullptr, *LRtiva = nullptr, *LRtica = nullptr,
           *LTotal = nullptr, *LNeto = nullptr;
    LookupCombo *CBCobrador = nullptr;
    QPlainTextEdit *EObservaciones = nullptr;

    void SBGrabarClick();
    void SBCancelarClick();
    // The numbers the document's other advances (typed, not stored yet) hold: a new advance is
    // proposed the next free one.
    void reservar_numeros(std::function<bool(const QString &prefijo, const QString &numero)> reservado);

protected:
    VentanaAnticipo(const DefinicionVentanaAnticipo &definicion, QWidget *parent);
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QString c(const char *sufijo) const; // ANCL_ + sufijo
    db::Field &campo(const char *sufijo) const;
    // The user's advance left with id 0 (by an earlier version) is offered; otherwise a new one.
    void abrir_anticipo();
    void nuevo();
    bool cargar_prefijos();
    void crear_controles();
    void recalcular();
    // The checks before an advance is handed over: false after the message, with the focus on
    // the field.
    bool verificar();

    const DefinicionVentanaAnticipo &m_def;
    ProtocoloNumeracion *m_numeracion;
    std::optional<int> m_redondeo;
    std::optional<AnticipoPendiente> m_anticipo;
    QString m_tercero, m_fecha, m_sucursal;
    bool m_previo = false; // the advance on screen is one left with id 0
    bool m_abierta = false;
    bool m_calculando = false;
};

class Tfanticipoclie : public VentanaAnticipo {
    Q_OBJECT
public:
    explicit Tfanticipoclie(QWidget *parent = nullptr);
};

class Tfanticiposprov : public VentanaAnticipo {
    Q_OBJECT
public:
    explicit Tfanticiposprov(QWidget *parent = nullptr);
};
