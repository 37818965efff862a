#pragma once

#include "ventanalista.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Busqueda de Terceros": the list of third parties with its search panel; from the main window
// a list to browse, from a document a modal picker that only chooses. The party chosen
// (TERC_NIT, TERC_NOM) is what elegir() returns, also left in fdmter's tercero_sel and
// nombre_tercero_sel for the modules that read them.
class Tfterceros : public VentanaLista {
    Q_OBJECT
public:
    // As the main window opens it: browsing when fdm's solo_consulta is set, a picker when
    // modo_busqueda is (both slots read and cleared).
    explicit Tfterceros(QWidget *parent = nullptr);
    // A picker that only chooses (`picker`), or the list that also creates, changes and deletes;
    // `modo` says whether Enter chooses or only browses.
    Tfterceros(Modo modo, bool picker, QWidget *parent = nullptr);

    // The list's statement and columns.
    static Descriptor descriptor();

    db::ClientDataSet *CTerceros;
    DataGrid *DBGrid1;
    QLineEdit *EBuscar;
    QRadioButton *RBNit, *RBNombre, *RBContacto;
    QCheckBox *CBCualquiera;
    QPushButton *SBBuscar, *SBNuevo, *SBEliminar, *SBModificar, *SBSelecciona, *SBSalir;

    bool modo_busqueda() const { return m_modoBusqueda; }
    bool solo_consulta() const { return modo() == Modo::Lista; }

    void SBBuscarClick() { buscar(); }
    void SBNuevoClick();
    void SBEliminarClick();
    void SBModificarClick();
    void SBSeleccionaClick() { seleccionar(); }

protected:
    // Browsing hands nothing over: a later window must not pick up this party by mistake.
    void consultar() override { terminar(false); }
    void doble_click() override;
    void al_elegir(const Fila &fila) override;

private:
    bool m_modoBusqueda = false;
};

// The modal picker over the active window: the tax id chosen (also left in tercero_sel and its
// name in nombre_tercero_sel), nothing when it was closed without choosing. With a search, the
// list starts at the first tax id from that text on.
std::optional<QString> elegir_tercero(const QString &busqueda = {});
// The same picker, the whole row chosen (TERC_NIT, TERC_NOM): the picker other areas ask for.
std::optional<Fila> elegir_fila_tercero(const QString &busqueda);
