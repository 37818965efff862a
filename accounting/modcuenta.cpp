/*
 * Edits existing accounts one at a time through the shared account form. It starts at
 * fdmcnt->cuenta_sel and moves with F4 and F5, saving before each move. entre_cuenta puts the
 * current record into edit mode and freezes the third-party, cost-center and withholding flags
 * once any voucher line uses the account. It also remembers those flags, so a save that changed
 * them can offer to copy them to every account whose code starts with this one.
 */
#include "modcuenta.h"

#include "db/clientdataset.h"
#include "db/dataseterror.h"
#include "db/dberror.h"
#include "db/texto.h"
#include "dm.h"
#include "dmcnt.h"
#include "formacuenta.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Joins the three flags into one string, such as "SNS". The string is compared before and after a
// save and split back by position.
QString banderas(const db::ClientDataSet &ds) {
    return ds.field(q("CUEN_TERCERO")).asString() + ds.field(q("CUEN_CENTRO")).asString() +
           ds.field(q("CUEN_RETENCION")).asString();
}

} // namespace

Tfmodcuenta::Tfmodcuenta(QWidget *parent)
    : VentanaDatos("fmodcuenta", q("Modificar cuenta"), parent) {
    CCuentas = dataset("CCuentas", q("select * from cuentas order by cuen_cod"));
    preparar();
    intentar([this] { CCuentas->open(); });

    auto *columna = new QVBoxLayout(this);
    forma = new FormaCuenta(*CCuentas, this);
    columna->addWidget(forma);
    // The code cannot be changed here, which is why the save calls revise without the code check.
    CCuentas->field(q("CUEN_COD")).readOnly = true;

    auto *fila = new QHBoxLayout;
    SBGrabar = boton(fila, q("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBCancelar = boton(fila, q("Esc: Cancelar"), Qt::Key_Escape, [this] { SBCancelarClick(); });
    SBAnterior = boton(fila, q("F4: Anterior"), Qt::Key_F4, [this] { SBAnteriorClick(); });
    SBSiguiente = boton(fila, q("F5: Siguiente"), Qt::Key_F5, [this] { SBSiguienteClick(); });
    columna->addLayout(fila);
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });

    resize(384, 396);
    poner_foco_inicial(forma->ENombre);
    intentar([this] {
        CCuentas->fetchAll();
        // cuenta_sel is used to position the dataset and then cleared.
        CCuentas->locate(q("CUEN_COD"), fdmcnt->cuenta_sel);
        fdmcnt->cuenta_sel.clear();
        entre_cuenta();
    });
}

void Tfmodcuenta::entre_cuenta() {
    // An empty chart of accounts leaves the form as it is, without entering edit mode.
    if (CCuentas->isEmpty())
        return;
    const db::Value usada = fdm->Talmera.queryValue(
        q("select first 1 cuen_cod from comprobante_detalle where cuen_cod = :cuenta"),
        {{q("cuenta"), CCuentas->field(q("CUEN_COD")).asString()}});
    // Postings already made under these flags must stay consistent with them.
    const bool libre = usada.isNull();
    for (const char *campo : {"CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION"})
        CCuentas->field(q(campo)).readOnly = !libre;
    forma->CBTerceros->setEnabled(libre);
    forma->CBCentros->setEnabled(libre);
    forma->CBRetencion->setEnabled(libre);
    CCuentas->edit();
    m_banderas = banderas(*CCuentas);
    forma->muestre_cuenta();
    forma->ENombre->setFocus();
}

bool Tfmodcuenta::SBGrabarClick() {
    forma->confirme_edicion();
    if (!forma->revise(false))
        return false;
    const QString codigo = CCuentas->field(q("CUEN_COD")).asString();
    const QString nuevas = banderas(*CCuentas);
    // When the save fails and the record has left edit mode, it is put back into edit mode so the
    // user can correct it and try again.
    if (!guardar(*CCuentas)) {
        if (CCuentas->state() == db::ClientDataSet::State::Browse)
            intentar([this] { CCuentas->edit(); });
        return false;
    }
    const bool hecho = intentar([&] {
        // The update also matches this account itself, since its code starts with itself. The
        // dataset is then reread and repositioned so the updated rows appear.
        if (nuevas != m_banderas &&
            fdm->dialogs().confirm(q("Desea aplicar el cambio a las subcuentas?"))) {
            fdm->Talmera.execute(
                q("update cuentas set cuen_tercero = :tercero, cuen_centro = :centro, "
                  "cuen_retencion = :retencion where cuen_cod starting with :codigo"),
                {{q("tercero"), nuevas.mid(0, 1)},
                 {q("centro"), nuevas.mid(1, 1)},
                 {q("retencion"), nuevas.mid(2, 1)},
                 {q("codigo"), codigo}});
            CCuentas->close();
            CCuentas->open();
            CCuentas->fetchAll();
            CCuentas->locate(q("CUEN_COD"), codigo);
        }
        // entre_cuenta reopens editing and remembers the saved flags for the next comparison.
        entre_cuenta();
    });
    return hecho;
}

void Tfmodcuenta::pase_a(bool siguiente) {
    if (!SBGrabarClick())
        return;
    const int fila = CCuentas->recNo();
    // At the first or last row the move only beeps. The record stays saved and in edit mode.
    if (siguiente ? fila >= CCuentas->recordCount() - 1 : fila <= 0) {
        QApplication::beep();
        return;
    }
    CCuentas->cancel(); // saved just now: nothing left to store
    CCuentas->moveTo(siguiente ? fila + 1 : fila - 1);
    entre_cuenta();
}

void Tfmodcuenta::SBAnteriorClick() {
    pase_a(false);
}

void Tfmodcuenta::SBSiguienteClick() {
    pase_a(true);
}

void Tfmodcuenta::SBCancelarClick() {
    cancelar();
}
