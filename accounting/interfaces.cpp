/*
 * Lists the cash-document interfaces together with their document type, limited to the CAJA
 * module. From the list the user can open the new and modify windows, delete an interface, or copy
 * one. After a change, releer reopens the dataset and keeps the cursor on the same INCJ_ID when
 * that row still exists. releer also runs each time the window is activated, so changes made in
 * the child windows show up on return. Copying takes two steps: F8 fills CBPrefijo and shows
 * PCopia, then F2 or its button copies to the chosen prefix. While the panel is open, Esc closes
 * the panel before it closes the window.
 */
#include "interfaces.h"

#include "buscplantilla.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "editinterfaz.h"
#include "entradas.h"
#include "interfazcaja.h"
#include "selectores.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfinterfaces::Tfinterfaces(QWidget *parent)
    : VentanaDatos("finterfaces", q("Interfaces caja"), parent) {
    CInterfaces = dataset(
        "CInterfaces",
        q("select incj_id, incj_nombre, pref_pre, tido_nomlargo, tico_cod, prco_pre, "
          "incj_confirmar from interfaz_caja i, tipo_documento t where t.tido_cod = i.tido_cod "
          "and tido_modulo = 'CAJA' order by tido_nomlargo, pref_pre, incj_id"));
    preparar();

    auto *columna = new QVBoxLayout(this);
    DBGrid1 = vista(new DataGrid(*CInterfaces, this));
    DBGrid1->setObjectName(q("DBGrid1"));
    DBGrid1->setReadOnly(true);
    // INCJ_CONFIRMAR is shown as a check box instead of its raw text.
    DataSetModel::Column confirma(q("INCJ_CONFIRMAR"), q("Confirma"), 55);
    confirma.checkBox = true;
    DBGrid1->setColumns({{q("TIDO_NOMLARGO"), q("Operación"), 150},
                         {q("INCJ_NOMBRE"), q("Interfaz"), 170},
                         {q("PREF_PRE"), q("Prefijo"), 50},
                         {q("TICO_COD"), q("Comp."), 45},
                         {q("PRCO_PRE"), q("Pref.cnt"), 55},
                         confirma});
    DBGrid1->view()->setContextMenuPolicy(Qt::NoContextMenu);
    // A double click acts like F4 and edits the current row.
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] { SBModificarClick(); });
    columna->addWidget(DBGrid1, 1);

    PCopia = new QWidget(this);
    auto *copia = new QHBoxLayout(PCopia);
    copia->setContentsMargins(0, 0, 0, 0);
    copia->addWidget(new QLabel(q("Nuevo prefijo:"), PCopia));
    CBPrefijo = new QComboBox(PCopia);
    CBPrefijo->setObjectName(q("CBPrefijo"));
    copia->addWidget(CBPrefijo, 1);
    SBCopiarFin = new QPushButton(q("F2: Copiar"), PCopia);
    SBCancelarCopia = new QPushButton(q("ESC: Cancelar"), PCopia);
    // The panel buttons never take focus, so focus stays on the prefix combo while the panel is
    // open.
    for (QPushButton *b : {SBCopiarFin, SBCancelarCopia}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        copia->addWidget(b);
    }
    connect(SBCopiarFin, &QPushButton::clicked, this, &Tfinterfaces::SBCopiarFinClick);
    connect(SBCancelarCopia, &QPushButton::clicked, PCopia, &QWidget::hide);
    PCopia->hide();
    columna->addWidget(PCopia);

    auto *fila = new QHBoxLayout;
    SBNuevo = boton(fila, q("F5: Nuevo"), Qt::Key_F5, [this] { SBNuevoClick(); });
    SBModificar = boton(fila, q("F4: Modificar"), Qt::Key_F4, [this] { SBModificarClick(); });
    SBBorrar = boton(fila, q("F3: Borrar"), Qt::Key_F3, [this] { SBBorrarClick(); });
    SBCopiar = boton(fila, q("F8: Copiar"), Qt::Key_F8, [this] { SBCopiarClick(); });
    SBSalir = boton(fila, q("ESC:Salir"), Qt::Key_Escape, [this] { escape(); });
    // F2 only copies while the copy panel is visible. Otherwise it does nothing.
    teclas().al(Qt::Key_F2, [this] {
        if (!PCopia->isHidden())
            SBCopiarFinClick();
    });
    columna->addLayout(fila);

    resize(601, 306);
    poner_foco_inicial(DBGrid1->view());
    al_activar([this] { releer(); });
    releer();
}

// Returns 0 when the dataset is closed or empty. Callers treat any id of 0 or less as no row
// selected.
int Tfinterfaces::actual() const {
    return CInterfaces->isActive() && !CInterfaces->isEmpty()
               ? CInterfaces->field(q("INCJ_ID")).asInteger()
               : 0;
}

void Tfinterfaces::releer() {
    // The current id is read before the dataset is closed and reopened. Locating is skipped when
    // there was no row.
    const int id = actual();
    intentar([&] {
        CInterfaces->close();
        CInterfaces->open();
        CInterfaces->fetchAll();
        if (id)
            CInterfaces->locate(q("INCJ_ID"), id);
    });
}

void Tfinterfaces::escape() {
    // The first Esc closes the copy panel and returns to the grid. Only a second Esc ends the
    // window.
    if (!PCopia->isHidden()) {
        PCopia->hide();
        DBGrid1->view()->setFocus();
        return;
    }
    terminar(false);
}

void Tfinterfaces::SBNuevoClick() {
    ventanas::abrir_desde(new Tfnvainterfaz, this);
}

void Tfinterfaces::SBModificarClick() {
    if (actual() <= 0)
        return;
    // The id is passed to the modify window as text through fdm->interfaz_sel, before that window
    // is built.
    fdm->interfaz_sel = QString::number(actual());
    ventanas::abrir_desde(new Tfmodinterfaz, this);
}

void Tfinterfaces::SBBorrarClick() {
    const int id = actual();
    if (id <= 0)
        return;
    const QString nombre = CInterfaces->field(q("INCJ_NOMBRE")).asString();
    if (!fdm->dialogs().confirm(q("Esta seguro de borrar la interface %1?").arg(nombre)))
        return;
    // releer runs whether or not the delete succeeded, so the grid matches the database either
    // way.
    intentar([id] { interfaz_caja::borrar(id); });
    releer();
}

void Tfinterfaces::SBCopiarClick() {
    if (actual() <= 0)
        return;
    CBPrefijo->clear();
    intentar([this] {
        // Prefixes are matched through the document's long name, so any CAJA document type with
        // the same long name adds its prefixes to the list.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select p.pref_pre, d.tido_cod from prefijos p, tipo_documento d "
                               "where d.tido_cod = p.tido_cod and d.tido_modulo = 'CAJA' and "
                               "d.tido_nomlargo = :nombre order by p.pref_pre"));
        st.bind(q("nombre"), CInterfaces->field(q("TIDO_NOMLARGO")).asString()).execute();
        while (st.next())
            CBPrefijo->addItem(st.value(0).toString());
        tr.commit();
    });
    // No prefix is preselected. Unless the user picks one, the current text stays empty and the
    // copy does nothing.
    CBPrefijo->setCurrentIndex(-1);
    PCopia->show();
    CBPrefijo->setFocus();
}

void Tfinterfaces::SBCopiarFinClick() {
    // The panel closes before the checks, so an empty prefix or a missing row simply ends copy
    // mode.
    PCopia->hide();
    DBGrid1->view()->setFocus();
    const QString prefijo = CBPrefijo->currentText();
    const int origen = actual();
    if (prefijo.isEmpty() || origen <= 0)
        return;
    // The result starts as Hecha. If intentar fails, the method returns without rereading. The
    // message appears only when the copy ran and found the prefix taken.
    interfaz_caja::Copia hecha = interfaz_caja::Copia::Hecha;
    if (!intentar([&] { hecha = interfaz_caja::copiar(origen, prefijo, fdm->usuario); }))
        return;
    if (hecha == interfaz_caja::Copia::PrefijoOcupado) {
        fdm->dialogs().information(q("El prefijo %1 ya tiene una interfaz para este documento. "
                                     "No se copió la interfaz.")
                                       .arg(prefijo));
        return;
    }
    releer();
}

// Besides the window, this registers code pickers for accounts and templates, each keyed on its
// code column.
void registrar_interfaces(Entradas &entradas) {
    selectores::registrar(selectores::cuenta, selectores::de_codigo(q("CUEN_COD"), elegir_cuenta));
    selectores::registrar(selectores::plantilla,
                          selectores::de_codigo(q("PLAN_ID"), elegir_plantilla));
    entradas.registrar_ventana(q("interfaz_contable"),
                               [](QWidget *parent) { return new Tfinterfaces(parent); });
}
