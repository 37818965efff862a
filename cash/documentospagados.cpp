/*
 * Keeps the lines of a cash document that pays other documents: each line names a document by
 * type, prefix and number, and carries its payment, discount and three withholdings. enlazar ties
 * the identity columns to busque_documento and the amounts to valide_saldo, and the lines' own
 * new-record and before-post hooks run nueva_linea and publicar; m_llenando is raised whenever
 * this code fills fields itself, so those hooks do not fire again on its own writes. Advances
 * typed in the document sit in m_anticipos with provisional ids -1, -2, … until grabe_anticipos
 * stores them inside the save's transaction and swaps the lines' ids; anticipos_sin_grabar swaps
 * them back. continuar then carries the lines' sums and a concept into the header.
 */
#include "documentospagados.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "parties/dmter.h"
#include "receivables/librodocumentos.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <map>

using db::ClientDataSet;
using namespace reglas_caja;

namespace reglas_caja {

// Sums one column over every row, reading by row index through valueAt; an empty dataset gives
// Currency(), the value ponga_en_cero uses as zero.
Currency suma(const ClientDataSet &ds, const QString &campo) {
    Currency total;
    const int columna = ds.field(campo).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        total += ds.valueAt(row, columna).toCurrency();
    return total;
}

int siguiente_item(const ClientDataSet &ds, const QString &campo, int &contador) {
    // A recovered document already has lines, a template brings some: the numbers go on after
    // theirs, and never repeat one handed out before.
    const int columna = ds.field(campo).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        contador = std::max(contador, ds.valueAt(row, columna).toInt());
    return ++contador;
}

bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

// Cancels the pending edit and aborts the operation under way, so a post it is called from stores
// nothing.
void descartar(ClientDataSet &ds) {
    ds.cancel();
    throw db::AbortOperation{};
}

void rechazar(const QString &mensaje) {
    fdm->dialogs().information(mensaje);
    throw db::AbortOperation{};
}

// The cancel comes first, so a row being inserted is dropped rather than posted by the first()
// move; rows are then removed from the top until none is left.
void vacie(ClientDataSet &ds) {
    ds.cancel();
    while (!ds.isEmpty()) {
        ds.first();
        ds.remove();
    }
}

} // namespace reglas_caja

DocumentosPagados::DocumentosPagados(const DefinicionPagados &definicion, ClientDataSet &encabezado,
                                     ClientDataSet &lineas)
    : m_def(definicion), m_encabezado(encabezado), m_lineas(lineas) {
    // Every new line is numbered and zeroed, and every post goes through the balance rules.
    m_lineas.onNewRecord = [this](ClientDataSet &) { nueva_linea(); };
    m_lineas.beforePost = [this](ClientDataSet &) { publicar(); };
    // Default concept: the start text, then "name prefixnumber, " for each line, e.g. "FV A12, ";
    // the trailing separator is kept and continuar cuts the result to 60 characters.
    componer_concepto = [this](const std::vector<DocumentoPagado> &lineas) {
        QString concepto = q(m_def.concepto_inicio);
        for (const DocumentoPagado &d : lineas)
            concepto += d.nombre + QLatin1Char(' ') + d.prefijo + d.numero + q(", ");
        return concepto;
    };
}

db::Field &DocumentosPagados::campo(const char *nombre) const {
    return m_lineas.field(q(nombre));
}

// Type code to trimmed short name, the name documentos() gives each line; a code not listed gives
// an empty name.
void DocumentosPagados::leer_tipos(const ClientDataSet &lista) {
    const int codigo = lista.field(q("TIDO_COD")).index();
    const int nombre = lista.field(q("TIDO_NOMCORTO")).index();
    for (int row = 0; row < lista.recordCount(); ++row)
        tipos.insert(lista.valueAt(row, codigo).toInt(),
                     lista.valueAt(row, nombre).toString().trimmed());
}

void DocumentosPagados::leer_configuracion() {
    // Only the exact setting "SI" discounts the withholdings, which then stay out of aplicado.
    descontar_retenciones = fdm->configuracion(m_def.retenciones) == QLatin1String("SI");
}

// Must run once the datasets are open: it reads the recovered header's party into m_dueno, so
// tercero_cambiado does not offer to delete that document's own lines.
void DocumentosPagados::enlazar() {
    for (const char *c : {m_def.tipo, m_def.prefijo, m_def.numero})
        campo(c).onChange = [this](db::Field &) { busque_documento(); };
    for (const char *c : {m_def.abono, m_def.descuento, m_def.rtfte, m_def.rtiva, m_def.rtica})
        campo(c).onChange = [this](db::Field &) { valide_saldo(); };
    // A recovered document's lines are its party's.
    if (m_encabezado.isActive() && !m_encabezado.isEmpty())
        m_dueno = m_encabezado.field(q(m_def.tercero)).asString().trimmed();
}

// Answers Conservado when the user keeps the lines (the old party is put back), Vacio for an empty
// party, NoExiste when it has no name (the field is cleared), else ConDocumentos or Libre by the
// definition's party-class function answering "S".
DocumentosPagados::Tercero DocumentosPagados::tercero_cambiado() {
    db::Field &tercero = m_encabezado.field(q(m_def.tercero));
    const QString nit = tercero.asString().trimmed();
    // Asked only when the party really changed and lines exist; a party typed again over itself
    // deletes nothing.
    if (nit != m_dueno && hay_lineas()) {
        if (!fdm->dialogs().confirm(q("Esta seguro de borrar las documentos a pagar digitados?"))) {
            // The previous party is restored as null when there was none.
            tercero.setValue(m_dueno.isEmpty() ? db::Value() : db::Value(m_dueno));
            return Tercero::Conservado;
        }
        borre_lineas();
    }
    m_dueno = nit;
    const QString nombre = nit.isEmpty() ? QString() : fdmter->nom_tercero(nit);
    m_encabezado.field(q(m_def.nombre))
        .setValue(nombre.isEmpty() ? db::Value() : db::Value(nombre));
    if (nit.isEmpty())
        return Tercero::Vacio;
    if (nombre.isEmpty()) {
        fdm->dialogs().information(q("Tercero no encontrado."));
        tercero.clear();
        return Tercero::NoExiste;
    }
    return (fdmter->*m_def.clase_tercero)(nit) == QLatin1String("S") ? Tercero::ConDocumentos
                                                                     : Tercero::Libre;
}

void DocumentosPagados::nueva_linea() {
    campo(m_def.item).setValue(siguiente_item(m_lineas, q(m_def.item), m_item));
    // Raised while zeroing and filling the initial values, so the amount hooks do not validate a
    // line that has no document yet.
    QScopedValueRollback guardia(m_llenando, true);
    ponga_en_cero();
    for (const auto &[columna, valor] : m_def.iniciales)
        campo(columna).setValue(q(valor));
}

void DocumentosPagados::ponga_en_cero() {
    for (const char *c : {m_def.abono, m_def.descuento, m_def.rtfte, m_def.rtiva, m_def.rtica})
        campo(c).setValue(Currency());
}

// Null amounts become zero, so the sums and comparisons below never meet a null.
void DocumentosPagados::complete_montos() {
    for (const char *c : {m_def.abono, m_def.descuento, m_def.rtfte, m_def.rtiva, m_def.rtica})
        if (campo(c).isNull())
            campo(c).setValue(Currency());
}

Currency DocumentosPagados::aplicado() const {
    return aplicado_con([this](const char *c) { return campo(c).asCurrency(); });
}

Currency DocumentosPagados::aplicado_en(int fila) const {
    return aplicado_con(
        [&](const char *c) { return m_lineas.valueAt(fila, campo(c).index()).toCurrency(); });
}

// Payment plus discount always; the withholdings count only when they are not discounted: payment
// 100, discount 10, withholding 5 give 115, or 110 with descontar_retenciones.
Currency DocumentosPagados::aplicado_con(const std::function<Currency(const char *)> &monto) const {
    Currency total = monto(m_def.abono) + monto(m_def.descuento);
    if (!descontar_retenciones)
        total += monto(m_def.rtfte) + monto(m_def.rtiva) + monto(m_def.rtica);
    return total;
}

// Returns the outstanding balance that the applied amount is compared with.
Currency DocumentosPagados::saldo(int tipo, int id) const {
    // An advance not stored yet owes what the ledger will say of it: its total, or its net when
    // the withholdings are discounted when it is caused.
    if (id < 0 && m_def.anticipo && tipo == m_def.anticipo->tipo &&
        -id <= int(m_anticipos.size())) {
        // Provisional id -1 is m_anticipos[0], -2 is m_anticipos[1]; the bound check keeps a stale
        // id out of range from being read.
        const MontosAnticipo &m = m_anticipos[-id - 1].montos;
        return descontar_retenciones ? m.neto : m.total;
    }
    // Any other document is asked of the ledger, as of the header's date.
    return m_def.libro().saldo_documento(tipo, id, m_encabezado.field(q(m_def.fecha)).asDate());
}

void DocumentosPagados::valide_saldo() {
    // Skipped while this code fills fields and when the line is not being typed.
    if (m_llenando || !escribiendo(m_lineas))
        return;
    QScopedValueRollback guardia(m_llenando, true);
    complete_montos();
    const Currency total = aplicado();
    const int tipo = campo(m_def.tipo).asInteger(), id = campo(m_def.id).asInteger();
    // A zero total or a line without a found document has nothing to compare.
    if (total.isZero() || tipo == 0 || id == 0)
        return;
    // Where the user is told, the line is cut when it is posted (publicar), with the message.
    if (m_def.avisar_saldo)
        return;
    const Currency balance = saldo(tipo, id);
    // The direction follows the balance's sign: balance 80 and total 100 exceed, as do balance -80
    // and total -100.
    const bool excede =
        (balance >= Currency() && total > balance) || (balance < Currency() && total < balance);
    if (excede)
        m_ajustados.insert({tipo, id});
    else
        m_ajustados.remove({tipo, id});
    if (excede) {
        if (m_def.aviso_ajuste)
            fdm->dialogs().information(q(m_def.aviso_ajuste));
        db::Field &abono = campo(m_def.abono);
        // The payment takes up the difference so the applied total equals the balance: balance 80,
        // total 100, payment 90 becomes 70.
        abono.setValue(abono.asCurrency() + (balance - total));
    }
}

// Pays the rest of the current line's document: a browsed line is put in edit, an empty grid does
// nothing.
void DocumentosPagados::calcule_abono() {
    if (!escribiendo(m_lineas)) {
        if (m_lineas.isEmpty())
            return;
        m_lineas.edit();
    }
    const Currency total = aplicado();
    const int tipo = campo(m_def.tipo).asInteger(), id = campo(m_def.id).asInteger();
    if (total.isZero() || tipo == 0 || id == 0)
        return;
    QScopedValueRollback guardia(m_llenando, true);
    // A payment asked to fill the balance is not an adjustment, so the line no longer counts as
    // ajustado.
    m_ajustados.remove({tipo, id});
    db::Field &abono = campo(m_def.abono);
    // Balance 500, payment 0, discount 20: the payment becomes 480.
    abono.setValue(abono.asCurrency() + (saldo(tipo, id) - total));
}

void DocumentosPagados::busque_documento() {
    if (m_llenando || !escribiendo(m_lineas))
        return;
    const int tipo = campo(m_def.tipo).asInteger();
    const QString prefijo = campo(m_def.prefijo).asString().trimmed();
    QString numero = campo(m_def.numero).asString().trimmed();
    // Waits until type, prefix and number are all typed.
    if (tipo == 0 || prefijo.isEmpty() || numero.isEmpty())
        return;
    QScopedValueRollback guardia(m_llenando, true);
    // Padded as the number of a document's header is.
    if (Tfdm::complete_numero(numero) != numero) {
        numero = Tfdm::complete_numero(numero);
        // Writing the padded number fires this lookup again, which returns at once as m_llenando
        // is set.
        campo(m_def.numero).setValue(numero);
    }
    auto olvidar = [this] {
        campo(m_def.tipo).setValue(0);
        campo(m_def.id).setValue(0);
        campo(m_def.prefijo).clear();
        campo(m_def.numero).clear();
        ponga_en_cero();
    };
    // Advances typed in this document are looked up before the ledger, which does not know them
    // yet.
    const int pendiente = anticipo_de(tipo, prefijo, numero);
    if (pendiente >= 0) {
        // The advance typed here is money this line brings in, as the ledger shows an advance
        // that no document has received yet.
        const AnticipoPendiente &a = m_anticipos[pendiente];
        // The advance at index 0 takes id -1; saldo maps it back.
        campo(m_def.id).setValue(-(pendiente + 1));
        campo(m_def.abono).setValue(saldo(tipo, -(pendiente + 1)));
        campo(m_def.descuento).setValue(a.montos.dto);
        // With discounted withholdings the payment is the advance's net, so the line carries none.
        campo(m_def.rtfte).setValue(descontar_retenciones ? Currency() : a.montos.rtfte);
        campo(m_def.rtiva).setValue(descontar_retenciones ? Currency() : a.montos.rtiva);
        campo(m_def.rtica).setValue(descontar_retenciones ? Currency() : a.montos.rtica);
    } else if (!m_def.libro().valide_doc(
                   m_encabezado.field(q(m_def.tercero)).asString(), tipo, prefijo, numero,
                   m_encabezado.field(q(m_def.fecha)).asDate(), campo(m_def.id), campo(m_def.rtfte),
                   campo(m_def.rtiva), campo(m_def.rtica), campo(m_def.descuento),
                   campo(m_def.abono))) {
        // The ledger told the user why it did not find the document.
        olvidar();
        return;
    }
    // The same document twice would apply its payment twice.
    const int id = campo(m_def.id).asInteger();
    // The check is by type and internal id, skipping the current row.
    const int columnaTipo = campo(m_def.tipo).index(), columnaId = campo(m_def.id).index();
    for (int row = 0; row < m_lineas.recordCount(); ++row)
        if (row != m_lineas.recNo() && m_lineas.valueAt(row, columnaTipo).toInt() == tipo &&
            m_lineas.valueAt(row, columnaId).toInt() == id) {
            fdm->dialogs().information(q(m_def.repetido));
            olvidar();
            return;
        }
    // Lowered by hand because valide_saldo returns when it is set; the rollback still restores the
    // value seen on entry.
    m_llenando = false;
    valide_saldo();
}

void DocumentosPagados::publicar() {
    // The save giving stored advances their ids: nothing to check, the ledger has not seen
    // them outside its transaction.
    if (m_llenando)
        return;
    const int tipo = campo(m_def.tipo).asInteger(), id = campo(m_def.id).asInteger();
    // A line without a found document is cancelled and its post aborted, so it never reaches the
    // dataset.
    if (tipo == 0 || id == 0)
        descartar(m_lineas);
    // Without the warning mode, posting runs the silent check of valide_saldo.
    if (!m_def.avisar_saldo) {
        valide_saldo();
        return;
    }
    QScopedValueRollback guardia(m_llenando, true);
    complete_montos();
    const Currency total = aplicado();
    if (total.isZero())
        return;
    const Currency balance = saldo(tipo, id);
    // Types listed in en_contra are warned when the payment falls short of the balance; the others
    // when it goes over.
    const bool en_contra =
        std::find(m_def.en_contra.begin(), m_def.en_contra.end(), tipo) != m_def.en_contra.end();
    const char *aviso = nullptr;
    if (!en_contra && total > balance)
        aviso = "El monto del abono es mayor que el saldo del documento.";
    else if (en_contra && total < balance)
        aviso = "El monto del abono es menor que el saldo del documento.";
    if (!aviso) {
        m_ajustados.remove({tipo, id});
        return;
    }
    m_ajustados.insert({tipo, id});
    fdm->dialogs().information(q(aviso));
    db::Field &abono = campo(m_def.abono);
    // Same correction as valide_saldo: the payment is brought to the balance after the message.
    abono.setValue(abono.asCurrency() + (balance - total));
}

bool DocumentosPagados::agregue_documento(int tipo, const QString &prefijo, const QString &numero) {
    const int t = campo(m_def.tipo).index(), p = campo(m_def.prefijo).index(),
              n = campo(m_def.numero).index();
    // Compared as stored, with no trimming or padding.
    for (int row = 0; row < m_lineas.recordCount(); ++row)
        if (m_lineas.valueAt(row, t).toInt() == tipo &&
            m_lineas.valueAt(row, p).toString() == prefijo &&
            m_lineas.valueAt(row, n).toString() == numero) {
            fdm->dialogs().information(q(m_def.repetido));
            return false;
        }
    if (!escribiendo(m_lineas))
        m_lineas.append();
    // Prefix and number are cleared before the type is written, so the type's lookup runs with
    // neither and returns; the full lookup runs only once the number arrives last.
    campo(m_def.prefijo).clear();
    campo(m_def.numero).clear();
    campo(m_def.tipo).setValue(tipo);
    campo(m_def.prefijo).setValue(prefijo);
    campo(m_def.numero).setValue(numero);
    return true;
}

void DocumentosPagados::agregue_lote(int lote) {
    // The batch is only the way here: once its documents are lines of this document it goes,
    // so a document saved or abandoned leaves none behind.
    std::vector<std::pair<int, int>> documentos;
    {
        // Reading and deleting the batch share one transaction.
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("SELECT * FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = :ID ORDER BY "
                               "CEFA_ITEM"));
        st.bind(q("ID"), lote).execute();
        while (st.next())
            documentos.emplace_back(st.value(q("CEFA_TIPOORI")).toInt(),
                                    st.value(q("CEFA_IDORI")).toInt());
        st.close();
        tr.execute(q("DELETE FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = :ID"), {{q("ID"), lote}});
        tr.commit();
    }
    // A line without its document goes without a word; the others stay.
    auto publique = [this] {
        // A pending line that publicar discards must not stop the loop.
        try {
            m_lineas.checkBrowseMode();
        } catch (const db::AbortOperation &) {
        }
    };
    publique();
    for (const auto &[tipo, id] : documentos) {
        m_lineas.append();
        campo(m_def.tipo).setValue(tipo);
        // The line's number and prefix are filled from the document's type and id.
        fdm->numero_documento(tipo, id, campo(m_def.numero), campo(m_def.prefijo));
        publique();
    }
    m_lineas.last();
}

bool DocumentosPagados::hay_lineas() const {
    return !m_lineas.isEmpty();
}

std::vector<DocumentoPagado> DocumentosPagados::documentos() const {
    // In the order they were typed, wherever the grid inserted them.
    std::map<int, DocumentoPagado> lineas;
    // Keyed by item number, so the map yields the lines in ascending item order.
    const int item = campo(m_def.item).index(), tipo = campo(m_def.tipo).index(),
              id = campo(m_def.id).index(), prefijo = campo(m_def.prefijo).index(),
              numero = campo(m_def.numero).index();
    for (int row = 0; row < m_lineas.recordCount(); ++row) {
        DocumentoPagado d;
        d.tipo = m_lineas.valueAt(row, tipo).toInt();
        d.id = m_lineas.valueAt(row, id).toInt();
        d.nombre = tipos.value(d.tipo);
        d.prefijo = m_lineas.valueAt(row, prefijo).toString();
        d.numero = m_lineas.valueAt(row, numero).toString();
        d.aplicado = aplicado_en(row);
        d.ajustado = m_ajustados.contains({d.tipo, d.id});
        lineas[m_lineas.valueAt(row, item).toInt()] = d;
    }
    std::vector<DocumentoPagado> orden;
    for (auto &[n, d] : lineas)
        orden.push_back(std::move(d));
    return orden;
}

// Empties the lines, forgets the typed advances and zeroes the header's five totals.
void DocumentosPagados::borre_lineas() {
    vacie(m_lineas);
    olvide_anticipos();
    for (const char *c : {m_def.monto, m_def.descuento_total, m_def.rtfte_total, m_def.rtiva_total,
                          m_def.rtica_total})
        m_encabezado.field(q(c)).setValue(Currency());
}

// False with a message when no line exists; otherwise the header takes the concept and totals.
bool DocumentosPagados::continuar() {
    if (!hay_lineas()) {
        fdm->dialogs().information(q(m_def.sin_documentos));
        return false;
    }
    const QString concepto = componer_concepto(documentos());
    if (!escribiendo(m_encabezado))
        m_encabezado.edit();
    m_encabezado.field(q(m_def.concepto)).setValue(concepto.left(60));
    const std::pair<const char *, const char *> sumas[] = {{m_def.rtfte_total, m_def.rtfte},
                                                           {m_def.rtiva_total, m_def.rtiva},
                                                           {m_def.rtica_total, m_def.rtica},
                                                           {m_def.descuento_total, m_def.descuento},
                                                           {m_def.monto, m_def.abono}};
    // Each header total is the sum of its line column, e.g. the header's amount is the sum of the
    // payments.
    for (const auto &[encabezado, linea] : sumas)
        m_encabezado.field(q(encabezado)).setValue(suma(m_lineas, q(linea)));
    return true;
}

// --- Advances typed from the document --------------------------------------------------------

int DocumentosPagados::anticipo_de(int tipo, const QString &prefijo, const QString &numero) const {
    // Index in m_anticipos, or -1 for another type or an advance not typed here.
    if (!m_def.anticipo || tipo != m_def.anticipo->tipo)
        return -1;
    for (int i = 0; i < int(m_anticipos.size()); ++i)
        if (m_anticipos[i].prefijo == prefijo && m_anticipos[i].numero == numero)
            return i;
    return -1;
}

bool DocumentosPagados::agregue_anticipo(const AnticipoPendiente &anticipo) {
    if (!m_def.anticipo)
        return false;
    if (anticipo_de(m_def.anticipo->tipo, anticipo.prefijo, anticipo.numero) >= 0) {
        fdm->dialogs().information(q(m_def.repetido));
        return false;
    }
    // Both vectors grow in step before the line is added, as the lookup fired by its number must
    // already find the advance; if the line is refused both shrink again, keeping index i tied to
    // id -(i+1).
    m_anticipos.push_back(anticipo);
    m_ids_grabados.push_back(0);
    if (agregue_documento(m_def.anticipo->tipo, anticipo.prefijo, anticipo.numero))
        return true;
    m_anticipos.pop_back();
    m_ids_grabados.pop_back();
    return false;
}

// Each matching row is edited and posted with m_llenando set, so publicar and the field hooks let
// it pass; the cursor returns to its row afterwards.
void DocumentosPagados::cambie_id(int antes, int despues) {
    QScopedValueRollback guardia(m_llenando, true);
    const int tipo = campo(m_def.tipo).index(), id = campo(m_def.id).index();
    const int actual = m_lineas.recNo();
    for (int row = 0; row < m_lineas.recordCount(); ++row) {
        if (m_lineas.valueAt(row, tipo).toInt() != m_def.anticipo->tipo ||
            m_lineas.valueAt(row, id).toInt() != antes)
            continue;
        m_lineas.moveTo(row);
        m_lineas.edit();
        campo(m_def.id).setValue(despues);
        m_lineas.post();
    }
    if (actual >= 0 && actual < m_lineas.recordCount())
        m_lineas.moveTo(actual);
}

// Stores each advance that a line still names, inside the save's transaction, and rewrites those
// lines with the stored id.
void DocumentosPagados::grabe_anticipos(db::Transaction &tr) {
    if (!m_def.anticipo)
        return;
    // A retried save (its number taken meanwhile) starts again from the provisional ids.
    anticipos_sin_grabar();
    const int id = campo(m_def.id).index(), tipo = campo(m_def.tipo).index();
    for (int i = 0; i < int(m_anticipos.size()); ++i) {
        bool nombrado = false;
        for (int row = 0; row < m_lineas.recordCount() && !nombrado; ++row)
            nombrado = m_lineas.valueAt(row, tipo).toInt() == m_def.anticipo->tipo &&
                       m_lineas.valueAt(row, id).toInt() == -(i + 1);
        // An advance whose line was deleted was given up with it.
        if (!nombrado)
            continue;
        // The stored id is kept so anticipos_sin_grabar can swap it back.
        m_ids_grabados[i] = grabe_anticipo(tr, *m_def.anticipo, m_anticipos[i]);
        cambie_id(-(i + 1), m_ids_grabados[i]);
    }
}

// Puts the provisional ids back on the lines and marks each advance unstored, so a later try
// stores it again.
void DocumentosPagados::anticipos_sin_grabar() {
    for (int i = 0; i < int(m_ids_grabados.size()); ++i)
        if (m_ids_grabados[i] != 0) {
            cambie_id(m_ids_grabados[i], -(i + 1));
            m_ids_grabados[i] = 0;
        }
}

// The two vectors are cleared together, as their indexes must match.
void DocumentosPagados::olvide_anticipos() {
    m_anticipos.clear();
    m_ids_grabados.clear();
}
