#pragma once

#include "panelbusqueda.h"
#include "selectores.h"
#include "ui/datanavigator.h"
#include "ui/datasetmodel.h"
#include "ventanadatos.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DataGrid;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// Puts on `ds` the statement of a list: `sql`, then the conditions joined by " and " after
// " where ", then " order by " `orden` when given; every value bound to its parameter.
void componer_lista(db::ClientDataSet &ds, const QString &sql,
                    const std::vector<CondicionLista> &condiciones, const QString &orden);

// The list windows: searches, pickers and consultation lists. The data-window base configured
// by a descriptor: the statement and its fixed conditions, the grid's columns, the columns the
// search panel offers, the window's own filters and what Enter does. Rows come in packets as
// the grid scrolls, so a list of a million rows opens at once; every value typed is bound.
//
// As a picker, Enter or a double click chooses the current row and hands it back to the caller
// as the return of elegir(); browsing, they consult the current row (consultar()).
class VentanaLista : public VentanaDatos {
    Q_OBJECT
public:
    enum class Modo {
        Selector, // Enter chooses the row and closes: the row is what elegir() returns
        Lista,    // Enter consults the row
    };

    struct Descriptor {
        const char *nombre;  // object name of the window ("fterceros")
        QString titulo;      // caption
        QSize tamano;        // size
        const char *dataset; // object name of the list's dataset ("CTerceros")
        // "select ... from ..." and the conditions it always carries, joined by " and ".
        QString sql;
        QStringList condiciones = {};
        // Columns of the order on opening; after a search the searched column when
        // ordenar_por_busqueda, else the same order.
        QString orden = {};
        bool ordenar_por_busqueda = true;
        std::vector<DataSetModel::Column> columnas = {};
        // The search panel's choices ("Buscar en:"); none: the window has no search panel.
        std::vector<OpcionBusqueda> busqueda = {};
        int busqueda_inicial = 0;
        QString titulo_busqueda = QStringLiteral("Buscar en:");
        QString etiqueta_busqueda = QStringLiteral("Buscar:"); // caption of the search text
        // Captions of the buttons of Enter and Esc.
        QString boton_elegir = QStringLiteral("Enter:Seleccionar");
        QString boton_salir = QStringLiteral("Esc: Salir");
        DataNavigator::Buttons navegador = {}; // none: no navigator
        bool pie = false; // a footer with the sums of the summed columns (the list is read whole)
        // The grid menu's proposed file name; empty: the grid has no menu.
        QString archivo = {};
        // The fields of the row a picker hands back; all when empty.
        QStringList campos_elegidos = {};
        // Whether each activation reads the list again (a row saved elsewhere shows on return).
        bool releer_al_activar = true;
    };

    VentanaLista(const Descriptor &descriptor, Modo modo, QWidget *parent = nullptr);

    Modo modo() const { return m_modo; }
    db::ClientDataSet *lista() const { return m_lista; }
    DataGrid *rejilla() const { return m_rejilla; }
    PanelBusqueda *panel() const { return m_panel; } // nullptr without a search panel
    QPushButton *boton_elegir() const { return m_elegir; }
    QPushButton *boton_salir() const { return m_salir; }

    // Shows the picker modally over the active window; the row chosen, nothing when it was
    // closed without a choice.
    std::optional<Fila> elegir();

    // Reads the list again with the filters and the search: "&Buscar" and Enter in the search
    // text. The focus goes to the grid.
    void buscar();
    // Reads the same statement again, keeping the current row (activation).
    void releer();
    // Enter, its button and a double click.
    void seleccionar();

protected:
    // A condition of one of the window's own controls, with its parameter: it joins the
    // statement while `valor` gives a value that is not null.
    void filtro(const QString &condicion, const QString &parametro,
                std::function<db::Value()> valor);
    // A parameter of the statement itself (a procedure's input), bound to what `valor` gives
    // at each reading.
    void parametro(const QString &nombre, std::function<db::Value()> valor);
    // Room for the window's own controls above and below the grid, and for its own buttons
    // before Enter.
    QVBoxLayout *cuerpo() const { return m_cuerpo; }
    QVBoxLayout *debajo() const { return m_debajo; }
    QHBoxLayout *botones() const { return m_botones; }
    // Prepares the datasets and reads the list for the first time; the window calls it at the
    // end of its constructor, once its controls are built.
    void iniciar();
    // Enter while browsing; nothing by default.
    virtual void consultar() {}
    // Enter on an empty list; nothing by default.
    virtual void sin_filas() {}
    // Runs right after a picker chose `fila`, before it closes: the hand-over slots that other
    // modules read.
    virtual void al_elegir(const Fila &fila) { Q_UNUSED(fila); }
    // A double click on the grid; Enter by default.
    virtual void doble_click() { seleccionar(); }
    // What the search panel adds to the statement; the panel's own condition by default.
    virtual std::optional<CondicionLista> condicion_busqueda() const;
    // Reads the list with the filters and the search, ordered by `orden`.
    void abrir(const QString &orden);

private:
    struct Filtro {
        CondicionLista condicion;
        std::function<db::Value()> valor;
    };
    void ir_a_columna_buscada();
    void poner_parametros();
    void leer_para_pie();

    Descriptor m_d;
    Modo m_modo;
    db::ClientDataSet *m_lista;
    DataGrid *m_rejilla;
    PanelBusqueda *m_panel = nullptr;
    QVBoxLayout *m_cuerpo;
    QVBoxLayout *m_debajo;
    QHBoxLayout *m_botones;
    QPushButton *m_elegir;
    QPushButton *m_salir = nullptr;
    std::vector<Filtro> m_filtros;
    std::vector<std::pair<QString, std::function<db::Value()>>> m_parametros;
    QString m_orden;
    std::optional<Fila> m_elegida;
};
