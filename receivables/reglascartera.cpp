/*
 * Holds receivables rules shared by callers: branch-code matching, saving a batch of documents
 * under a new consolidation id, the fixed list of types a note may name, and finding a document by
 * type and typed text through fdmcar, with its branch taken from its own movement line.
 */
#include "reglascartera.h"

#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcar.h"

namespace cartera {

namespace {
QString q(const char *texto) {
    return QString::fromUtf8(texto);
}
} // namespace

// Example: " 007 " gives "7", and "000" gives an empty string.
QString sucursal_normal(const QString &codigo) {
    QString s = codigo.trimmed();
    while (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    return s;
}

// Codes match once normalized, so "07" picks "7"; a blank or unmatched request falls back to the
// first branch, or to empty.
QString sucursal_inicial(const QList<QPair<QString, QString>> &sucursales, const QString &pedida) {
    for (const auto &s : sucursales)
        if (!pedida.trimmed().isEmpty() && sucursal_normal(s.first) == sucursal_normal(pedida))
            return s.first;
    return sucursales.isEmpty() ? QString() : sucursales.first().first;
}

// An empty list writes nothing and answers 0. Otherwise one transaction takes a new id and writes
// one row per pair, with items numbered from 0 and kTipoRecibo as the destination of each.
int guarde_lote(const std::vector<std::pair<int, int>> &documentos) {
    if (documentos.empty())
        return 0;
    db::Transaction tr(fdm->Talmera);
    int lote = 0;
    {
        db::Statement id(tr, q("execute procedure CAMBIE_ID_CONS"));
        id.execute();
        lote = id.value(q("ID")).toInt();
        id.close();
    }
    db::Statement fila(tr, q("insert into CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPODES, "
                             "CEFA_TIPOORI, CEFA_IDORI) values (:ID, :ITEM, :DES, :TIPO, :IDORI)"));
    int item = 0;
    for (const auto &[tipo, idori] : documentos) {
        fila.bind(q("ID"), lote)
            .bind(q("ITEM"), item++)
            .bind(q("DES"), kTipoRecibo)
            .bind(q("TIPO"), tipo)
            .bind(q("IDORI"), idori)
            .execute();
    }
    fila.close();
    tr.commit();
    return lote;
}

// The order of this list is the combo's order in the note window.
const std::vector<TipoNota> &tipos_nota() {
    // A sales return is named as itself, never taken for an advance.
    static const std::vector<TipoNota> tipos{{"FACTVENT", 31}, {"NOTADBCL", 41}, {"DEVOCHEQ", 77},
                                             {"NOTACRCL", 42}, {"ANTICIPO", 45}, {"DEVVENTA", 33}};
    return tipos;
}

QString nombre_tipo_nota(int tipo) {
    for (const TipoNota &t : tipos_nota())
        if (t.tipo == tipo)
            return QLatin1String(t.nombre);
    return {};
}

int tipo_de_nombre(const QString &nombre) {
    for (const TipoNota &t : tipos_nota())
        if (nombre == QLatin1String(t.nombre))
            return t.tipo;
    return 0;
}

DocumentoNota busque_documento(int tipo, const QString &texto, const QString &nit,
                               const QDate &fecha) {
    DocumentoNota d;
    const QString t = texto.trimmed();
    if (tipo == 0 || t.isEmpty())
        return d;
    // The last six characters are the number and the rest is the prefix: "FV001234" gives FV and
    // 001234, and "123" gives no prefix.
    const QString numero = t.right(6);
    const QString prefijo = t.left(t.size() - numero.size());
    const int id = fdmcar->id_doc(tipo, prefijo, fecha, nit, numero);
    if (id == 0)
        return d;
    d.tipo = tipo;
    d.id = id;
    d.texto = t;
    d.sucursal = sucursal_documento(tipo, id);
    return d;
}

// Reads the document's own line, where reference and movement are both the document and the item
// is 0; no row gives an empty branch.
QString sucursal_documento(int tipo, int id) {
    const db::Value v = fdm->Talmera.queryValue(
        q("SELECT MVCL_SUCURSAL FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF = :TIPO AND "
          "MVCL_IDREF = :ID AND MVCL_TIPOMOV = :TIPO AND MVCL_IDMOV = :ID AND MVCL_ITEM = 0"),
        {{q("TIPO"), tipo}, {q("ID"), id}});
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace cartera
