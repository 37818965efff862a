/*
 * Runs the configured ledger look-ups against fdm->Talmera, each in its own read-only transaction.
 * busque is the one search behind id_doc and valide_doc: it reads the row and, for an advance, its
 * link, which decides the sign of the amounts. id_doc keeps its figures silently in public
 * members, while valide_doc writes the caller's fields and reports failures in a dialog.
 */
#include "librodocumentos.h"

#include "db/field.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"

namespace {

// A null money column reads as a default Currency, so a document with no withholdings still gives
// figures.
Currency dinero(const db::Statement &st, const char *columna) {
    const db::Value &v = st.value(QString::fromLatin1(columna));
    return v.isNull() ? Currency() : v.toCurrency();
}

void limpie(db::Field &id, db::Field &rtfte, db::Field &rtiva, db::Field &rtica, db::Field &dtof,
            db::Field &abono) {
    id.setValue(0);
    for (db::Field *f : {&rtfte, &rtiva, &rtica, &dtof, &abono})
        f->setValue(Currency());
}

} // namespace

LibroDocumentos::LibroDocumentos(ConfiguracionLibro libro) : m_libro(std::move(libro)) {}

QString LibroDocumentos::mensaje_no_encontrado() {
    return QStringLiteral("No se encontró el documento indicado.");
}

QString LibroDocumentos::mensaje(int error) const {
    switch (error) {
    case 2:
        return m_libro.deOtroTercero;
    case 3:
        return QStringLiteral("La fecha del abono es anterior al documento.");
    case 4:
        return QStringLiteral("Documento totalmente cancelado.");
    default:
        return mensaje_no_encontrado();
    }
}

// Uses the caller's transaction, so the link is read in the same snapshot as the search; no row
// gives an empty optional, and a row gives its first column.
std::optional<int> LibroDocumentos::enlace(db::Transaction &tr, int id) {
    db::Statement st(tr, m_libro.enlaceAnticipo);
    st.bind(QStringLiteral("id"), id).execute();
    std::optional<int> valor;
    if (st.next())
        valor = st.value(0).toInt();
    st.close();
    return valor;
}

std::optional<LibroDocumentos::Hallado>
LibroDocumentos::busque(int tipo, const QString &prefijo, const QString &numero,
                        const QString &tercero, const QDate &fecha, bool conEnlace) {
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    std::optional<Hallado> hallado;
    {
        db::Statement st(tr, m_libro.busca);
        st.bind({{QStringLiteral("tipo"), tipo},
                 {QStringLiteral("prefijo"), prefijo},
                 {QStringLiteral("numero"), numero},
                 {QStringLiteral("tercero"), tercero},
                 {QStringLiteral("fecha"), fecha}});
        if (st.executeSingleton()) {
            Hallado h;
            const db::Value &error = st.value(QStringLiteral("ERROR"));
            // A null ERROR counts as 1, the not-found case, so only an explicit 0 is a usable
            // document.
            h.error = error.isNull() ? 1 : error.toInt();
            h.id = st.value(QStringLiteral("ID")).toInt();
            h.saldo = dinero(st, "SALDO");
            h.rtfte = dinero(st, "RTFTE");
            h.rtiva = dinero(st, "RTIVA");
            h.rtica = dinero(st, "RTICA");
            h.dtof = dinero(st, "DTOF");
            hallado = h;
        }
    }
    // The link is read only for a usable advance and only when asked, so id_doc never runs the
    // extra query.
    if (hallado && hallado->error == 0 && conEnlace && tipo == m_libro.tipoAnticipo)
        hallado->enlace = enlace(tr, hallado->id);
    tr.commit();
    return hallado;
}

int LibroDocumentos::id_doc(int tipo, const QString &prefijo, const QDate &fecha,
                            const QString &tercero, const QString &numero) {
    const auto h = busque(tipo, prefijo, numero, tercero, fecha, false);
    // No row and any nonzero error are both a failure: the four remembered figures go back to
    // default and the id is 0.
    if (!h || h->error != 0) {
        saldo_doc = rtfte_doc = rtiva_doc = rtica_doc = Currency();
        return 0;
    }
    saldo_doc = h->saldo;
    rtfte_doc = h->rtfte;
    rtiva_doc = h->rtiva;
    rtica_doc = h->rtica;
    return h->id;
}

bool LibroDocumentos::valide_doc(const QString &tercero, int tipo, const QString &prefijo,
                                 const QString &numero, const QDate &fecha, db::Field &id,
                                 db::Field &rtfte, db::Field &rtiva, db::Field &rtica,
                                 db::Field &dtof, db::Field &abono) {
    const auto h = busque(tipo, prefijo, numero, tercero, fecha, true);
    // An advance without its row is a document that is not there.
    const bool sinAnticipo = h && h->error == 0 && tipo == m_libro.tipoAnticipo && !h->enlace;
    if (!h || h->error != 0 || sinAnticipo) {
        // A missing row or an advance with no link shows the not-found sentence; other errors show
        // their own, e.g. error 4 shows the fully-paid one.
        fdm->dialogs().information(mensaje(h && !sinAnticipo ? h->error : 1));
        limpie(id, rtfte, rtiva, rtica, dtof, abono);
        return false;
    }
    // An advance still waiting for its receipt (or disbursement) is money this line brings in.
    const bool invierta = tipo == m_libro.tipoAnticipo && *h->enlace == 0;
    // Example: an advance with saldo 100 and link 0 fills abono with -100; with a nonzero link, or
    // for any other type, abono gets 100.
    const auto monto = [&](Currency valor) { return invierta ? -valor : valor; };
    id.setValue(h->id);
    abono.setValue(monto(h->saldo));
    dtof.setValue(monto(h->dtof));
    rtfte.setValue(monto(h->rtfte));
    rtiva.setValue(monto(h->rtiva));
    rtica.setValue(monto(h->rtica));
    return true;
}

Currency LibroDocumentos::saldo_documento(int tipo, int id, const QDate &fecha) {
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    Currency saldo;
    bool hay = false;
    {
        db::Statement st(tr, m_libro.saldo);
        st.bind({{QStringLiteral("tipo"), tipo},
                 {QStringLiteral("id"), id},
                 {QStringLiteral("fecha"), fecha}});
        hay = st.executeSingleton();
        if (hay)
            saldo = dinero(st, "SALDO");
    }
    // Same rule as valide_doc: an advance with no link row has balance 0, and one with link 0 has
    // its balance negated, so 250 becomes -250.
    if (hay && tipo == m_libro.tipoAnticipo) {
        const std::optional<int> e = enlace(tr, id);
        if (!e)
            saldo = Currency();
        else if (*e == 0)
            saldo = -saldo;
    }
    tr.commit();
    return saldo;
}
