/*
 * Base form for a single cash register, built for subclasses that supply SBGrabarClick. The
 * constructor lays out the edits, fills the cashier and branch combos, and refreshes the cashiers
 * whenever the window is activated, but it leaves CCajas closed. abrir then opens the row for a
 * given CAJA_ID and binds each widget to its field. For saving, cuenta_resuelta catches an
 * unresolved account search and commits the edits, and grabar posts through guardar and closes the
 * window on success.
 */
#include "fichacaja.h"

#include "accounting/dmcnt.h"
#include "cajeros.h"
#include "comunes.h"
#include "dm.h"
#include "ui/codepicker.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using db::ClientDataSet;

FichaCaja::FichaCaja(const char *nombre, const QString &titulo, QWidget *parent)
    : VentanaDatos(nombre, titulo, parent),
      CCajas(dataset("CCajas", QStringLiteral("SELECT * FROM CAJAS WHERE CAJA_ID = :CAJA_ID"))),
      CCajeros(dataset("CCajeros", QStringLiteral("SELECT * FROM CAJEROS ORDER BY CAJE_NOMBRE"))),
      CSucursales(dataset("CSucursales", QStringLiteral("SELECT * FROM SUCURSALES"))) {
    resize(351, 210);
    preparar();

    ECAJA_ID = new QLineEdit(this);
    ECAJA_NOMBRE = new QLineEdit(this);
    CBCAJE_ID = new LookupCombo(this);
    SBCajeros = new QToolButton(this);
    SBCajeros->setText(QStringLiteral("..."));
    // NoFocus keeps the button out of the Return-driven focus chain set up below.
    SBCajeros->setFocusPolicy(Qt::NoFocus);
    ECAJA_CUENTA = new QLineEdit(this);
    ECAJA_RESP = new QLineEdit(this);
    CBSUCU_ID = new LookupCombo(this);

    auto *cajero = new QHBoxLayout;
    cajero->setSpacing(2);
    cajero->addWidget(CBCAJE_ID, 1);
    cajero->addWidget(SBCajeros);
    auto *campos = new QFormLayout;
    campos->setVerticalSpacing(3);
    campos->addRow(QStringLiteral("Código:"), ECAJA_ID);
    campos->addRow(QStringLiteral("Nombre:"), ECAJA_NOMBRE);
    campos->addRow(QStringLiteral("Cajero:"), cajero);
    campos->addRow(QStringLiteral("Cuenta contable:"), ECAJA_CUENTA);
    campos->addRow(QStringLiteral("Responsable:"), ECAJA_RESP);
    campos->addRow(QStringLiteral("Agencia:"), CBSUCU_ID);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    SBGrabar =
        boton(botones, QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBCancelar = boton(botones, QStringLiteral("ESC:Cancelar"), Qt::Key_Escape,
                       [this] { SBCancelarClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(campos);
    layout->addStretch(1);
    layout->addLayout(botones);

    connect(SBCajeros, &QToolButton::clicked, this, [this] { SBCajerosClick(); });
    // Return and Enter step through the fields the way Tab does.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });

    // The cashiers are read once now, and again on each activation through al_activar.
    leer_cajeros();
    intentar([this] {
        CSucursales->open();
        QList<QPair<QString, QString>> sucursales;
        for (CSucursales->first(); !CSucursales->eof(); CSucursales->next()) {
            const QString id = CSucursales->field(QStringLiteral("SUCU_ID")).asString();
            const QString nombre = CSucursales->field(QStringLiteral("SUCU_NOMBRE")).asString();
            // Each branch is shown as its code, " - " and its name, paired with SUCU_ID as the
            // item's key.
            sucursales.append({id, id + QStringLiteral(" - ") + nombre});
        }
        CSucursales->close();
        CBSUCU_ID->setItems(sucursales);
    });
    al_activar([this] { leer_cajeros(); });
}

bool FichaCaja::abrir(const db::Value &caja) {
    if (!intentar([&] {
            CCajas->setParam(QStringLiteral("CAJA_ID"), caja);
            CCajas->open();
        }))
        return false;
    db::Field &cuenta = CCajas->field(QStringLiteral("CAJA_CUENTA"));
    // From here on, a change to the account field goes through the shared handler, so a "?" search
    // typed into the cell opens the picker and an invalid code is emptied.
    cuenta.onChange = [](db::Field &f) { maestros::cuenta_cambiada(f); };
    // Empty text is no value: the columns are optional, and NULL is what reports look for.
    CCajas->beforePost = [](ClientDataSet &ds) {
        // For example, a CAJA_RESP of three spaces is stored as NULL, while a field that is
        // already NULL is left alone.
        for (const char *nombre : {"CAJA_CUENTA", "CAJA_RESP"}) {
            db::Field &f = ds.field(QLatin1String(nombre));
            if (!f.isNull() && f.asString().trimmed().isEmpty())
                f.clear();
        }
    };
    bindField(ECAJA_ID, CCajas->field(QStringLiteral("CAJA_ID")));
    bindField(ECAJA_NOMBRE, CCajas->field(QStringLiteral("CAJA_NOMBRE")));
    bindField(CBCAJE_ID, CCajas->field(QStringLiteral("CAJE_ID")));
    LineEditBinder *binder = bindField(ECAJA_CUENTA, cuenta);
    // The picker attaches to the account edit's binder and searches through elegir_cuenta.
    new CodePicker(binder, [](const QString &busqueda) { return elegir_cuenta(busqueda); });
    bindField(ECAJA_RESP, CCajas->field(QStringLiteral("CAJA_RESP")));
    bindField(CBSUCU_ID, CCajas->field(QStringLiteral("SUCU_ID")));
    return true;
}

void FichaCaja::leer_cajeros() {
    QList<QPair<QString, QString>> cajeros;
    const bool leidos = intentar([&] {
        // Closing first makes a repeated call run the query again instead of reusing the open
        // rows.
        CCajeros->close();
        CCajeros->open();
        for (CCajeros->first(); !CCajeros->eof(); CCajeros->next())
            cajeros.append({CCajeros->field(QStringLiteral("CAJE_ID")).asString(),
                            CCajeros->field(QStringLiteral("CAJE_NOMBRE")).asString()});
        CCajeros->close();
    });
    // After a failed read, the combo keeps the cashiers it already had.
    if (leidos)
        CBCAJE_ID->setItems(cajeros);
}

void FichaCaja::SBCajerosClick() {
    auto *cajeros = new Tfcajeros;
    // The cashiers window may close while this one stays in the background.
    connect(cajeros, &QObject::destroyed, this, [this] { leer_cajeros(); });
    ventanas::abrir_desde(cajeros, this);
}

bool FichaCaja::cuenta_resuelta() {
    const QString texto = ECAJA_CUENTA->text().trimmed();
    // The edit's text is read before confirmar_edicion commits it, so a leftover "?" search is
    // caught before it reaches the field.
    if (texto.startsWith(QLatin1Char('?'))) {
        fdm->dialogs().information(
            QStringLiteral("La cuenta contable \"%1\" no es una cuenta válida. Elija una cuenta "
                           "de la lista o deje el campo vacío.")
                .arg(texto));
        ECAJA_CUENTA->setFocus();
        return false;
    }
    confirmar_edicion();
    return true;
}

bool FichaCaja::grabar() {
    // A failed guardar leaves the window open with its edits.
    if (!guardar(*CCajas))
        return false;
    terminar(true);
    return true;
}

void FichaCaja::SBCancelarClick() {
    // ESC and the Cancelar button both end here.
    cancelar();
}
