#pragma once

#include "ventanadatos.h"

#include <QString>

#include <optional>
#include <utility>

class DataGrid;
class DataNavigator;
class QPushButton;

namespace db {
class ClientDataSet;
}

// "Registro de centros de costo": projects with their cost centres, edited together, and the
// choice of a centre for a picker.
class Tfcentros : public VentanaDatos {
    Q_OBJECT
public:
    explicit Tfcentros(QWidget *parent = nullptr);

    db::ClientDataSet *CProyectos, *CCentros;
    DataGrid *DBGProyectos, *DBGCentros;
    DataNavigator *NavProyectos, *NavCentros;
    QPushButton *SBGrabar, *SBCancelar, *SBSelecciona;

    bool modo_busqueda() const { return m_modoBusqueda; }

    void SBGrabarClick();
    void SBCancelarClick();
    void SBSeleccionaClick();

private:
    void cambie_rejilla();
    bool m_modoBusqueda = false;
};

// Opens the window as a child window of the main window.
Tfcentros *abrir_centros();

// Opens the window modally as a picker; the chosen project and centre, or nullopt.
std::optional<std::pair<QString, QString>> elegir_centro();
