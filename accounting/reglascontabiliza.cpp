/*
 * Keeps the rules for one document's pending posting: a header dataset and a lines dataset nested
 * under it by CNTB_ID. The constructor links the two datasets and hooks the line events, and abrir
 * must run next, since it loads the document, labels the fields and wires each code field's
 * onChange. Those handlers run pickers on "?", check codes, keep the last accepted value of each
 * code in m_bueno, and set m_cambiando while a rule writes fields so that other handlers skip it.
 * revise_linea checks every line before it is stored. grabar and cargue_plantilla both store lines
 * through it.
 */
#include "reglascontabiliza.h"

#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"

#include <vector>

using db::ClientDataSet;
using db::Field;

namespace {

// The ditto mark: a concept, reference or third party typed as this lone character takes the value
// from the last line stored (see repetido).
const QString kDitto = QStringLiteral("\"");

// The text of a field without the blanks a fixed-width column pads it with.
QString texto(const Field &f) {
    return f.asString().trimmed();
}

// Plain notices and refusals both go through the data module's dialog service.
void avise(const QString &mensaje) {
    fdm->dialogs().information(mensaje);
}

// Shows a refusal of the line being stored and keeps it being typed.
[[noreturn]] void rechace(const QString &mensaje) {
    avise(mensaje);
    // Thrown inside beforePost it stops the store. grabar and cargue_plantilla catch it and return
    // false, and TalmeraApplication::notify swallows it when it escapes an event handler.
    throw db::AbortOperation{};
}

// The name in the first column of a one-row query; empty when there is no row.
QString nombre(const QString &sql, const QString &codigo) {
    // Only the first column of the first row is read, and the query's parameter must be named
    // codigo.
    return fdm->Talmera.queryValue(sql, {{q("codigo"), codigo}}).toString();
}

} // namespace

// The header selects every row of one document by type and id. The lines are attached as its
// detail on CNTB_ID, so they follow whichever header row is current.
ReglasContabiliza::ReglasContabiliza(ClientDataSet &encabezado, ClientDataSet &lineas)
    : CContabiliza(encabezado), CContabilizaDet(lineas) {
    CContabiliza.setCommandText(q("SELECT * FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND "
                                  "CNTB_IDREF = :ID ORDER BY CNTB_ID"));
    CContabiliza.setUpdateTable(q("CONTABILIZACION"));
    CContabilizaDet.setCommandText(
        q("SELECT * FROM CONTABILIZACION_DET WHERE CNTB_ID = :CNTB_ID ORDER BY CNDE_ITEM"));
    CContabilizaDet.setUpdateTable(q("CONTABILIZACION_DET"));
    CContabiliza.addDetail(&CContabilizaDet, {q("CNTB_ID")});

    // Every scroll among the lines reloads m_bueno and the shown names, so a cancelled search
    // returns to the values of the row now current.
    CContabilizaDet.afterScroll = [this](ClientDataSet &) { al_moverse(); };
    // A new line takes the header's id and the next item number. m_siguiente advances even if the
    // line is later cancelled, so item numbers may skip but do not repeat until abrir recomputes
    // them.
    CContabilizaDet.onNewRecord = [this](ClientDataSet &ds) {
        ds.field(q("CNTB_ID")).setValue(CContabiliza.field(q("CNTB_ID")).value());
        ds.field(q("CNDE_ITEM")).setValue(m_siguiente++);
    };
    // After an insert, m_bueno is reloaded from the blank new row, so a cancelled search on it
    // reverts to empty.
    CContabilizaDet.afterInsert = [this](ClientDataSet &) { al_moverse(); };
    // Every post, whether typed, from grabar or from a template, passes revise_linea first.
    CContabilizaDet.beforePost = [this](ClientDataSet &) { revise_linea(); };
}

Field &ReglasContabiliza::campo(const char *nombre) const {
    return CContabilizaDet.field(q(nombre));
}

// Insert counts as well as Edit, so the amount rules run on new lines and on existing ones.
bool ReglasContabiliza::escribiendo() const {
    return CContabilizaDet.state() == ClientDataSet::State::Edit ||
           CContabilizaDet.state() == ClientDataSet::State::Insert;
}

// The order matters: the header must be open before its fields can be labelled and wired, and the
// item counter depends on the CNTB_ID of the header row just read. Clearing the account cache
// makes each document read its accounts afresh.
void ReglasContabiliza::abrir(int tipo, int id) {
    m_tipo = tipo;
    m_id = id;
    m_cuentas.clear();
    CContabiliza.close();
    CContabiliza.setParam(q("TIPO"), QString::number(tipo));
    CContabiliza.setParam(q("ID"), id);
    CContabiliza.open();
    CContabiliza.setKeyFields({q("CNTB_ID")});
    // Lines are keyed by header id and item, the two values onNewRecord fills in.
    CContabilizaDet.setKeyFields({q("CNTB_ID"), q("CNDE_ITEM")});

    const std::pair<const char *, const char *> titulos[] = {
        {"CNDE_CUENTA", "Cuenta"},    {"CNDE_TERC", "Tercero"},     {"CNDE_PROY", "Centro"},
        {"CNDE_CENTRO", "Subc"},      {"CNDE_CONC", "Concepto"},    {"CNDE_REF", "Ref."},
        {"CNDE_CONCOD", "Categoría"}, {"CNDE_BASE", "Base"},        {"CNDE_PORC", "Porc."},
        {"CNDE_DEBITOS", "Débito"},   {"CNDE_CREDITOS", "Crédito"},
    };
    for (const auto &[n, t] : titulos)
        campo(n).displayLabel = q(t);
    CContabiliza.field(q("CNTB_CONCEPTO")).displayLabel = q("Concepto");
    CContabiliza.field(q("CNTB_REF")).displayLabel = q("Referencia");
    // The amount columns show thousands separators and two decimals.
    for (const char *n : {"CNDE_DEBITOS", "CNDE_CREDITOS", "CNDE_BASE"})
        campo(n).displayFormat = q("#,###.00");

    campo("CNDE_CUENTA").onChange = [this](Field &f) { cambio_cuenta(f); };
    campo("CNDE_TERC").onChange = [this](Field &f) { cambio_tercero(f); };
    // Project and subcentre share one handler, which treats the pair together. Concept and
    // reference only react to the ditto mark.
    campo("CNDE_PROY").onChange = [this](Field &f) { cambio_centro(f); };
    campo("CNDE_CENTRO").onChange = [this](Field &f) { cambio_centro(f); };
    campo("CNDE_CONCOD").onChange = [this](Field &f) { cambio_codigo(f); };
    campo("CNDE_CONC").onChange = [this](Field &f) { repetido(f, m_conceptoAnterior); };
    campo("CNDE_REF").onChange = [this](Field &f) { repetido(f, m_refAnterior); };
    campo("CNDE_BASE").onChange = [this](Field &) { cambio_base(); };
    campo("CNDE_PORC").onChange = [this](Field &) { calcule_valores(); };
    lineas_contables::excluyentes(campo("CNDE_DEBITOS"), campo("CNDE_CREDITOS"));

    // Only the current header row's lines are counted. Example: with items 1, 2 and 5 stored, the
    // max is 5, so the next new line gets item 6. With no header row the counter stays at 1.
    m_siguiente = 1;
    if (!CContabiliza.isEmpty())
        m_siguiente = fdm->Talmera
                          .queryValue(q("select max(cnde_item) from contabilizacion_det where "
                                        "cntb_id = :id"),
                                      {{q("id"), CContabiliza.field(q("CNTB_ID")).value()}})
                          .toInt() +
                      1;
    // Loads m_bueno and the names for the first line and tells the window.
    al_moverse();
}

// Misses are cached too: a code with no account stores nullopt and is not read again until abrir
// clears the cache.
std::optional<ReglasContabiliza::Cuenta> ReglasContabiliza::cuenta(const QString &codigo) {
    const auto it = m_cuentas.constFind(codigo);
    if (it != m_cuentas.constEnd())
        return *it;
    const std::optional<Cuenta> c = lineas_contables::lea_cuenta(codigo);
    m_cuentas.insert(codigo, c);
    return c;
}

void ReglasContabiliza::avise_nombres() {
    if (nombres_cambiaron)
        nombres_cambiaron();
}

void ReglasContabiliza::al_moverse() {
    // Called on scroll, on insert and from abrir. It resets m_bueno to the current row's code
    // fields, which are the values restaure and a cancelled centre search return to.
    m_bueno.clear();
    nombre_cuenta.clear();
    nombre_tercero.clear();
    // With no open or non-empty lines, m_bueno stays empty, so restaure would write a default
    // db::Value. The names are read from the database here, not from the account cache.
    if (CContabilizaDet.isActive() && !CContabilizaDet.isEmpty()) {
        for (const char *n :
             {"CNDE_CUENTA", "CNDE_TERC", "CNDE_PROY", "CNDE_CENTRO", "CNDE_CONCOD"})
            m_bueno.insert(q(n), campo(n).value());
        const QString cta = texto(campo("CNDE_CUENTA"));
        if (!cta.isEmpty())
            nombre_cuenta = nombre(q("select cuen_nom from cuentas where cuen_cod = :codigo"), cta);
        const QString ter = texto(campo("CNDE_TERC"));
        if (!ter.isEmpty())
            nombre_tercero =
                nombre(q("select terc_nom from terceros where terc_nit = :codigo"), ter);
    }
    avise_nombres();
}

// A code field given back the value it had before a search the user cancelled.
void ReglasContabiliza::restaure(Field &f) {
    // The flag tells the handlers that a rule is setting the field, so they neither search nor
    // cascade.
    m_cambiando = true;
    f.setValue(m_bueno.value(f.name()));
    m_cambiando = false;
}

// The ditto mark takes the last stored line's value. True when it was one.
bool ReglasContabiliza::repetido(Field &f, const QString &anterior) {
    if (m_cambiando || f.asString() != kDitto)
        return false;
    // An empty last value clears the field with a null rather than storing an empty string. While
    // m_cambiando is set, a rule's own writes are never taken as the mark.
    f.setValue(anterior.isEmpty() ? db::Value() : db::Value(anterior));
    return true;
}

// The category (the accounting concept): "?" searches it.
void ReglasContabiliza::cambio_codigo(Field &f) {
    // Any text starting with "?" opens the concept picker. Unlike the account and third-party
    // searches, the text after it is not passed on. With no picker installed, it acts as a cancel.
    if (m_cambiando || !texto(f).startsWith(QLatin1Char('?')))
        return;
    const std::optional<QString> elegido = elegir_concepto ? elegir_concepto() : std::nullopt;
    if (elegido)
        f.setValue(*elegido);
    else
        restaure(f);
}

void ReglasContabiliza::cambio_cuenta(Field &f) {
    if (m_cambiando)
        return;
    const QString v = texto(f);
    // Example: "?110" asks elegir_cuenta for "110". A cancel, or a missing picker, puts back the
    // value kept in m_bueno.
    if (v.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegida =
            elegir_cuenta ? elegir_cuenta(v.mid(1)) : std::nullopt;
        if (elegida)
            f.setValue(*elegida);
        else
            restaure(f);
        return;
    }
    nombre_cuenta.clear();
    if (!v.isEmpty()) {
        // A code that fails valide_cuenta is cleared. One that passes but has no account record is
        // kept, with an empty name.
        if (fdmcnt->valide_cuenta(v)) {
            const std::optional<Cuenta> c = cuenta(v);
            nombre_cuenta = c ? c->nombre : QString();
        } else {
            f.clear();
        }
    }
    // The value is recorded even when empty or just cleared, so a later cancelled search returns
    // to it.
    m_bueno.insert(f.name(), f.value());
    avise_nombres();
}

void ReglasContabiliza::cambio_tercero(Field &f) {
    // The ditto mark is handled before the search, so the mark copies the last stored line's third
    // party.
    if (m_cambiando || repetido(f, m_terceroAnterior))
        return;
    const QString v = texto(f);
    if (v.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegido =
            elegir_tercero ? elegir_tercero(v.mid(1)) : std::nullopt;
        if (elegido)
            f.setValue(*elegido);
        else
            restaure(f);
        return;
    }
    nombre_tercero.clear();
    if (!v.isEmpty()) {
        // The third party is checked through its name: no row, or an empty name, counts as not
        // found and clears the field after a notice. Unlike accounts, this reads the database each
        // time.
        nombre_tercero = nombre(q("select terc_nom from terceros where terc_nit = :codigo"), v);
        if (nombre_tercero.isEmpty()) {
            avise(q("Tercero no encontrado."));
            f.clear();
        }
    }
    m_bueno.insert(f.name(), f.value());
    avise_nombres();
}

// Project ("Centro") and subcentre ("Subc"): "?" in either opens the cost centres; a subcentre
// typed with its project must exist.
void ReglasContabiliza::cambio_centro(Field &f) {
    if (m_cambiando)
        return;
    // The pair is handled together, whichever of the two fields changed.
    Field &proyecto = campo("CNDE_PROY"), &centro = campo("CNDE_CENTRO");
    if (texto(f).startsWith(QLatin1Char('?'))) {
        const auto elegido = elegir_centro ? elegir_centro() : std::nullopt;
        // Both writes happen under m_cambiando, so neither reruns this handler against a
        // half-updated pair.
        m_cambiando = true;
        if (elegido) {
            proyecto.setValue(elegido->first);
            centro.setValue(elegido->second);
        } else {
            proyecto.setValue(m_bueno.value(proyecto.name()));
            centro.setValue(m_bueno.value(centro.name()));
        }
        m_cambiando = false;
    } else if (f.name() == centro.name() && !texto(centro).isEmpty() &&
               !texto(proyecto).isEmpty()) {
        // Only a subcentre edit is checked, and only when both fields are filled. Example: project
        // "P1" with a subcentre not listed under it in centros clears both fields.
        const db::Value existe = fdm->Talmera.queryValue(
            q("select cent_cod from centros where proy_cod = :proyecto and cent_cod = :centro"),
            {{q("proyecto"), texto(proyecto)}, {q("centro"), texto(centro)}});
        if (existe.isNull()) {
            avise(q("Centro-subcentro no encontrado."));
            m_cambiando = true;
            proyecto.clear();
            centro.clear();
            m_cambiando = false;
        }
    }
    // Both fields are recorded as accepted, whether or not they changed.
    m_bueno.insert(proyecto.name(), proyecto.value());
    m_bueno.insert(centro.name(), centro.value());
}

void ReglasContabiliza::cambio_base() {
    if (!escribiendo())
        return;
    const Field &base = campo("CNDE_BASE");
    Field &porc = campo("CNDE_PORC");
    // A default percentage is given only when a base is set, no percentage is typed, and the base
    // reaches the account's basemin. Example: with basemin 1,000,000 and base 800,000, the
    // percentage stays zero and calcule_valores writes no amounts.
    if (!base.isNull() && porc.asCurrency().isZero()) {
        const std::optional<Cuenta> c = cuenta(texto(campo("CNDE_CUENTA")));
        if (c && base.asCurrency() >= c->basemin)
            porc.setValue(c->porc); // recomputes the amounts
    }
    // Also runs when a percentage already exists, so changing the base recomputes the amounts.
    calcule_valores();
}

// A base and a percentage give the line's amount: a positive base a debit, a negative one a
// credit, at the fields' two decimals.
void ReglasContabiliza::calcule_valores() {
    // Outside editing, field changes leave the amounts alone.
    if (!escribiendo())
        return;
    const Currency base = campo("CNDE_BASE").asCurrency();
    const Currency porc = campo("CNDE_PORC").asCurrency();
    // A zero or negative percentage, or a zero base, leaves amounts typed by hand untouched.
    if (porc <= Currency() || base.isZero())
        return;
    // Example: base -250,000 at 3.5 gives 250,000 × 3.5 / 100 = 8,750.00, written as the credit
    // with the debit set to zero.
    const Currency valor = (base < Currency() ? -base : base) * porc / 100;
    Field &debito = campo("CNDE_DEBITOS"), &credito = campo("CNDE_CREDITOS");
    if (base > Currency()) {
        credito.setValue(Currency());
        debito.setValue(valor.rounded(2));
    } else {
        debito.setValue(Currency());
        credito.setValue(valor.rounded(2));
    }
}

void ReglasContabiliza::salga_columna(const QString &nombreCampo) {
    // Fills only on a line being typed that has an account, and only into an empty column, so
    // nothing typed is ever overwritten.
    if (!escribiendo() || texto(campo("CNDE_CUENTA")).isEmpty())
        return;
    Field &f = CContabilizaDet.field(nombreCampo);
    if (!texto(f).isEmpty())
        return;
    if (nombreCampo == q("CNDE_TERC")) {
        const std::optional<Cuenta> c = cuenta(texto(campo("CNDE_CUENTA")));
        // The last stored third party is copied only when the account requires one.
        if (c && c->tercero && !m_terceroAnterior.isEmpty())
            f.setValue(m_terceroAnterior);
    } else if (nombreCampo == q("CNDE_CONC") || nombreCampo == q("CNDE_REF")) {
        const bool concepto = nombreCampo == q("CNDE_CONC");
        const QString delEncabezado =
            CContabiliza.field(concepto ? q("CNTB_CONCEPTO") : q("CNTB_REF")).asString().trimmed();
        if (!delEncabezado.isEmpty())
            f.setValue(f.size > 0 ? delEncabezado.left(f.size) : delEncabezado);
    }
}

// The checks of a line before it is stored; a line with neither account nor amounts goes.
void ReglasContabiliza::revise_linea() {
    const QString cta = texto(campo("CNDE_CUENTA"));
    const bool hayValor = !campo("CNDE_DEBITOS").asCurrency().isZero() ||
                          !campo("CNDE_CREDITOS").asCurrency().isZero();
    // A line without an account is refused when it has amounts. Otherwise it is cancelled, and the
    // abort keeps the post from storing anything, so blank lines simply vanish.
    if (cta.isEmpty()) {
        if (hayValor)
            rechace(q("Debe indicar una cuenta para el movimiento."));
        CContabilizaDet.cancel();
        throw db::AbortOperation{};
    }
    // Every account is checked, also one that was not known when the review opened.
    if (!fdmcnt->valide_cuenta(cta))
        throw db::AbortOperation{};
    const std::optional<Cuenta> c = cuenta(cta);
    // A code with no account record aborts without a notice.
    if (!c)
        throw db::AbortOperation{};
    const bool sinTercero = texto(campo("CNDE_TERC")).isEmpty();
    const QString nit = q("Debe indicar un NIT para el movimiento.");
    // Retention accounts need a third party, a base and a percentage, checked in that order. Only
    // the first one missing is reported.
    if (c->retencion) {
        if (sinTercero)
            rechace(nit);
        if (campo("CNDE_BASE").asCurrency().isZero())
            rechace(q("Debe indicar una base para el movimiento."));
        if (campo("CNDE_PORC").asCurrency().isZero())
            rechace(q("Debe indicar un porcentaje para el movimiento."));
    }
    if (c->tercero && sinTercero)
        rechace(nit);
    if (c->centro) {
        const QString centro = q("Debe indicar un Proyecto-Centro para el movimiento.");
        const bool sinProyecto = texto(campo("CNDE_PROY")).isEmpty();
        const bool sinCentro = texto(campo("CNDE_CENTRO")).isEmpty();
        if (sinProyecto && sinCentro)
            avise(centro);
        if (sinProyecto || sinCentro)
            rechace(centro);
    }
    // An account with both amounts zero is refused, and the message names the account.
    if (!hayValor)
        rechace(q("Debe indicar un valor débito o crédito para la cuenta ") + cta +
                q(" o eliminar el registro completo."));
    // The ditto values are those of the last line stored, never of one refused.
    m_terceroAnterior = texto(campo("CNDE_TERC"));
    m_conceptoAnterior = texto(campo("CNDE_CONC"));
    m_refAnterior = texto(campo("CNDE_REF"));
}

Currency ReglasContabiliza::suma(const char *nombre) const {
    Currency total;
    // Sums by row index through valueAt rather than scrolling, so no afterScroll fires and m_bueno
    // stays as it is.
    const int i = campo(nombre).index();
    for (int fila = 0; fila < CContabilizaDet.recordCount(); ++fila)
        total += CContabilizaDet.valueAt(fila, i).toCurrency();
    return total;
}

void ReglasContabiliza::edite_linea() {
    if (escribiendo() || CContabiliza.isEmpty())
        return;
    // With no lines, append starts the first one, which onNewRecord numbers.
    if (CContabilizaDet.isEmpty())
        CContabilizaDet.append();
    else
        CContabilizaDet.edit();
}

void ReglasContabiliza::entre_linea() {
    // Does nothing while a rule sets fields. Lines without an account are left as browsed.
    if (m_cambiando || escribiendo() || !CContabilizaDet.isActive() || CContabilizaDet.isEmpty() ||
        texto(campo("CNDE_CUENTA")).isEmpty())
        return;
    CContabilizaDet.edit();
}

void ReglasContabiliza::proponga_saldo() {
    // Only a line with both amounts zero gets a proposal. edite_linea may first start a new line
    // when there are none.
    if (!campo("CNDE_DEBITOS").asCurrency().isZero() ||
        !campo("CNDE_CREDITOS").asCurrency().isZero())
        return;
    edite_linea();
    if (!escribiendo())
        return;
    // The difference passed is debits minus credits. Example: debits 1,000 and credits 600 give
    // 400.
    lineas_contables::proponga_saldo(campo("CNDE_DEBITOS"), campo("CNDE_CREDITOS"),
                                     SumDebitos() - SumCreditos());
    // The balancing line speaks of the same voucher as its header.
    for (const auto &[linea, encabezado] :
         {std::pair{"CNDE_CONC", "CNTB_CONCEPTO"}, std::pair{"CNDE_REF", "CNTB_REF"}})
        if (texto(campo(linea)).isEmpty() && !CContabiliza.isEmpty())
            campo(linea).setValue(CContabiliza.field(q(encabezado)).value());
}

bool ReglasContabiliza::grabar() {
    if (CContabiliza.isEmpty())
        return false;
    try {
        if (escribiendo()) {
            // A line being typed without an account is discarded rather than posted, so it cannot
            // refuse the save.
            if (texto(campo("CNDE_CUENTA")).isEmpty())
                CContabilizaDet.cancel();
            else
                CContabilizaDet.post();
        }
    } catch (const db::AbortOperation &) {
        return false; // the refused line was reported and is still being typed
    }
    const Currency debitos = SumDebitos(), creditos = SumCreditos();
    // An empty line set skips the check. Otherwise, unbalanced totals pass only when
    // comprobantes_descuadrados is "SI". Example: debits 1,000.00 and credits 900.00 report a
    // difference of 100.00.
    if (!CContabilizaDet.isEmpty() && debitos != creditos &&
        fdm->configuracion(conf::comprobantes_descuadrados) != q("SI")) {
        avise(q("No puede grabar un comprobante descuadrado. Débitos: %1, créditos: %2, "
                "diferencia: %3.")
                  .arg(debitos.format(), creditos.format(), (debitos - creditos).format()));
        edite_linea();
        return false;
    }
    // Keys are gathered from every header row before the apply, so each one gets the procedure.
    std::vector<db::Value> claves;
    const int clave = CContabiliza.field(q("CNTB_ID")).index();
    for (int fila = 0; fila < CContabiliza.recordCount(); ++fila)
        claves.push_back(CContabiliza.valueAt(fila, clave));
    db::ApplyResult r;
    try {
        // The lines and the voucher made from them (which replaces the document's earlier one)
        // are written together or not at all.
        r = CContabiliza.apply(0, [&](db::Transaction &tr) {
            // Runs once per header id, inside the same transaction that writes the lines.
            for (const db::Value &idcnt : claves)
                tr.execute(q("execute procedure contabiliza_pendiente(:idcnt)"),
                           {{q("IDCNT"), idcnt}});
        });
    } catch (const std::exception &e) {
        // An exception from the apply is reported against the header dataset, and nothing is
        // treated as saved.
        fdm->ManejarError(nullptr, &CContabiliza, e);
        return false;
    }
    // Each failure goes to its dataset's onUpdateError with Abort as the default action, or to
    // ManejarError when there is no handler. The action the handler sets is not read afterwards.
    for (const db::UpdateFailure &f : r.failures) {
        if (f.dataSet->onUpdateError) {
            db::ErrorAction accion = db::ErrorAction::Abort;
            f.dataSet->onUpdateError(*f.dataSet, f.error, f.kind, accion);
        } else {
            fdm->ManejarError(nullptr, f.dataSet, f.error);
        }
    }
    if (!r.committed) {
        // When not committed, a line is put back into editing so the user can correct and retry.
        edite_linea();
        return false;
    }
    return true;
}

bool ReglasContabiliza::cargue_plantilla(int plantilla) {
    if (CContabiliza.isEmpty())
        return false;
    // A blank line being typed is dropped first, so it alone does not trigger the confirmation.
    if (escribiendo() && texto(campo("CNDE_CUENTA")).isEmpty())
        CContabilizaDet.cancel();
    if (!CContabilizaDet.isEmpty()) {
        if (!fdm->dialogs().confirmNo(q("Al traer la plantilla perderá los movimientos "
                                        "digitados en el comprobante, Continuar?")))
            return false;
        // Every line goes, those read included: a save deletes them.
        if (escribiendo())
            CContabilizaDet.cancel();
        // Removes from the first row until none remain, including lines read from the database.
        while (!CContabilizaDet.isEmpty()) {
            CContabilizaDet.first();
            CContabilizaDet.remove();
        }
    }
    struct Linea {
        // Nine values per template line, in the select's column order, matched by position to
        // campos below.
        db::Value valores[9];
    };
    std::vector<Linea> lineas;
    {
        // The template is read in its own read-only transaction, committed before any line is
        // appended.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select cuen_cod, terc_nit, proy_cod, cent_cod, plde_concepto, "
                               "plde_debitos, plde_creditos, plde_base, plde_porc from "
                               "plantilla_detalle where plan_id = :id order by plde_item"));
        st.bind(q("id"), plantilla).execute();
        while (st.next()) {
            Linea l;
            for (int i = 0; i < 9; ++i)
                l.valores[i] = st.value(i);
            lineas.push_back(std::move(l));
        }
        st.close();
        tr.commit();
    }
    // Each line is stored at once, through the same rules as a typed one: a base and a
    // percentage give its amount. The header keeps its own concept.
    const char *const campos[] = {"CNDE_CUENTA",   "CNDE_TERC", "CNDE_PROY",
                                  "CNDE_CENTRO",   "CNDE_CONC", "CNDE_DEBITOS",
                                  "CNDE_CREDITOS", "CNDE_BASE", "CNDE_PORC"};
    try {
        for (const Linea &l : lineas) {
            CContabilizaDet.append();
            for (int i = 0; i < 9; ++i)
                if (!l.valores[i].isNull())
                    campo(campos[i]).setValue(l.valores[i]);
            CContabilizaDet.post();
        }
    } catch (const db::AbortOperation &) {
        return false;
    }
    return true;
}
