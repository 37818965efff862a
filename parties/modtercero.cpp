/*
 * Builds the "Modificar tercero" form over one party read by its tax id. The constructor stops
 * early, leaving encontrado() false, when the read fails or finds no row. Otherwise it stamps the
 * user on edited rows before each post and rereads the cities each time the window is activated.
 */
#include "modtercero.h"

#include "catalogo.h"
#include "dm.h"

#include <QLineEdit>
#include <QPushButton>

using db::ClientDataSet;

Tfmodtercero::Tfmodtercero(const QString &nit, QWidget *parent)
    : FichaTercero("fmodtercero", QStringLiteral("Modificar tercero"),
                   QStringLiteral("F2: Guardar"), QStringLiteral("Esc: Cancelar"), parent) {
    if (!abrir(db::Value(nit)))
        return;
    if (CTerceros->isEmpty()) {
        fdm->dialogs().information(QStringLiteral("No se encontró el NIT seleccionado."));
        return;
    }
    m_encontrado = true;
    SBGrabar->setEnabled(fdm->valide_acceso(acceso::crear_tercero));
    // Only a row in Edit state gets the current user; other states post with TERC_USUARIO as it
    // already was.
    CTerceros->beforePost = [](ClientDataSet &ds) {
        if (ds.state() == ClientDataSet::State::Edit)
            ds.field(QStringLiteral("TERC_USUARIO")).setValue(db::Value(fdm->usuario));
    };
    // The cities may have changed through the form's button.
    al_activar([this] {
        leer_ciudades();
        ETERC_NOM->setFocus();
    });
    poner_foco_inicial(ETERC_NOM);
}

// After a successful save the focus goes back to the tax id and the window stays open.
void Tfmodtercero::SBGrabarClick() {
    if (grabar())
        ETERC_NIT->setFocus();
}
