/*
 * Runs the new-account window: a dataset opened on no row gets one appended account at a time, and
 * the shared FormaCuenta edits it. The constructor checks permission first; when refused it builds
 * nothing, and showEvent closes the window once it is shown. Typing a code checks that the code is
 * free and copies the third-party, centre and withholding flags from the parent account named by
 * the padre procedure. Saving posts the row, reopens the dataset empty and appends the next
 * account, while PUC replaces the pending row with a chosen chart entry.
 */
#include "nvacuenta.h"

#include "db/clientdataset.h"
#include "db/dataseterror.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "formacuenta.h"
#include "puc.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

Tfnvacuenta::Tfnvacuenta(QWidget *parent) : VentanaDatos("fnvacuenta", q("Nueva cuenta"), parent) {
    // A refusal stops construction before any dataset or widget exists, so the pointers stay null
    // and only showEvent acts on the window afterwards.
    m_rechazada = !acceso_permitido(acceso::crear_cuenta, Rechazo::MensajeMinuscula);
    if (m_rechazada)
        return;

    // No account has an empty code: the dataset opens empty, with the table's fields.
    CCuentas = dataset("CCuentas", q("select * from cuentas where cuen_cod = :codigo"));
    CCuentas->setParam(q("codigo"), q(""));
    preparar();
    // A failed open is handled like a refusal, so the window closes on show instead of offering a
    // form with no dataset behind it.
    if (!intentar([this] { CCuentas->open(); })) {
        m_rechazada = true;
        return;
    }
    // The defaults handler is set before nueva() appends the first account at the end of the
    // constructor.
    CCuentas->onNewRecord = [this](db::ClientDataSet &ds) { CCuentasNewRecord(ds); };

    auto *columna = new QVBoxLayout(this);
    forma = new FormaCuenta(*CCuentas, this);
    columna->addWidget(forma);
    // Attached once FormaCuenta is built on the dataset; it also runs when SBPucClick sets the
    // code, and that method relies on it clearing a duplicate.
    CCuentas->field(q("CUEN_COD")).onChange = [this](db::Field &f) { CCuentasCUEN_CODChange(f); };

    auto *fila = new QHBoxLayout;
    SBGrabar = boton(fila, q("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBCancelar = boton(fila, q("Esc: Cancelar"), Qt::Key_Escape, [this] { SBCancelarClick(); });
    SBPuc = boton(fila, q("PUC"), Qt::Key_F5, [this] { SBPucClick(); });
    columna->addLayout(fila);
    // Return and Enter only move to the next field, so saving needs F2 or the button.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });

    resize(384, 403);
    poner_foco_inicial(forma->ECodigo);
    nueva();
}

void Tfnvacuenta::showEvent(QShowEvent *event) {
    VentanaDatos::showEvent(event);
    // The close is queued so that it runs after the show has finished and control is back in the
    // event loop, not from inside this event.
    if (m_rechazada)
        QMetaObject::invokeMethod(
            this, [this] { terminar(); }, Qt::QueuedConnection);
}

void Tfnvacuenta::nueva() {
    CCuentas->append();
    forma->ajustable(false);
    forma->ECodigo->setFocus();
}

void Tfnvacuenta::CCuentasNewRecord(db::ClientDataSet &ds) {
    ds.field(q("CUEN_TIPO")).setValue(q("N"));
    ds.field(q("CUEN_RETENCION")).setValue(q("N"));
    ds.field(q("CUEN_TERCERO")).setValue(q("N"));
    ds.field(q("CUEN_CENTRO")).setValue(q("N"));
    ds.field(q("CUEN_CTAJUSTE")).clear();
    ds.field(q("CUEN_CTACORRECION")).clear();
    ds.field(q("CUEN_BASEMIN")).setValue(0);
    ds.field(q("CUEN_PORC")).setValue(0);
    ds.field(q("CUEN_AJUSDB")).setValue(q("S"));
}

void Tfnvacuenta::CCuentasCUEN_CODChange(db::Field &campo) {
    const QString codigo = campo.asString();
    // An empty code also arrives from the clear below, which re-enters this handler, so it must
    // stop here without a query.
    if (codigo.isEmpty())
        return;
    const db::Value existente = fdm->Talmera.queryValue(
        q("select cuen_nom from cuentas where cuen_cod = :cuenta"), {{q("cuenta"), codigo}});
    // A duplicate is cleared, re-entering this handler with an empty code, which returns at once.
    if (!existente.isNull()) {
        fdm->dialogs().information(q("La cuenta ") + codigo + q(" ya existe."));
        campo.clear();
        return;
    }
    // The parent lookup and the read of its flags share one read-only transaction; with no parent
    // or no parent row, the new account keeps the flags it already has.
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    QString padre;
    {
        db::Statement st(tr, q("execute procedure padre(:cuenta)"));
        st.bind(q("cuenta"), codigo);
        st.execute();
        padre = st.value(q("PADRE")).toString();
    }
    if (padre.isEmpty())
        return;
    db::Statement st(tr, q("select cuen_tercero, cuen_centro, cuen_retencion from cuentas "
                           "where cuen_cod = :padre"));
    st.bind(q("padre"), padre);
    st.execute();
    if (!st.next())
        return;
    // Values come in the select's column order: third parties, centre, withholding, which is what
    // the indexes below rely on.
    const std::vector<db::Value> banderas = st.row();
    st.close();
    tr.commit();
    db::ClientDataSet &ds = campo.dataSet();
    // The withholding flag last: ticking it also ticks third parties.
    ds.field(q("CUEN_TERCERO")).setValue(banderas[0]);
    ds.field(q("CUEN_CENTRO")).setValue(banderas[1]);
    ds.field(q("CUEN_RETENCION")).setValue(banderas[2]);
}

void Tfnvacuenta::SBGrabarClick() {
    // Text still in an editor is pushed into the dataset before revise checks the account.
    forma->confirme_edicion();
    if (!forma->revise(true))
        return;
    if (!guardar(*CCuentas)) {
        // The error was shown; the account stays on screen to be corrected.
        if (CCuentas->state() == db::ClientDataSet::State::Browse)
            intentar([this] { CCuentas->edit(); });
        forma->ECodigo->setFocus();
        return;
    }
    // After a good save the dataset is closed and reopened on the empty code, so the saved row
    // leaves the buffer before the next one is appended.
    intentar([this] {
        CCuentas->close();
        CCuentas->open();
        nueva();
    });
}

void Tfnvacuenta::SBCancelarClick() {
    cancelar();
}

void Tfnvacuenta::SBPucClick() {
    auto puc = std::make_unique<Tfpuc>(this);
    ventanas::centrar_dialogo(puc.get());
    // A cancelled chart, or one accepted with no selection, leaves the pending account as it was.
    if (fdm->dialogs().showModal(puc.get()) != QDialog::Accepted || !puc->seleccion)
        return;
    // The row is copied before the dialog is destroyed, because seleccion is a member of the
    // dialog.
    const Tfpuc::Fila fila = *puc->seleccion;
    puc.reset();
    // The new record gets the CCuentasNewRecord defaults first, and the chart values below then
    // override them.
    CCuentas->cancel();
    CCuentas->cancelUpdates(); // an account left by a failed save is replaced too
    CCuentas->append();
    // Empty chart values become null fields, not empty strings.
    auto poner = [this](const char *campo, const QString &valor) {
        db::Field &f = CCuentas->field(q(campo));
        if (valor.isEmpty())
            f.clear();
        else
            f.setValue(valor);
    };
    poner("CUEN_COD", fila.codigo);
    if (CCuentas->field(q("CUEN_COD")).asString().isEmpty())
        return; // already in the chart: the message was shown and the code erased
    poner("CUEN_NOM", fila.nombre);
    poner("CUEN_RETENCION", fila.retencion);
    poner("CUEN_TERCERO", fila.tercero);
    poner("CUEN_CTAJUSTE", fila.ajuste);
    poner("CUEN_CTACORRECION", fila.correccion);
    // A chart entry with no nature gets S, the same default a typed account gets.
    poner("CUEN_AJUSDB", fila.naturaleza.isEmpty() ? q("S") : fila.naturaleza);
    poner("CUEN_CENTRO", q("N"));
    poner("CUEN_TIPO", q("N"));
    forma->muestre_cuenta();
    forma->ENombre->setFocus();
}
