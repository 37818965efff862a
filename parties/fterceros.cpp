/*
 * Lists third parties for search. It works either as a plain list, where parties can be created,
 * changed and deleted, or as a selector that returns the chosen row. The descriptor fixes the
 * query, columns, search options and the columns handed back. The default constructor takes its
 * mode from two one-shot flags in fdm. A chosen row writes its tax id and name into fdmter's
 * hand-over slots. Creating and modifying run named desktop entries rather than opening windows
 * here; modifying passes the tax id through fdmter->tercero_doc. elegir_fila_tercero and
 * elegir_tercero open a picker with a preset search and return the chosen row or tax id, or
 * nothing.
 */
#include "fterceros.h"

#include "catalogo.h"
#include "db/dberror.h"
#include "dm.h"
#include "dmter.h"
#include "entradas.h"
#include "escritorio.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The mode travels in fdm's slots, read once.
bool tomar(bool &slot) {
    // std::exchange returns the slot's current value and resets it to false, so a mode set for one
    // window does not carry over to the next.
    return std::exchange(slot, false);
}

} // namespace

VentanaLista::Descriptor Tfterceros::descriptor() {
    // busqueda_inicial = 1 points at the second search option, the name, which matches the list's
    // default order on terc_nom.
    Descriptor d{
        .nombre = "fterceros",
        .titulo = QStringLiteral("Busqueda de Terceros"),
        .tamano = QSize(614, 313),
        .dataset = "CTerceros",
        .sql = QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, "
                              "TERC_CLIE, TERC_PROV, TERC_EMPL from terceros"),
        .orden = QStringLiteral("terc_nom"),
        .columnas = {{QStringLiteral("TERC_NIT"), QStringLiteral("NIT"), 90},
                     {QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 200},
                     {QStringLiteral("TERC_CONTACTO"), QStringLiteral("Contacto"), 120},
                     {QStringLiteral("TERC_CIU"), QStringLiteral("Ciudad"), 90},
                     {QStringLiteral("TERC_TEL"), QStringLiteral("Teléfonos"), 90},
                     {QStringLiteral("TERC_CLIE"), QStringLiteral("Cli"), 30},
                     {QStringLiteral("TERC_PROV"), QStringLiteral("Prv"), 30},
                     {QStringLiteral("TERC_EMPL"), QStringLiteral("Emp"), 30}},
        .busqueda = {{QStringLiteral("N&IT"), QStringLiteral("terc_nit")},
                     {QStringLiteral("Nomb&re"), QStringLiteral("terc_nom")},
                     {QStringLiteral("Con&tacto"), QStringLiteral("terc_contacto")}},
        .busqueda_inicial = 1,
        .archivo = QStringLiteral("terceros"),
        .campos_elegidos = {QStringLiteral("TERC_NIT"), QStringLiteral("TERC_NOM")},
    };
    // Columns 5 to 7 are Cli, Prv and Emp, the S/N flags, shown as check boxes.
    for (int i = 5; i <= 7; ++i)
        d.columnas[i].checkBox = true;
    return d;
}

// Both flags are consumed on every construction: solo_consulta gives list mode, otherwise
// selector, and modo_busqueda makes it a picker.
Tfterceros::Tfterceros(QWidget *parent)
    : Tfterceros(tomar(fdm->solo_consulta) ? Modo::Lista : Modo::Selector,
                 tomar(fdm->modo_busqueda), parent) {}

Tfterceros::Tfterceros(Modo modo, bool picker, QWidget *parent)
    : VentanaLista(descriptor(), modo, parent), CTerceros(lista()), DBGrid1(rejilla()),
      EBuscar(panel()->texto()), RBNit(panel()->opcion(0)), RBNombre(panel()->opcion(1)),
      RBContacto(panel()->opcion(2)), CBCualquiera(panel()->cualquierPosicion()),
      SBBuscar(panel()->botonBuscar()), SBSelecciona(boton_elegir()), SBSalir(boton_salir()),
      m_modoBusqueda(picker) {
    // Cleared so that a caller reading the slot after the window closes sees an empty name unless
    // a row was chosen.
    fdmter->nombre_tercero_sel.clear();

    DBGrid1->setToolTip(
        QStringLiteral("Haga Click sobre el nombre la columna para ordenar la consulta."));
    debajo()->addWidget(new QLabel(QStringLiteral("Para ubicar un tercero seleccione la columna "
                                                  "por la que desea buscar y digite parte del "
                                                  "dato a ubicar."),
                                   this));

    // A picker chooses only: creating, changing and deleting parties stay in the list.
    const int sin_tecla = 0;
    // In a picker the three edit buttons get no shortcut key (0) as well as being hidden, so F3 to
    // F5 cannot reach them.
    SBNuevo = boton(botones(), QStringLiteral("F5:&Nuevo"), picker ? sin_tecla : int(Qt::Key_F5),
                    [this] { SBNuevoClick(); });
    SBEliminar = boton(botones(), QStringLiteral("F3:&Eliminar"),
                       picker ? sin_tecla : int(Qt::Key_F3), [this] { SBEliminarClick(); });
    SBModificar = boton(botones(), QStringLiteral("F4:&Modificar"),
                        picker ? sin_tecla : int(Qt::Key_F4), [this] { SBModificarClick(); });
    for (QPushButton *b : {SBNuevo, SBEliminar, SBModificar})
        b->setVisible(!picker);
    // The new and modify windows open only once the program has them.
    const Entradas *entradas = escritorio().entradas;
    // A button is enabled only when the desktop has entries and they offer that routine.
    SBNuevo->setEnabled(entradas && entradas->disponible(QStringLiteral("crear_tercero")));
    SBModificar->setEnabled(entradas && entradas->disponible(QStringLiteral("modificar_tercero")));
    SBSelecciona->setVisible(modo == Modo::Selector);
    iniciar();
}

void Tfterceros::SBNuevoClick() {
    // The routine checks option 10 itself.
    if (!m_modoBusqueda && escritorio().entradas)
        escritorio().entradas->ejecutar(QStringLiteral("crear_tercero"));
}

void Tfterceros::SBEliminarClick() {
    // Nothing happens in a picker, on an empty list or without the crear_tercero permission, which
    // also governs deleting.
    if (m_modoBusqueda || CTerceros->isEmpty() || !acceso_permitido(acceso::crear_tercero))
        return;
    const QString nit = CTerceros->field(QStringLiteral("TERC_NIT")).asString();
    if (!fdm->dialogs().confirm(QStringLiteral("Desea borrar definitivamente el tercero con NIT ") +
                                nit + QStringLiteral(" ?")))
        return;
    // Documents reference the party without cascade: the database refuses a party in use.
    bool en_uso = false;
    // Only a foreign-key refusal becomes the "has documents" message. Any other database error is
    // rethrown for intentar to handle. The list is re-read either way.
    intentar([&] {
        try {
            fdm->Talmera.execute(QStringLiteral("delete from terceros where terc_nit = :nit"),
                                 {{QStringLiteral("nit"), nit}});
        } catch (const db::DbError &e) {
            if (!e.hasCode(db::gds::foreign_key))
                throw;
            en_uso = true;
        }
    });
    if (en_uso)
        fdm->dialogs().information(QStringLiteral("El tercero con NIT ") + nit +
                                   QStringLiteral(" tiene documentos y no puede ser eliminado."));
    releer();
}

void Tfterceros::SBModificarClick() {
    if (m_modoBusqueda || CTerceros->isEmpty() || !escritorio().entradas)
        return;
    fdmter->tercero_doc = CTerceros->field(QStringLiteral("TERC_NIT")).asString();
    escritorio().entradas->ejecutar(QStringLiteral("modificar_tercero"));
}

// A double click modifies the row in list mode and chooses it in selector mode.
void Tfterceros::doble_click() {
    if (modo() == Modo::Lista)
        SBModificarClick();
    else
        seleccionar();
}

// Fills the hand-over slots with the chosen row's name and tax id.
void Tfterceros::al_elegir(const Fila &fila) {
    fdmter->nombre_tercero_sel = fila.value(QStringLiteral("TERC_NOM")).toString();
    fdmter->tercero_sel = fila.value(QStringLiteral("TERC_NIT")).toString();
}

std::optional<Fila> elegir_fila_tercero(const QString &busqueda) {
    // A picker in selector mode: it chooses only, with the create, delete and modify buttons
    // hidden.
    Tfterceros ventana(VentanaLista::Modo::Selector, true, ventanas::activa());
    // Search text with any letter searches by name, for example "ACME 2"; text without letters,
    // such as "800123", searches by NIT. Empty text runs no preset search.
    if (!busqueda.isEmpty()) {
        // Letters are part of a name; an id number is digits.
        const bool nombre =
            std::any_of(busqueda.cbegin(), busqueda.cend(), [](QChar c) { return c.isLetter(); });
        (nombre ? ventana.RBNombre : ventana.RBNit)->setChecked(true);
        ventana.EBuscar->setText(busqueda);
        ventana.SBBuscarClick();
    }
    return ventana.elegir();
}

// Returns only the chosen row's tax id, and nullopt when nothing was chosen.
std::optional<QString> elegir_tercero(const QString &busqueda) {
    const std::optional<Fila> fila = elegir_fila_tercero(busqueda);
    if (!fila)
        return std::nullopt;
    return fila->value(QStringLiteral("TERC_NIT")).toString();
}
