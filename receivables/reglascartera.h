#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <utility>
#include <vector>

// The customer portfolio's rules, without widgets: the branch it lists, the batch of documents
// marked for a receipt, and the document a customer note is about.
namespace cartera {

// CEFA_TIPODES of a batch picked for a cash receipt.
inline constexpr int kTipoRecibo = 61;
// The note type that is about one document.
inline constexpr int kNotaDocumento = 3;

// A branch code as the ledger compares it: "01" and "1" are one branch.
QString sucursal_normal(const QString &codigo);
// The customer's branch the portfolio starts on: the one asked for when the customer has it,
// else his first one; empty when he has none.
QString sucursal_inicial(const QList<QPair<QString, QString>> &sucursales, const QString &pedida);

// Stores the documents (type, id), in their order numbered from 0, as one batch for a cash
// receipt (CAMBIE_ID_CONS, CONSOLIDE_FALTANTES) in one transaction; the batch id, 0 when there
// was nothing to store.
int guarde_lote(const std::vector<std::pair<int, int>> &documentos);

// The document types a note names in "Tipo doc.", by their short name in that list.
struct TipoNota {
    const char *nombre;
    int tipo;
};
const std::vector<TipoNota> &tipos_nota();
// The name of a type in that list; empty for a type the list has not.
QString nombre_tipo_nota(int tipo);
int tipo_de_nombre(const QString &nombre);

// The document a note is about, as typed in the number box: the last six characters are the
// number, the rest the prefix.
struct DocumentoNota {
    int tipo = 0;
    int id = 0;
    QString texto;    // prefix and number as typed
    QString sucursal; // the branch the ledger has it under
};
// The customer's document of that type and number, as of `fecha`; id 0 when there is none.
DocumentoNota busque_documento(int tipo, const QString &texto, const QString &nit,
                               const QDate &fecha);
// The branch the ledger has a document under.
QString sucursal_documento(int tipo, int id);

} // namespace cartera
