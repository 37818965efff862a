#pragma once

#include "ventanadocumento.h"

#include <memory>

class DataNavigator;
class LookupCombo;
class ReglasCambio;

// The exchange's definition in the cash document mechanism (definiciones.cpp).
extern const DefinicionDocumentoCaja definicion_cambdocu;

// "Cambio de documentos en caja": the document exchange (type 63). Documents the register
// ("Caja:", of the user's branch) holds are given up in the box "Documentos en caja" (F8 or a
// double click picks one in "Documentos en caja") and replaced by cash or documents of the same
// total in the box "Documentos recibidos". Shift+F12 moves from the first box to the second and
// on to "Caja:". F2 saves (not posted), hands the exchange to print and starts the next one in
// the same series.
class Tfcambdocu : public VentanaDocumentoCaja {
    Q_OBJECT
public:
    explicit Tfcambdocu(QWidget *parent = nullptr);
    ~Tfcambdocu() override;

    // Header and the two boxes' lines; the lists.
    db::ClientDataSet *CCambdocu, *Ccambdocent, *CCambdocsal;
    db::ClientDataSet *CCajas, *CFormas;

    LookupCombo *CBCaja;
    QPushButton *SBCajas;
    DataGrid *GEntregados, *GRecibidos;
    DataNavigator *NEntregados, *NRecibidos;

    ReglasCambio &reglas() { return *m_reglas; }
    // What the user typed: the lines of either box.
    bool hay_cambios() const override;

    void SBGrabarClick() override;
    void SBCancelarClick() override;
    // F8 or a double click on "Documentos en caja": the documents the register holds (in a
    // consultation only to look at them).
    void GEntregadosDblClick();

protected:
    Tfcambdocu(QWidget *parent, Modo modo);
    // The registers again, as "Cajas" may have created one.
    void releer_listas() override;
    // A payment document picked in "Documentos en caja" becomes a given-up line.
    void tomar_ranuras() override;

private:
    void crear_controles();
    QWidget *crear_caja(const char *titulo, db::ClientDataSet &lineas, const char *prefijo,
                        const char *nombre, DataGrid *&grilla, DataNavigator *&navegador);
    void mostrar_cajas();
    // Shift+F12: first box, second box, "Caja:".
    void siguiente_caja();
    // Leaving a box's grid keeps the line being typed when it has a payment form.
    void grilla_dejada(QWidget *antes, QWidget *ahora);

    std::unique_ptr<ReglasCambio> m_reglas;
    QMetaObject::Connection m_dejar_grilla;
    bool m_docencaja = false; // "Documentos en caja" was opened from the first box
};

// "Consulta cambio de documentos en caja": the exchange window on a saved exchange, reading
// only; its first box still opens "Documentos en caja" of its register.
class Tfconscambdocu : public Tfcambdocu {
    Q_OBJECT
public:
    explicit Tfconscambdocu(QWidget *parent = nullptr) : Tfcambdocu(parent, Modo::Consulta) {}
};
