/*
 * Implements the document exchange rules over the header dataset and its two box datasets. The
 * constructor installs the new-record and before-post handlers of the boxes and the missing-amount
 * rule. enlazar, called after that, ties the payment form, account and number fields to their
 * rules. m_llenando is raised whenever a rule writes fields itself, so the change handlers it
 * would fire return early. The window calls verifique_encabezado and verifique_grabacion before a
 * save.
 */
#include "reglascambio.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "documentospagados.h"

#include <QScopedValueRollback>

using db::ClientDataSet;
using namespace reglas_caja;

namespace {

const QString kCeroEfectivo = QStringLiteral("No debe dejar el monto del efectivo en cero.");
const QString kIncompleto = QStringLiteral("Debe digitar los datos completos de la forma de pago");

// Builds a field name from a box prefix, e.g. ("CDEN", "BANCO") gives "CDEN_BANCO", so documento
// reads either box with one code path.
QString campo_de(const char *prefijo, const char *nombre) {
    return QLatin1String(prefijo) + QLatin1Char('_') + QLatin1String(nombre);
}

} // namespace

// The LineasPago members are built before the body runs, so the new-record handler the dataset
// already has is captured as numerar and still runs first.
ReglasCambio::ReglasCambio(ClientDataSet &cambio, ClientDataSet &entregados,
                           ClientDataSet &recibidos)
    : entregados(pagos_cambio_entregados, cambio, entregados),
      recibidos(pagos_cambio_recibidos, cambio, recibidos), m_cambio(cambio),
      m_entregados(entregados), m_recibidos(recibidos) {
    // A given-up line starts without payment form and date: they come from what is picked.
    m_entregados.onNewRecord = [this, numerar = m_entregados.onNewRecord](ClientDataSet &ds) {
        numerar(ds);
        // Clearing FOPA_ID here must not reach the payment form's clearing rule, so the guard is
        // raised first.
        QScopedValueRollback guardia(m_llenando, true);
        ds.field(q("FOPA_ID")).clear();
        ds.field(q("CDEN_FECHA")).clear();
        ds.field(q("CDEN_MONTO")).clear();
    };
    // Posting a line in either box runs that box's own checks below.
    m_entregados.beforePost = [this](ClientDataSet &) { publicar_entregado(); };
    m_recibidos.beforePost = [this](ClientDataSet &) { publicar_recibido(); };
    // The first received line proposes the whole total given up, the next ones what is missing.
    this->recibidos.faltante = [this] { return this->entregados.suma() - this->recibidos.suma(); };
}

// The box handlers installed by LineasPago::enlazar are captured as editable and called first, so
// this needs the boxes linked before the field hooks.
void ReglasCambio::enlazar() {
    entregados.enlazar();
    recibidos.enlazar();
    // Another payment form is another document: bank, account and number are typed again.
    db::Field &forma = m_entregados.field(q("FOPA_ID"));
    forma.onChange = [this, editable = forma.onChange](db::Field &f) {
        editable(f);
        // Bank, account and number are cleared only while the user edits a line, not when a rule
        // or a new record sets the form.
        if (m_llenando || !escribiendo(m_entregados))
            return;
        QScopedValueRollback guardia(m_llenando, true);
        for (const char *c : {"CDEN_BANCO", "CDEN_CUENTA", "CDEN_NUMERO"})
            m_entregados.field(q(c)).clear();
    };
    // Only account and number trigger the register lookup; a bank change alone does not.
    for (const char *c : {"CDEN_CUENTA", "CDEN_NUMERO"})
        m_entregados.field(q(c)).onChange = [this](db::Field &) { documento_entregado(); };
}

void ReglasCambio::nuevo_cambio() {
    QScopedValueRollback guardia(m_llenando, true);
    m_cambio.field(q("TIDO_COD")).setValue(63);
    m_cambio.field(q("CADO_FECHA")).setValue(QDate::currentDate());
    for (const char *campo : {"CADO_ANULADO", "CADO_TRANSMIT", "NUMOK"})
        m_cambio.field(q(campo)).setValue(q("N"));
    if (caja_inicial)
        m_cambio.field(q("CAJA_ID")).setValue(caja_inicial);
    entregados.reiniciar();
    recibidos.reiniciar();
}

DocumentoPago ReglasCambio::documento(ClientDataSet &lineas, const char *prefijo) const {
    return {m_cambio.field(q("CAJA_ID")).asInteger(), lineas.field(q("FOPA_ID")).asInteger(),
            lineas.field(campo_de(prefijo, "BANCO")).asString().trimmed(),
            lineas.field(campo_de(prefijo, "CUENTA")).asString().trimmed(),
            lineas.field(campo_de(prefijo, "NUMERO")).asString().trimmed()};
}

// Forms 0 (none) and 1 (treated as cash by the post checks) are skipped, so no lookup runs and the
// typed amount stays.
void ReglasCambio::documento_entregado() {
    if (m_llenando || !escribiendo(m_entregados) ||
        m_entregados.field(q("FOPA_ID")).asInteger() <= 1)
        return;
    QScopedValueRollback guardia(m_llenando, true);
    // The line's CDEN_FECHA field is passed along with the document, and the returned amount
    // replaces CDEN_MONTO.
    m_entregados.field(q("CDEN_MONTO"))
        .setValue(fdmcja->monto_doc_en_caja(documento(m_entregados, "CDEN"),
                                            &m_entregados.field(q("CDEN_FECHA"))));
}

void ReglasCambio::publicar_entregado() {
    const DocumentoPago doc = documento(m_entregados, "CDEN");
    const Currency monto = m_entregados.field(q("CDEN_MONTO")).asCurrency();
    // Form 1 is the cash case: only a zero amount is refused, and no bank data is asked for.
    if (doc.forma == 1) {
        if (monto.isZero())
            rechazar(kCeroEfectivo);
        // For its message only: the save checks the register's cash on all the cash lines.
        fdmcja->efectivo_caja(doc.caja, m_cambio.field(q("CADO_FECHA")).asDate(), monto);
        return;
    }
    // Any other form needs the form, a non-zero amount, bank, account and number.
    if (doc.forma == 0 || monto.isZero() || doc.banco.isEmpty() || doc.cuenta.isEmpty() ||
        doc.numero.isEmpty())
        rechazar(kIncompleto);
    // A document the register does not hold is not refused with an error; the user is told and the
    // line is discarded.
    if (!fdmcja->valide_doc_en_caja(doc)) {
        fdm->dialogs().information(
            q("No se encontró el documento previamente registrado en la caja."));
        descartar(m_entregados);
    }
}

void ReglasCambio::publicar_recibido() {
    const DocumentoPago doc = documento(m_recibidos, "CDSA");
    const Currency monto = m_recibidos.field(q("CDSA_MONTO")).asCurrency();
    if (doc.forma == 1) {
        if (monto.isZero())
            rechazar(kCeroEfectivo);
        return;
    }
    if (doc.forma == 0 || monto.isZero() || doc.banco.isEmpty() || doc.cuenta.isEmpty() ||
        doc.numero.isEmpty())
        rechazar(kIncompleto);
    // A cheque the register already holds cannot come in a second time.
    if (fdmcja->valide_doc_en_caja(doc))
        rechazar(q("El documento de pago ya esta en caja."));
}

// Order matters: the pending lines are posted here, which runs their before-post checks, before
// the boxes are counted and summed.
bool ReglasCambio::verifique_grabacion() {
    for (const char *campo : {"PREF_PRE", "CADO_NUMERO", "CADO_FECHA"})
        if (m_cambio.field(q(campo)).asString().trimmed().isEmpty()) {
            fdm->dialogs().information(q("los datos Prefijo, Número y fecha son obligatorios."));
            return false;
        }
    for (ClientDataSet *lineas : {&m_recibidos, &m_entregados})
        if (escribiendo(*lineas)) {
            // A line still without a payment form is cancelled rather than posted, so an empty new
            // row never reaches the checks.
            if (lineas->field(q("FOPA_ID")).asInteger() == 0)
                lineas->cancel();
            else
                lineas->post();
        }
    // Only the received box must have lines; an empty given-up box sums to zero and fails the
    // equality check below.
    if (!recibidos.hay_lineas()) {
        fdm->dialogs().information(
            q("Debe digitar en \"Documentos recibidos\" lo que la caja recibe a cambio."));
        return false;
    }
    const Currency entregado = entregados.suma(), recibido = recibidos.suma();
    // Example: 150 given up and 120 received shows a difference of -30, computed as received minus
    // given up.
    if (entregado != recibido) {
        fdm->dialogs().information(
            q("La suma de las formas de pago salientes debe ser igual a la entrante.\n"
              "Documentos en caja: %1; documentos recibidos: %2; diferencia: %3.")
                .arg(entregado.format(), recibido.format(), (recibido - entregado).format()));
        return false;
    }
    // The register's cash is checked on the whole of the cash given up, not only warned about.
    return entregados.efectivo_alcanza();
}

// The register is the only header field checked here.
bool ReglasCambio::verifique_encabezado() {
    if (m_cambio.field(q("CAJA_ID")).asInteger() == 0) {
        fdm->dialogs().information(q("Debe indicar la caja del cambio de documentos."));
        return false;
    }
    return true;
}
