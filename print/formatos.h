#pragma once

#include "catalogo.h"
#include "grideditor.h"

class Entradas;
class QComboBox;
class QWidget;

// "Formatos de impresión": the print formats of the cash documents, with the ways to create,
// modify, delete and copy them. Deleting and copying need the access option the window was
// opened with.
class Tfformatos : public GridEditor {
    Q_OBJECT
public:
    explicit Tfformatos(QWidget *parent = nullptr,
                        const OpcionAcceso &opcion = acceso::formatos_impresion);

    db::ClientDataSet *TFormatos;
    QWidget *PCopiar;
    QComboBox *CBPrefijo;

    void SBNuevoClick();
    void SBModificarClick();
    void SBBorrarClick();
    // F8: offers the prefixes of the selected format's type in the copy panel.
    void SBCopiarClick();
    // F2 in the copy panel: copies the selected format onto the chosen prefix.
    void SBAceptarCopiaClick();

private:
    void escape();
    OpcionAcceso m_opcion;
};

// Registers the print format windows with the main window's entries.
void registrar_impresion(Entradas &entradas);
