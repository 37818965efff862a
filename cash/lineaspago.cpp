/*
 * Applies the rules of a cash document's payment lines through callbacks on its datasets. The
 * constructor hooks new lines and posting on the lines dataset, and enlazar later hooks the form,
 * document and amount fields. A DefinicionPagos gives the column names and the way the money goes
 * (Entra or Sale), so the same code serves each kind of document. leer_configuracion sets the
 * switches the rules read, and fdmcja answers what a register holds. While m_llenando is set, a
 * rule's own writes to a field do not run that field's checks.
 */
#include "lineaspago.h"

#include "catalogo.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "dmcja.h"
#include "documentospagados.h"

#include <QScopedValueRollback>

#include <map>

using db::ClientDataSet;
using namespace reglas_caja;
using Sentido = DefinicionPagos::Sentido;

LineasPago::LineasPago(const DefinicionPagos &definicion, ClientDataSet &encabezado,
                       ClientDataSet &lineas)
    : m_def(definicion), m_encabezado(encabezado), m_lineas(lineas) {
    // Each appended line gets its number and defaults here, before the user types anything.
    m_lineas.onNewRecord = [this](ClientDataSet &) { nueva_linea(); };
    // publicar runs before every post of a line, so a line that breaks a rule never reaches the
    // dataset as posted.
    m_lineas.beforePost = [this](ClientDataSet &) { publicar(); };
}

db::Field &LineasPago::campo(const char *nombre) const {
    return m_lineas.field(q(nombre));
}

// The switches are compared literally. Automatic numbering needs exactly "SI", while negatives
// stay allowed unless the setting is exactly "NO", so a missing setting leaves numbering off and
// negatives on.
void LineasPago::leer_configuracion() {
    const QLatin1String si("SI");
    if (m_def.sentido == Sentido::Entra) {
        numeracion_automatica = fdm->configuracion(conf::numeracion_formas_pago) == si;
        banco_automatico = fdm->configuracion(conf::prefijo_banco_formas_pago);
        negativas = fdm->configuracion(conf::formas_pago_negativas) != QLatin1String("NO");
    } else {
        validar_efectivo = fdm->configuracion(conf::validar_efectivo) == si;
    }
}

// Each of banco, cuenta and numero runs documento_cambiado. The check waits in there until all
// three are filled, so typing them in any order checks once, on the last.
void LineasPago::enlazar() {
    campo(m_def.forma).onChange = [this](db::Field &) { forma_cambiada(); };
    for (const char *c : {m_def.banco, m_def.cuenta, m_def.numero})
        campo(c).onChange = [this](db::Field &) { documento_cambiado(); };
    campo(m_def.monto).onChange = [this](db::Field &) { monto_cambiado(); };
}

Currency LineasPago::suma() const {
    return reglas_caja::suma(m_lineas, q(m_def.monto));
}

bool LineasPago::hay_lineas() const {
    return !m_lineas.isEmpty();
}

void LineasPago::vacie() {
    reglas_caja::vacie(m_lineas);
}

// The line's own register column when the definition has one, otherwise the header's register.
int LineasPago::caja() const {
    return m_def.caja ? campo(m_def.caja).asInteger()
                      : m_encabezado.field(q(m_def.caja_encabezado)).asInteger();
}

// Strings are trimmed, so a field holding only spaces counts as empty in the checks that use this.
DocumentoPago LineasPago::documento() const {
    return {caja(), campo(m_def.forma).asInteger(), campo(m_def.banco).asString().trimmed(),
            campo(m_def.cuenta).asString().trimmed(), campo(m_def.numero).asString().trimmed()};
}

void LineasPago::limpie_documento() {
    for (const char *c : {m_def.banco, m_def.cuenta, m_def.numero})
        campo(c).clear();
}

// Under the guard, setting the form to 1 neither clears nor numbers the document on a received
// line, and the proposed amount is not checked. The definition's iniciales are written after the
// defaults, so they can override them. m_item keeps counting until reiniciar.
void LineasPago::nueva_linea() {
    QScopedValueRollback guardia(m_llenando, true);
    campo(m_def.item).setValue(siguiente_item(m_lineas, q(m_def.item), m_item));
    if (m_def.caja && caja_inicial)
        campo(m_def.caja).setValue(caja_inicial);
    campo(m_def.forma).setValue(1);
    campo(m_def.fecha).setValue(QDate::currentDate());
    for (const auto &[columna, valor] : m_def.iniciales)
        campo(columna).setValue(q(valor));
    // The new row counts 0 in the sums yet.
    if (faltante)
        campo(m_def.monto).setValue(faltante());
}

// Paid-out lines only lock or unlock the amount, even while a rule is filling the line. Received
// lines drop any previous document data on each form change made by the user.
void LineasPago::forma_cambiada() {
    if (m_def.sentido == Sentido::Sale) {
        monto_editable();
        return;
    }
    if (m_llenando)
        return;
    QScopedValueRollback guardia(m_llenando, true);
    limpie_documento();
    // Cash (form 1, or no form) carries no document. Neither does a form when automatic numbering
    // is off, so the user types the bank, account and number.
    if (campo(m_def.forma).asInteger() <= 1 || !numeracion_automatica)
        return;
    // Each number from the generator: two cashiers, or two lines, never share one.
    const QString numero = fdm->Talmera
                               .queryValue(q("select numero from numero_forma_pago(:banco)"),
                                           {{q("banco"), banco_automatico}})
                               .toString();
    // Under the guard, these three writes do not send the new number through the in-register
    // check.
    campo(m_def.banco).setValue(banco_automatico);
    campo(m_def.cuenta).setValue(q("9999"));
    campo(m_def.numero).setValue(numero);
}

// The amount is locked only on an open dataset that is being edited or has rows, for a set form
// other than cash. For example, form 3 on a line being typed locks it, while form 1 or a closed
// dataset leaves it editable.
void LineasPago::monto_editable() {
    const db::Field &forma = campo(m_def.forma);
    campo(m_def.monto).readOnly = m_lineas.isActive() &&
                                  (escribiendo(m_lineas) || !m_lineas.isEmpty()) &&
                                  !forma.isNull() && forma.asInteger() != 1;
}

// Runs only for a complete non-cash document typed by the user. A received document that the
// register already holds, and a paid-out document that the register does not hold, are both
// reported and cleared. A valid paid-out document instead takes its amount and date from the
// register.
void LineasPago::documento_cambiado() {
    if (m_llenando || !escribiendo(m_lineas) || campo(m_def.forma).isNull())
        return;
    const DocumentoPago doc = documento();
    if (doc.forma == 1 || doc.banco.isEmpty() || doc.cuenta.isEmpty() || doc.numero.isEmpty())
        return;
    QScopedValueRollback guardia(m_llenando, true);
    if (m_def.sentido == Sentido::Entra) {
        if (!m_def.en_caja || fdmcja->monto_doc_en_caja(doc).isZero())
            return;
        fdm->dialogs().information(q("El documento de pago ya esta en caja."));
    } else {
        if (fdmcja->valide_doc_en_caja(doc)) {
            campo(m_def.monto).setValue(fdmcja->monto_doc_en_caja(doc, &campo(m_def.fecha)));
            return;
        }
        fdm->dialogs().information(q("No existe la forma de pago en la caja indicada."));
    }
    limpie_documento();
}

// Received: a negative amount is reset to 0 unless negatives are allowed. Paid out: with cash
// validation on, a cash line being edited is capped at the register's cash at the header date. For
// example, typing 500,000 against a balance of 300,000 leaves 300,000, while a balance of 0 or
// less leaves the amount as typed.
void LineasPago::monto_cambiado() {
    if (m_llenando)
        return;
    db::Field &monto = campo(m_def.monto);
    if (m_def.sentido == Sentido::Entra) {
        if (negativas || monto.asCurrency() >= Currency())
            return;
        fdm->dialogs().information(q("El monto de la forma de pago no puede ser negativo."));
        QScopedValueRollback guardia(m_llenando, true);
        monto.setValue(Currency());
        return;
    }
    if (!validar_efectivo || !escribiendo(m_lineas) || campo(m_def.forma).asInteger() != 1)
        return;
    const Currency balance = fdmcja->efectivo_caja(
        caja(), m_encabezado.field(q(m_def.fecha_encabezado)).asDate(), monto.asCurrency());
    if (balance > Currency() && balance < monto.asCurrency()) {
        QScopedValueRollback guardia(m_llenando, true);
        monto.setValue(balance);
    }
}

// The guard spans only forma, banco and cuenta, so they are written without clearing or checks.
// numero is set outside it, so its change runs documento_cambiado once, with the whole document
// present. On a paid-out line, that fills the amount and date from the register.
void LineasPago::agregue_documento(int forma, const QString &banco, const QString &cuenta,
                                   const QString &numero) {
    if (!escribiendo(m_lineas))
        m_lineas.append();
    {
        QScopedValueRollback guardia(m_llenando, true);
        limpie_documento();
        campo(m_def.forma).setValue(forma);
        campo(m_def.banco).setValue(banco);
        campo(m_def.cuenta).setValue(cuenta);
    }
    campo(m_def.numero).setValue(numero);
}

// The checks run in this order: no amount under efectivo_en_cero, then no amount under sin_monto,
// then amounts not above 0, then missing document data on non-cash forms. Without sin_monto, a
// line of 0 is discarded rather than refused.
void LineasPago::publicar() {
    const db::Field &monto = campo(m_def.monto);
    if (m_def.efectivo_en_cero && monto.asCurrency().isZero())
        rechazar(campo(m_def.forma).asInteger() == 1
                     ? q(m_def.efectivo_en_cero)
                     : q("Debe digitar los datos completos de la forma de pago"));
    if (!m_def.sin_monto) {
        if (monto.asCurrency().isZero())
            descartar(m_lineas);
    } else if (monto.isNull()) {
        rechazar(q(m_def.sin_monto));
    }
    // A line of 0 would be refused by the server at the save: it is said here.
    if (m_def.no_positivo && monto.asCurrency() <= Currency())
        rechazar(q(m_def.no_positivo).arg(campo(m_def.item).asInteger()));
    if (campo(m_def.forma).asInteger() == 1)
        return;
    for (const char *c : {m_def.banco, m_def.cuenta, m_def.numero})
        if (campo(c).asString().trimmed().isEmpty())
            rechazar(q("Debe digitar los datos completos de la forma de pago"));
}

// Reads every row by column index, not only the current one. The cash lines are grouped by
// register and each group's total is checked once at the header date. For example, cash lines of
// 100 and 50 on register 2 are checked as 150. The first register that falls short ends the check.
bool LineasPago::efectivo_alcanza() {
    if (!validar_efectivo)
        return true;
    // Each register pays its cash lines together.
    std::map<int, Currency> por_caja;
    const int forma = campo(m_def.forma).index(), monto = campo(m_def.monto).index();
    // -1: the lines have no register column, so each cash line counts for the header's register.
    const int columnaCaja = m_def.caja ? campo(m_def.caja).index() : -1;
    for (int row = 0; row < m_lineas.recordCount(); ++row)
        if (m_lineas.valueAt(row, forma).toInt() == 1)
            por_caja[columnaCaja >= 0 ? m_lineas.valueAt(row, columnaCaja).toInt() : caja()] +=
                m_lineas.valueAt(row, monto).toCurrency();
    const QDate fecha = m_encabezado.field(q(m_def.fecha_encabezado)).asDate();
    for (const auto &[id, total] : por_caja)
        if (!fdmcja->efectivo_suficiente(id, fecha, total))
            return false;
    return true;
}
