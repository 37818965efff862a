/*
 * Builds the modal choice of accounting interface: a read-only grid, without sorting by title,
 * shows the NOMBRE column of the dataset the caller passes in. Double click, F2, Return, Enter or
 * Grabar accept the dialog, and Esc or Cancelar reject it. The dialog keeps no choice of its own;
 * the caller gets only the accept or reject result.
 */
#include "preginterfaz.h"

#include "teclas.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tfpreginterfaz::Tfpreginterfaz(db::ClientDataSet &interfaces, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fpreginterfaz"));
    setWindowTitle(QStringLiteral("Interfaz contable"));
    auto *columna = new QVBoxLayout(this);
    DBGrid1 = new DataGrid(interfaces, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("NOMBRE"), QStringLiteral("Interfaz a aplicar"), 230}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setTitleSort(false);
    connect(DBGrid1->view(), &QTableView::doubleClicked, this, &QDialog::accept);
    columna->addWidget(DBGrid1, 1);

    auto *fila = new QHBoxLayout;
    SBGrabar = new QPushButton(QStringLiteral("F2:Grabar"), this);
    SBCancelar = new QPushButton(QStringLiteral("Esc:Cancelar"), this);
    // The buttons take no focus, so the keyboard stays in the grid, where Return and Enter accept
    // through Teclas.
    for (QPushButton *b : {SBGrabar, SBCancelar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(b);
    }
    connect(SBGrabar, &QPushButton::clicked, this, &QDialog::accept);
    connect(SBCancelar, &QPushButton::clicked, this, &QDialog::reject);
    columna->addLayout(fila);

    (new Teclas(this))
        ->al(Qt::Key_F2, [this] { accept(); })
        .al(Qt::Key_Return, [this] { accept(); })
        .al(Qt::Key_Enter, [this] { accept(); })
        .al(Qt::Key_Escape, [this] { reject(); });

    resize(271, 172);
    ventanas::centrar_dialogo(this);
    // Focus starts in the grid, so the arrow keys move through the interfaces at once.
    DBGrid1->view()->setFocus();
}
