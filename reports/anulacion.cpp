/*
 * Turns a typed search into a parameterized condition for a document list, and voids or deletes a
 * saved cash document, each change in one transaction of its own. Both changes first put the
 * reason into the transaction context through poner_razon. Each then runs one guarded statement,
 * and its affected-row count tells whether the list the user saw was stale. Voiding may first free
 * the disbursement's bank document through libere_documento_banco. documento_banco_egreso reads
 * that same bank row in a read-only transaction, so the caller can ask about reusing it before
 * voiding.
 */
#include "anulacion.h"

#include "db/dates.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QRegularExpression>

// The form dates::fromText reads is tried first; the day-first pattern is tried only when that
// gives an invalid date.
QDate fecha_tecleada(const QString &texto) {
    const QDate iso = dates::fromText(texto);
    if (iso.isValid())
        return iso;
    // The backreference \2 makes the second separator equal the first, so text that mixes '/' and
    // '-' does not match. Captures 4, 3 and 1 become year, month and day, and QDate is invalid
    // when the day or month is out of range, so such text is rejected like any other.
    static const QRegularExpression dma(
        QStringLiteral("^\\s*(\\d{1,2})([/-])(\\d{1,2})\\2(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = dma.match(texto);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
}

std::optional<CondicionLista> condicion_documento(const ColumnaBuscada &columna,
                                                  const QString &texto, bool cualquierPosicion) {
    // An empty text adds no condition, so the list is not narrowed at all.
    if (texto.isEmpty())
        return std::nullopt;
    const QString parametro = QStringLiteral("buscado");
    // On a date column, "anywhere" means that very day and otherwise the list runs from that day
    // onwards; both bind the QDate, not the typed text.
    if (columna.clase == ColumnaBuscada::Clase::Fecha) {
        const QDate fecha = fecha_tecleada(texto);
        if (!fecha.isValid())
            throw BusquedaInvalida{
                QStringLiteral("\"%1\" no es una fecha válida para buscar por %2: escríbala "
                               "como aaaa/mm/dd o dd/mm/aaaa.")
                    .arg(texto, QString(columna.titulo).remove(QLatin1Char('&')))};
        return CondicionLista{columna.columna + (cualquierPosicion
                                                     ? QStringLiteral(" = :buscado")
                                                     : QStringLiteral(" >= :buscado")),
                              parametro, fecha};
    }
    // Cast to a long text: bound as the column's own type, a value longer than the column would
    // not fit its parameter.
    if (!cualquierPosicion)
        return CondicionLista{QStringLiteral("upper(%1) >= upper(cast(:buscado as varchar(255)))")
                                  .arg(columna.columna),
                              parametro, texto};
    // Typed backslash, percent and underscore are escaped with the backslash that the like clause
    // declares, so they match literally: "10%" becomes the pattern "%10\%%". The backslash is
    // replaced first, or the escapes added after it would be doubled.
    QString literal = texto;
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    literal.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    literal.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return CondicionLista{
        QStringLiteral("upper(%1) like upper(cast(:buscado as varchar(255))) escape '\\'")
            .arg(columna.columna),
        parametro, QLatin1Char('%') + literal + QLatin1Char('%')};
}

std::optional<DocumentoBanco> documento_banco_egreso(db::Connection &c, int egreso) {
    // Nothing is changed here; a disbursement without a bank row gives an empty optional.
    db::Transaction tr(c, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select egbc_tipobco, cuba_cod, prba_pref, egbc_numero "
                                        "from egresos_banco where egre_id = :id"));
    st.bind(QStringLiteral("id"), egreso).execute();
    std::optional<DocumentoBanco> banco;
    if (st.next())
        banco = DocumentoBanco{st.value(0).toInt(), st.value(1).toInt(),
                               st.value(2).toString().trimmed(), st.value(3).toString().trimmed()};
    st.close();
    tr.commit();
    return banco;
}

namespace {

// The audit trigger reads the reason from the transaction's context, so the audit row and the
// change it records are one.
void poner_razon(db::Transaction &tr, const QString &razon) {
    // The select is executed and its row fetched so that the context value is set before the
    // change statements of this transaction fire the trigger. The reason is cut to 300 characters,
    // the width of the cast, and an empty one binds db::Value() instead of an empty text.
    db::Statement st(tr, QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'RAZON', "
                                        "cast(:razon as varchar(300))) from rdb$database"));
    st.bind(QStringLiteral("razon"), razon.isEmpty() ? db::Value() : db::Value(razon.left(300)));
    st.execute();
    st.next();
    st.close();
}

// Deletes the cheque or withdrawal of disbursement `egreso`, and moves its automatic series
// back to its number when it was the last one the series issued.
void libere_documento_banco(db::Transaction &tr, int egreso) {
    // The series key is copied into params before this statement is closed, because the delete and
    // update below run on the same transaction. A disbursement without a bank row leaves nothing
    // to delete or free.
    db::Statement leer(tr, QStringLiteral("select egbc_tipobco, cuba_cod, prba_pref, egbc_numero "
                                          "from egresos_banco where egre_id = :id"));
    leer.bind(QStringLiteral("id"), egreso).execute();
    if (!leer.next())
        return;
    const int tipo = leer.value(0).toInt();
    const QString numero = leer.value(3).toString().trimmed();
    db::Params serie{{QStringLiteral("tipo"), tipo},
                     {QStringLiteral("cuenta"), leer.value(1)},
                     {QStringLiteral("prefijo"), leer.value(2)},
                     {QStringLiteral("numero"), numero}};
    leer.close();
    // Type 73 is the withdrawal, as DocumentoBanco in the header says; every other type deletes
    // from cheques.
    tr.execute(tipo == 73 ? QStringLiteral("delete from retiros where reti_idegreso = :id")
                          : QStringLiteral("delete from cheques where cheq_idegreso = :id"),
               {{QStringLiteral("id"), egreso}});
    // Only a six-digit number below 999999 moves the series back, so its successor is still six
    // digits. The update matches only an automatic series whose counter is that successor: for
    // "000120", a counter at "000121" goes back to "000120", while one at "000125" stays.
    static const QRegularExpression seis(QStringLiteral("^[0-9]{6}$"));
    if (!seis.match(numero).hasMatch() || numero == QLatin1String("999999"))
        return;
    serie.push_back({QStringLiteral("siguiente"),
                     QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QLatin1Char('0'))});
    tr.execute(QStringLiteral("update prefijos_bancos set prba_numero = :numero where tido_cod "
                              "= :tipo and cuba_cod = :cuenta and prba_pref = :prefijo and "
                              "prba_auto = 'S' and prba_numero = :siguiente"),
               serie);
}

} // namespace

void anule_documento(db::Connection &c, const TablaDocumento &t, int id, const QString &usuario,
                     const QString &razon, bool liberar_banco) {
    // The reason goes in first, so the trigger audits both the bank release and the void with it.
    db::Transaction tr(c);
    poner_razon(tr, razon);
    if (liberar_banco)
        libere_documento_banco(tr, id);
    // Table and column names come from TablaDocumento, and only usuario and id are bound. The 'N'
    // guard means a document voided meanwhile affects no row, which throws DocumentoCambiado
    // before commit.
    db::Statement st(tr, QStringLiteral("update %1 set %2 = 'S', %3 = :usuario where %4 = :id and "
                                        "%2 = 'N'")
                             .arg(QLatin1String(t.tabla), QLatin1String(t.campo_anulado),
                                  QLatin1String(t.campo_usuario), QLatin1String(t.campo_id)));
    st.bind({{QStringLiteral("usuario"), usuario}, {QStringLiteral("id"), id}}).execute();
    if (st.rowsAffected() != 1)
        throw DocumentoCambiado{QStringLiteral("El documento ya no está vigente: otro usuario "
                                               "lo anuló o lo eliminó. La lista se actualizará.")};
    tr.commit();
}

void elimine_documento(db::Connection &c, const TablaDocumento &t, int id, const QString &razon) {
    db::Transaction tr(c);
    poner_razon(tr, razon);
    // Only a voided row ('S') is deleted. A row that is not voided, or that is already gone,
    // affects none and throws DocumentoCambiado before commit.
    db::Statement st(tr, QStringLiteral("delete from %1 where %2 = :id and %3 = 'S'")
                             .arg(QLatin1String(t.tabla), QLatin1String(t.campo_id),
                                  QLatin1String(t.campo_anulado)));
    st.bind(QStringLiteral("id"), id).execute();
    if (st.rowsAffected() != 1)
        throw DocumentoCambiado{QStringLiteral("El documento ya no está en la lista: otro "
                                               "usuario lo eliminó. La lista se actualizará.")};
    tr.commit();
}
