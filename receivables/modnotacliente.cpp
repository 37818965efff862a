/*
 * Opens an existing customer note for change. It takes the id and customer from fdmter's slots,
 * loads the note and its types, builds the shared controls without a document row and locks the
 * type.
 */
#include "modnotacliente.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "parties/dmter.h"
#include "ui/lookupcombo.h"

#include <QGridLayout>
#include <QLineEdit>

#include <utility>

Tfmodnotacliente::Tfmodnotacliente(QWidget *parent)
    : VentanaNotaCliente("fmodnotacliente", parent) {
    fdmter->nota_documento = false;
    // std::exchange empties each slot, so a later window does not reuse it.
    const int nota = std::exchange(fdmter->nota_sel, QString()).toInt();
    const QString nit = std::exchange(fdmter->tercero_doc, QString());
    CNotas->setParam(QStringLiteral("ID"), nota);
    preparar();
    bool hallada = false;
    intentar([&] {
        CTipos->open();
        CTipos->fetchAll();
        CNotas->open();
        hallada = !CNotas->isEmpty();
    });
    auto *rejilla = new QGridLayout(this);
    crear_controles(rejilla, -1);
    crear_pie(rejilla, 6);
    // The note keeps its type.
    campo("TINO_COD").readOnly = true;
    CBTipoNota->setEnabled(false);
    resize(394, 276);
    if (!hallada) {
        fdm->dialogs().information(QStringLiteral("No se encontró la nota de cliente."));
        return;
    }
    // abierta() turns true only when edit mode starts without error.
    m_abierta = intentar([this] { CNotas->edit(); });
    mostrar_cliente(nit.isEmpty() ? campo("TERC_NIT").asString() : nit);
    poner_foco_inicial(EMensaje);
}
