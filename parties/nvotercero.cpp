#include "nvotercero.h"

#include "catalogo.h"
#include "dm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using db::ClientDataSet;

Tfnvotercero::Tfnvotercero(QWidget *parent)
    : FichaTercero("fnvotercero", QStringLiteral("Nuevo tercero"), QStringLiteral("F2: Grabar"),
                   QStringLiteral("ESC:Cancelar"), parent) {
    // No party has a NULL tax id: the statement reads none, and the form starts a new one.
    if (!abrir(db::Value()))
        return;
    CTerceros->onNewRecord = [](ClientDataSet &ds) {
        for (const char *marca : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL", "TERC_EXENTO"})
            ds.field(QLatin1String(marca)).setValue(db::Value("N"));
        ds.field(QStringLiteral("TERC_TIPOID")).setValue(db::Value("J"));
        const QString ciudad = fdm->configuracion(conf::ciudad_a_sugerir);
        if (!ciudad.isEmpty())
            ds.field(QStringLiteral("CIUD_COD")).setValue(db::Value(ciudad));
        ds.field(QStringLiteral("TERC_USUARIO")).setValue(db::Value(fdm->usuario));
    };
    // A new party's account of that column is named for what he is first registered for.
    if (auto *cuentas = qobject_cast<QFormLayout *>(PContabilidad->layout()))
        if (auto *etiqueta = qobject_cast<QLabel *>(cuentas->labelForField(ETERC_CTAVENTA)))
            etiqueta->setText(QStringLiteral("Gastos:"));
    al_activar([this] {
        leer_ciudades();
        ETERC_NIT->setFocus();
    });
    nuevo();
    poner_foco_inicial(ETERC_NIT);
}

void Tfnvotercero::nuevo() {
    if (intentar([this] { CTerceros->append(); }))
        ETERC_NIT->setFocus();
}

void Tfnvotercero::SBGrabarClick() {
    if (grabar())
        nuevo();
}
