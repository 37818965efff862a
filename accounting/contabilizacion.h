#pragma once

#include <QString>

#include <functional>
#include <optional>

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

// A saved document not posted yet (from its consultation, or a consignment a receipt caused):
// the interface choice (asking), the posting and the finalisation. True when the voucher was
// made.
bool contabilice_pendiente(const FamiliaInterfaz &familia, const Contabilizador &c, int id,
                           const QString &prefijo, std::optional<int> cuentaBanco = std::nullopt);

// "F11:Contabilidad" of a consultation: a document without voucher is posted (interface choice
// included) when the user holds the voucher option; one with a voucher opens it in the voucher
// editor for a user with the editing option, else the access message.
void contabilidad_desde_consulta(const FamiliaInterfaz &familia, const Contabilizador &c, int id,
                                 const QString &prefijo,
                                 std::optional<int> cuentaBanco = std::nullopt);

// Opens the voucher editor on fdmcnt's comprobante_sel; the voucher editor installs it.
extern std::function<void()> editor_comprobantes;

} // namespace contabilizacion
