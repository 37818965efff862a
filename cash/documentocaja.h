#pragma once

#include "accounting/contabilizacion.h"
#include "catalogo.h"
#include "dmcja.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class ProtocoloNumeracion;

namespace db {
class ClientDataSet;
class Transaction;
struct ApplyResult;
} // namespace db

namespace documentos_caja {
// Where a saved document goes instead of its print window: empty in the program; tests record
// here (type, id) what a save printed.
extern std::function<void(int tipo, int id)> imprimir;
} // namespace documentos_caja

// How a saved document of one kind is consulted: the window's caption and name, who may open it
// and who may post it from there, the slot its id arrives in, what is said when it is gone, and
// the header column that marks it voided ("S").
struct DefinicionConsulta {
    const char *titulo;
    const char *nombre;
    OpcionAcceso acceso;
    // Posting from the consultation also takes this option (or the accounting voucher option).
    OpcionAcceso creacion;
    QString &(*ranura)();
    const char *no_encontrado;
    const char *anulado;
    const char *cuenta = nullptr; // header column of the bank account, for the bank family
};

// What makes one kind of cash document: its type, where it is read and numbered, how it is
// posted and printed. Names come from the program's constant tables only.
struct DefinicionDocumentoCaja {
    int tipo;
    DocumentoCaja documento;   // header statement, line tables and id procedure (fdmcja)
    const char *campo_prefijo; // header columns
    const char *campo_numero;
    const char *campo_usuario; // the signed-in user who typed it
    const char *campo_fecha;
    // Both null: the document is not posted (no interface is chosen at the save).
    const FamiliaInterfaz *familia;
    const Contabilizador *contabilizador;
    // How the documents the save derives (CONSOLIDADO_FALTANTES rows of this document) are
    // posted; none: the save derives nothing to post.
    const std::vector<contabilizacion::PosteoDerivado> *derivados = nullptr;
    const char *consulta = nullptr; // routine of the consultation a number already taken opens
    QString Tfdmcja::*ranura_impresion = nullptr;      // the id_imprimir_* slot other modules read
    void (*imprimir)(int id) = nullptr;                // its print window, modally
    const DefinicionConsulta *modo_consulta = nullptr; // its consultation; none: not yet built
};

// The cash documents (definiciones.cpp).
extern const DefinicionDocumentoCaja definicion_recibo;
extern const DefinicionDocumentoCaja definicion_reciprov;
extern const DefinicionDocumentoCaja definicion_egreso;
// The bank consignments receipts derive: consulted only, their capture is the banks' module.
extern const DefinicionDocumentoCaja definicion_consignacion;
// The consignments a receipt derives: 71 with the bank's interfaces of its account, 64 (cards)
// with the cash interfaces.
extern const std::vector<contabilizacion::PosteoDerivado> consignaciones;

// One cash document being typed in a window: the header and its nested line datasets as one
// cached unit, its numbering, the recovery of the user's unfinished document (internal id 0)
// and the save pipeline that follows the window's own checks: interface choice, header checks,
// one transaction for the id, the writes and the postings (the document's and its derived
// ones'), then what must wait for the commit (messages, a review, a chooser) and the print
// hand-over. Rules only: no widgets.
class DocumentoCajaEnCurso : public QObject {
    Q_OBJECT
public:
    // The datasets belong to the window; the lines in the order of the definition's tables.
    DocumentoCajaEnCurso(const DefinicionDocumentoCaja &definicion, db::ClientDataSet &encabezado,
                         std::vector<db::ClientDataSet *> lineas, QObject *parent);

    const DefinicionDocumentoCaja &definicion() const { return m_def; }
    db::ClientDataSet &encabezado() const { return m_encabezado; }
    ProtocoloNumeracion &numeracion() const { return *m_numeracion; }
    int id() const;
    QString prefijo() const;

    // Reads the signed-in user's unfinished document (id 0). With one, `preguntar` chooses:
    // true recovers it for editing, false deletes it with its lines (with `conservar`, leaves it
    // as it is for a later time). Another user's unfinished document is never touched. Without
    // one, or after deleting, a new document is started. True when the document on screen is the
    // recovered one.
    bool abrir(const std::function<bool()> &preguntar, bool conservar = false);
    // Loads the active series of the type, only those of the user's branch when there is one;
    // with none, says so and answers false: the window closes.
    bool cargar_prefijos();
    // Reads the series again, so that ones created meanwhile appear, without a word and keeping
    // the one in use; false when none is left.
    bool releer_prefijos();
    // Reads the saved document of internal id `id` for consultation: any user's, never written
    // (grabar refuses). False when there is none.
    bool consultar(int id);
    bool consultando() const { return m_consulta; }
    // Whether the stored document is voided now, whatever the screen shows.
    bool anulado_guardado() const;
    // Hands the saved document to its print window (or to the tests' hook).
    void imprimir(int id) const;
    // Starts a new document (onNewRecord of the header then runs al_nuevo).
    void nuevo();
    // The new document takes `prefijo` when it is listed, else the first one.
    void tomar_prefijo(const QString &prefijo = {});

    // Runs after the window's own checks passed. Each step that fails has told the user and
    // answers false with the document still on screen and nothing written; once the document
    // is stored the answer is true, whatever the posting did (its problems were shown and it
    // stays pending).
    bool grabar();
    // After a save: the next document in the same series, with the series' new current number.
    void siguiente();
    // The window was activated: the series' interfaces are read again, as one may have been
    // defined meanwhile.
    void ventana_activada();

    // Window hooks: the defaults of a new header; the header checks (false after the message).
    std::function<void()> al_nuevo;
    std::function<bool()> verificar_encabezado;
    // In the save transaction, once the header has its id and before anything is written: what
    // the document stores with itself (the advances its lines name).
    std::function<void(db::Transaction &)> antes_de_escribir;
    // The save did not commit: what antes_de_escribir set in the cache is undone.
    std::function<void()> sin_grabar;

private:
    bool contabiliza() const { return m_def.familia && m_def.contabilizador; }
    bool numero_tomado(const db::ApplyResult &r) const;
    bool renumerar();
    void leer_interfaces(bool avisar);
    int interfaz_de_grabacion();
    void tomar_id(db::Transaction &tr);

    const DefinicionDocumentoCaja &m_def;
    db::ClientDataSet &m_encabezado;
    ProtocoloNumeracion *m_numeracion;
    QString m_llave;
    QString m_propuesto;           // the number the series proposed, not one the user typed
    std::vector<int> m_interfaces; // of the current series, read when it changes
    bool m_consulta = false;
};
