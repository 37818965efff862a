#pragma once

#include "catalogo.h"
#include "ventanas.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <span>

class QAbstractButton;
class QAction;
class QMdiArea;
class QWidget;

// Builds a window; the main window shows it as a child of its MDI area.
using FabricaVentana = std::function<QWidget *(QWidget *parent)>;

// One way into a window from the main window, its buttons and its menu windows.
struct Entrada {
    const char *rutina;
    const OpcionAcceso *opcion;    // nullptr: opens for every user
    const char *ventana;           // the window it opens: the name its factory is registered under
    const char *alterna = nullptr; // routine run instead when refused (no message)
    Rechazo rechazo = Rechazo::Mensaje;
    bool solo_consulta = false; // opens the window for consultation only (fdm->solo_consulta)
};

// Every entry of the program.
std::span<const Entrada> todas_las_entradas();
const Entrada *buscar_entrada(const QString &rutina);

// The entries with the windows built so far. An entry whose window is not registered yet stays
// disabled wherever it is bound, and never opens anything.
class Entradas : public QObject {
    Q_OBJECT
public:
    explicit Entradas(QMdiArea *mdi, QObject *parent = nullptr);

    void registrar_ventana(const QString &ventana, FabricaVentana fabrica,
                           ventanas::Colocacion colocacion = ventanas::Colocacion::Centrada);
    // Whether the window of the routine has been built.
    bool disponible(const QString &rutina) const;

    // Runs the routine: checks its option, then opens its window as an MDI child (the window
    // opened), or runs its alternate routine, or shows the refusal. Nullptr when nothing opened.
    QWidget *ejecutar(const QString &rutina);

    // Ties a button or menu item to the routine: it runs it, and it is enabled only while the
    // routine's window exists. The routine's name stays on it as the property "rutina".
    void enlazar(QAbstractButton *boton, const QString &rutina);
    void enlazar(QAction *accion, const QString &rutina);

signals:
    void registrada(const QString &ventana);

private:
    struct Registro {
        FabricaVentana fabrica;
        ventanas::Colocacion colocacion;
    };
    template <typename Control> void actualizar(Control *control, const QString &rutina);

    QMdiArea *m_mdi;
    QHash<QString, Registro> m_ventanas;
};

// Opens the consultation routine on a saved document through the workspace's entries: its id
// goes to the found-document slot of its type first (an empty id leaves the slot as it is), and
// a consultation not built yet says so.
void abrir_consulta(const QString &rutina, int tipo, const QString &id);
