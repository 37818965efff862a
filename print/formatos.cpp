/*
 * A read-only grid of the print formats whose document type belongs to the CAJA module, with
 * buttons to create, modify, delete and copy. Modify leaves the selected type and prefix on the
 * shared data module before opening the edit window. Copy first fills a hidden panel with the
 * prefixes of the selected type and copies on F2. Each database step runs through intentar, and a
 * failure stops the action.
 */
#include "formatos.h"

#include "disenoformato.h"
#include "dm.h"
#include "entradas.h"
#include "formato.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid shows the type's long name and the prefix; TIDO_COD is selected but not shown, and the
// handlers read it from the current row.
GridEditor::Config config() {
    return {
        .name = "fformatos",
        .caption = QStringLiteral("Formatos de impresión"),
        .size = QSize(392, 250),
        .dataSet = "TFormatos",
        .commandText = QStringLiteral("select f.tido_cod, tido_nomlargo, pref_pre from formatos f, "
                                      "tipo_documento t where f.tido_cod = t.tido_cod and "
                                      "t.tido_modulo = 'CAJA'"),
        .columns = {{QStringLiteral("TIDO_NOMLARGO"), QStringLiteral("Tipo documento"), 230},
                    {QStringLiteral("PREF_PRE"), QStringLiteral("Prefijo"), 80}},
        .readOnly = true,
    };
}

const QString kYaExiste = QStringLiteral("Ya existe un formato para ese documento y prefijo.");

} // namespace

Tfformatos::Tfformatos(QWidget *parent, const OpcionAcceso &opcion)
    : GridEditor(config(), parent), TFormatos(&dataSet()), m_opcion(opcion) {
    // The copy panel is built hidden and inserted at index 1 of the window's vertical layout, just
    // below its first item.
    PCopiar = new QWidget(this);
    PCopiar->setObjectName(QStringLiteral("PCopiar"));
    auto *copia = new QHBoxLayout(PCopiar);
    copia->setContentsMargins(0, 0, 0, 0);
    copia->addWidget(new QLabel(QStringLiteral("Nuevo prefijo:"), PCopiar));
    CBPrefijo = new QComboBox(PCopiar);
    CBPrefijo->setObjectName(QStringLiteral("CBPrefijo"));
    copia->addWidget(CBPrefijo, 1);
    boton(copia, QStringLiteral("F2: Copiar"), 0, [this] { SBAceptarCopiaClick(); });
    boton(copia, QStringLiteral("ESC: Cancelar"), 0, [this] { PCopiar->hide(); });
    PCopiar->hide();
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, PCopiar);

    addButton(QStringLiteral("F5: Nuevo"), Qt::Key_F5, [this] { SBNuevoClick(); });
    addButton(QStringLiteral("F4: Modificar"), Qt::Key_F4, [this] { SBModificarClick(); });
    addButton(QStringLiteral("F3: Borrar"), Qt::Key_F3, [this] { SBBorrarClick(); });
    addButton(QStringLiteral("F8: Copiar"), Qt::Key_F8, [this] { SBCopiarClick(); });
    addButton(QStringLiteral("ESC:Salir"), 0, [this] { terminar(); });
    // Escape closes the copy panel before it closes the window, and F2 copies only while the panel
    // is showing.
    teclas().al(Qt::Key_Escape, [this] { escape(); }).al(Qt::Key_F2, [this] {
        if (PCopiar->isVisible())
            SBAceptarCopiaClick();
    });
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { SBModificarClick(); });
    start();
    // Reloads each time the window is activated, so formats saved in the new or modify windows
    // appear on return.
    al_activar([this] { reload(); });
}

void Tfformatos::escape() {
    if (PCopiar->isVisible())
        PCopiar->hide();
    else
        terminar();
}

void Tfformatos::SBNuevoClick() {
    // The new window is shown only when it opened; otherwise it is deleted here, since nothing
    // else owns it.
    auto *ventana = new Tfnvoformato;
    if (ventana->abierta())
        ventanas::abrir_desde(ventana, this);
    else
        delete ventana;
}

void Tfformatos::SBModificarClick() {
    if (TFormatos->isEmpty())
        return;
    // The selection is left on the shared data module before the edit window is created; the
    // prefix is trimmed and the type is kept as text.
    fdm->formato_tipo_sel = TFormatos->field(QStringLiteral("TIDO_COD")).asString();
    fdm->formato_prefijo_sel = TFormatos->field(QStringLiteral("PREF_PRE")).asString().trimmed();
    auto *ventana = new Tfmodformato;
    if (ventana->abierta())
        ventanas::abrir_desde(ventana, this);
    else
        delete ventana;
}

void Tfformatos::SBBorrarClick() {
    // Does nothing on an empty grid or on a row whose type is zero or negative.
    if (TFormatos->isEmpty() || TFormatos->field(QStringLiteral("TIDO_COD")).asInteger() <= 0)
        return;
    if (!acceso_permitido(m_opcion))
        return;
    const int tipo = TFormatos->field(QStringLiteral("TIDO_COD")).asInteger();
    const QString prefijo = TFormatos->field(QStringLiteral("PREF_PRE")).asString().trimmed();
    if (!fdm->dialogs().confirm(QStringLiteral("Esta seguro de borrar el formato de ") +
                                TFormatos->field(QStringLiteral("TIDO_NOMLARGO")).asString() +
                                QLatin1Char(' ') + prefijo + QLatin1Char('?')))
        return;
    // The grid reloads only when the delete went through.
    if (intentar([&] { impresion::borrar_formato(fdm->Talmera, tipo, prefijo); }))
        reload();
}

void Tfformatos::SBCopiarClick() {
    if (TFormatos->isEmpty())
        return;
    if (!acceso_permitido(m_opcion))
        return;
    const int tipo = TFormatos->field(QStringLiteral("TIDO_COD")).asInteger();
    // Cleared first so that prefixes of a previously selected type do not linger.
    CBPrefijo->clear();
    const bool leido = intentar([&] {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select pref_pre from prefijos where tido_cod = :tipo "
                                            "order by pref_pre"));
        st.bind(QStringLiteral("tipo"), tipo);
        st.execute();
        while (st.next())
            CBPrefijo->addItem(st.value(0).toString().trimmed());
        tr.commit();
    });
    if (!leido)
        return;
    // No prefix starts selected, so pressing F2 without a choice copies nothing.
    CBPrefijo->setCurrentIndex(-1);
    PCopiar->show();
    CBPrefijo->setFocus();
}

void Tfformatos::SBAceptarCopiaClick() {
    // The panel hides before any check, so a blank choice just closes it.
    PCopiar->hide();
    const QString nuevo = CBPrefijo->currentText().trimmed();
    if (nuevo.isEmpty() || TFormatos->isEmpty())
        return;
    const int tipo = TFormatos->field(QStringLiteral("TIDO_COD")).asInteger();
    const QString prefijo = TFormatos->field(QStringLiteral("PREF_PRE")).asString().trimmed();
    impresion::ResultadoCopia r = impresion::ResultadoCopia::Copiado;
    if (!intentar([&] { r = impresion::copiar_formato(fdm->Talmera, tipo, prefijo, nuevo); }))
        return;
    // Only YaExiste is reported; SinPrefijo and NoExiste pass silently, and the grid reloads
    // anyway.
    if (r == impresion::ResultadoCopia::YaExiste)
        fdm->dialogs().warning(kYaExiste);
    reload();
}

void registrar_impresion(Entradas &entradas) {
    entradas.registrar_ventana(QStringLiteral("formatos_impresion"),
                               [](QWidget *parent) { return new Tfformatos(parent); });
}
