#pragma once

#include "ventanadocumento.h"

#include <memory>

class DataNavigator;
class LookupCombo;
class ReglasTraslado;

// The transfer's definition in the cash document mechanism (definiciones.cpp).
extern const DefinicionDocumentoCaja definicion_traslado;

// "Traslados entre cajas": the transfer between cash registers (type 66). Cash and payment
// documents held by the origin register ("Caja Origen:", of the user's branch) go to another
// register ("Caja destino:"), one per line; F8 or a double click on the lines picks a document
// the origin holds in "Documentos en caja". F2 saves, posts, hands the transfer to print and
// starts the next one in the same series.
class Tftraslados : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tftraslados(QWidget *parent = nullptr);
    ~Tftraslados() override;

    // Header and lines; the lists.
    db::ClientDataSet *CTraslado, *CTrasladodet;
    db::ClientDataSet *COrigen, *CDestino, *CFormas;

    LookupCombo *CBCajaOrigen, *CBCajaDestino;
    QPushButton *SBCajas;
    DataGrid *GDetalle;
    DataNavigator *NDetalle;

    ReglasTraslado &reglas() { return *m_reglas; }
    // What the user typed: the lines.
    bool hay_cambios() const override;

    void SBGrabarClick() override;
    void SBCancelarClick() override;
    // F8 or a double click on the lines: "Documentos en caja" of the origin register (in a
    // consultation only to look at it).
    void GDetalleDblClick();

protected:
    Tftraslados(QWidget *parent, Modo modo);
    // The destination registers again, as "Cajas" may have created one.
    void releer_listas() override;
    // A payment document picked in "Documentos en caja" becomes a line.
    void tomar_ranuras() override;

private:
    void crear_controles();
    void mostrar_cajas();

    std::unique_ptr<ReglasTraslado> m_reglas;
    bool m_docencaja = false; // "Documentos en caja" was opened from the lines
};

// "Consulta de traslados entre cajas": the transfer window on a saved transfer, reading only;
// its lines still open "Documentos en caja" of the origin register.
class Tfconstraslados : public Tftraslados {
    Q_OBJECT
public:
    explicit Tfconstraslados(QWidget *parent = nullptr) : Tftraslados(parent, Modo::Consulta) {}
};
