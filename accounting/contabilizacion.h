#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}
struct OpcionAcceso;

// Posting documents to accounting, the one mechanism behind the data modules' abre_interfaz and
// contabilice_* members: the interface choice, the posting call by procedure and document type,
// and the finalisation (review when asked, then CONTABILIZA_PENDIENTE). The server builds every
// line; the client reads only the three result columns and the ERRORES rows.

// The table of one family of accounting interfaces, read with its key as ID and its name as
// NOMBRE. Identifiers only from these constant tables reach statement text.
struct FamiliaInterfaz {
    const char *tabla;
    const char *id;
    const char *nombre;
    bool porCuenta = false; // bank interfaces: also by bank account (CUBA_COD)
    bool revisaId = false;  // purchases: an interface id of 0 is refused with a message
};

namespace interfaces {
extern const FamiliaInterfaz caja, cartera, cxpagar, bancos, ventas, compras, inventario;
}

// One posting member: the selectable procedure that posts one kind of document, and its type.
struct Contabilizador {
    const char *procedimiento;
    int tipo;
};

// The posting members of the data modules of this program.
namespace contabilizadores {
extern const Contabilizador recibo, egreso, trascaja, consignatj, consigna, cheque, retiro,
    notadebito_banco, notacredito_banco, traslacuenta, devolcheq, notadb_cliente, notacr_cliente,
    notadb_proveedor, notacr_proveedor;
}

namespace contabilizacion {

// The chosen interface id; 0 when none is defined (after the message), when `preguntar` is
// false (the call only warned) or when the user cancelled the chooser. `cuentaBanco` is the
// bank account of the bank family.
int abre_interfaz(const FamiliaInterfaz &familia, int tipo, const QString &prefijo, bool preguntar,
                  std::optional<int> cuentaBanco = std::nullopt);

// The ids of the interfaces of (tipo, prefijo), in the chooser's order; with none and `avisar`,
// after abre_interfaz's message. A window keeps them so that its save needs no query for one.
std::vector<int> interfaces_de(const FamiliaInterfaz &familia, int tipo, const QString &prefijo,
                               bool avisar, std::optional<int> cuentaBanco = std::nullopt);

// What a posting call answered: errors recorded, review asked, pending posting (0: none).
struct Resultado {
    int errores = 0;
    bool revisar = false;
    int idcnt = 0;
    bool finalizado = false; // the voucher was made in the same transaction
};

// Runs the member's procedure for document `id` with interface `interfaz`, lists the errors it
// recorded in one message and sets fdm's ver_contabilizacion. No row answers an empty result
// (posting 0); nullopt is a database error, already reported.
// With `finalizar`, a clean posting that asks for no review becomes its voucher before the
// commit: one transaction for both.
std::optional<Resultado> llame(const Contabilizador &c, int id, int interfaz,
                               bool finalizar = false);
// The member itself: column 3 of the answer, or 0.
int contabilice(const Contabilizador &c, int id, int interfaz);

// Executes CONTABILIZA_PENDIENTE for the pending posting; a refusal is reported and answers
// false.
bool contabiliza_pendiente(int idcnt);

// Opens the posting review of document (tipo, id) and answers whether the voucher was made
// from it: the review's save writes the corrected lines and finalises the posting in one
// transaction. The review window installs it; until then a review asked for leaves the posting
// pending.
extern std::function<bool(int tipo, int id)> revision;

// After a document was saved (or from its consultation): posts it with the interface already
// chosen and makes its voucher. A posting with errors, without result, or whose review was not
// saved is not finalised and the user is told the document stays pending. True when the voucher
// was made.
bool contabilice_documento(const Contabilizador &c, int id, int interfaz);

// How the documents of one type that a save derives (as CONSOLIDADO_FALTANTES names them: a
// receipt's consignments) are posted: the family of their interfaces (by the derived document's
// prefix, and its bank account for a family by account) and their posting member.
struct PosteoDerivado {
    int tipo;
    const FamiliaInterfaz *familia;
    const Contabilizador *contabilizador;
};

// One posting run in a caller's transaction: the document, and the interface it was posted with.
struct EnTransaccion {
    int tipo = 0;
    int id = 0;
    int interfaz = 0; // 0: not posted there (a derived document without one interface)
    int lista = 0;    // a derived document's bank account
    QString unidad;   // and prefix
    std::optional<Resultado> resultado; // nullopt: the posting failed and was undone
};

// The posting of a document written in the caller's open transaction, before its commit: the
// member's procedure and, when it is clean and asks for no review, its voucher; then each
// document of a type in `derivados` that the save derived, the same way when its family has
// exactly one interface for it. One call; each posting under its own savepoint, so a failure
// undoes that posting only, never the caller's writes. Nothing is shown while the transaction
// is open: `concluya` does it after the commit. The document comes first, then its derived ones.
std::vector<EnTransaccion> contabilice_en(db::Transaction &tr, const Contabilizador &c, int id,
                                          int interfaz,
                                          const std::vector<PosteoDerivado> &derivados = {});
// After the commit, for each posting of contabilice_en: lists the errors it recorded, then as
// contabilice_documento (review asked for, or the document told pending). A posting that failed
// is run again on its own so that the user sees why; a derived document not posted in the
// transaction is posted now, choosing its interface.
void concluya(const Contabilizador &c, const std::vector<EnTransaccion> &hechas,
              const std::vector<PosteoDerivado> &derivados = {});

// A saved document not posted yet (from its consultation, or a consignment a receipt caused):
// the interface choice (asking), the posting and the finalisation. True when the voucher was
// made.
bool contabilice_pendiente(const FamiliaInterfaz &familia, const Contabilizador &c, int id,
                           const QString &prefijo, std::optional<int> cuentaBanco = std::nullopt);

// "F11:Contabilidad" of a consultation: a document without voucher is posted (interface choice
// included) when the user may post it: he holds the document's creation option `creacion` (when
// given) or the voucher option; one with a voucher opens it in the voucher editor for a user
// with the editing option, else the access message.
void contabilidad_desde_consulta(const FamiliaInterfaz &familia, const Contabilizador &c, int id,
                                 const QString &prefijo,
                                 std::optional<int> cuentaBanco = std::nullopt,
                                 const OpcionAcceso *creacion = nullptr);

// Opens the voucher editor on fdmcnt's comprobante_sel; the voucher editor installs it.
extern std::function<void()> editor_comprobantes;

} // namespace contabilizacion
