#pragma once

#include "catalogo.h"
#include "db/currency.h"
#include "db/texto.h"
#include "receivables/anticipo.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class LibroDocumentos;
class Tfdmter;

namespace db {
class ClientDataSet;
class Field;
class Transaction;
} // namespace db

// Where the documents a cash document pays live: the columns of its lines and of its header, the
// ledger they belong to (customer receivables or supplier payables), its party and its texts.
struct DefinicionPagados {
    // Line columns.
    const char *item, *tipo, *id, *prefijo, *numero;
    const char *abono, *descuento, *rtfte, *rtiva, *rtica;
    // Line columns that start as "N", and others with the value they start with.
    std::vector<std::pair<const char *, const char *>> iniciales;
    // Header columns: the party (and its name) and date the ledger is asked with, the concept
    // and where the line sums go.
    const char *tercero, *nombre, *fecha, *concepto;
    const char *monto, *descuento_total, *rtfte_total, *rtiva_total, *rtica_total;

    LibroDocumentos &(*libro)();
    // The party pays documents when this answers "S" (a customer, a supplier).
    QString (Tfdmter::*clase_tercero)(const QString &nit);
    // Withholdings already discounted when the documents were caused: they do not count.
    ClaveConfiguracion retenciones;
    const char *repetido;       // a document the lines already pay
    const char *sin_documentos; // "F2: Continuar" without lines
    const char *concepto_inicio;
    // Types whose balance stands against the party (credit notes, advances, returns).
    std::vector<int> en_contra;
    // Posting a line whose applied total passes the balance says so (else it is cut silently).
    bool avisar_saldo = false;
    // Said by the balance rule before it cuts the abono; none: it cuts silently.
    const char *aviso_ajuste = nullptr;
    // The advances "F4: Anticipo" types for the party; none: the document takes no advance.
    const DefinicionAnticipo *anticipo = nullptr;
};

extern const DefinicionPagados pagados_recibo;
extern const DefinicionPagados pagados_reciprov;
extern const DefinicionPagados pagados_egreso;

// One line of the paid documents, as the concept of the header names it.
struct DocumentoPagado {
    int tipo = 0, id = 0;
    QString nombre; // the type's short name
    QString prefijo, numero;
    Currency aplicado;
    bool ajustado = false; // typed above its balance and cut to it
};

// The rules of the documents a cash document pays, on its header and its line dataset:
// defaults and numbering of new lines, the lookup of each document in its ledger, the balance
// rule, documents picked elsewhere, and "F2: Continuar", which hands concept and sums to the
// header. Each rule that refuses tells the user through fdm's dialogs.
class DocumentosPagados {
public:
    DocumentosPagados(const DefinicionPagados &definicion, db::ClientDataSet &encabezado,
                      db::ClientDataSet &lineas);

    void leer_configuracion();
    // Ties the rules to the line fields' changes; once the datasets are open.
    void enlazar();
    // A new document: its lines are numbered from 1 again and belong to nobody yet.
    void reiniciar() {
        m_item = 0;
        m_dueno.clear();
    }

    // The party typed in the header: its name, and whether it pays documents. Typed over lines
    // of another party, they go with that party after asking; on No he comes back with them
    // (Conservado).
    enum class Tercero { Vacio, NoExiste, Libre, ConDocumentos, Conservado };
    Tercero tercero_cambiado();
    // Deletes every line, the advances they named and the header sums they gave.
    void borre_lineas();

    // Applied total of the current line (or of a row): abono and discount, plus the
    // withholdings unless they are discounted when the document is caused.
    Currency aplicado() const;
    Currency aplicado_en(int fila) const;
    Currency saldo(int tipo, int id) const;
    // The abono is cut so that the applied total does not pass the document's balance.
    void valide_saldo();
    // F5: the abono makes the applied total equal to the balance.
    void calcule_abono();
    // Looks the current line's document up in the ledger.
    void busque_documento();
    // A document picked elsewhere (type, prefix and number): a new line looks it up. False,
    // after the message, when the lines already pay it.
    bool agregue_documento(int tipo, const QString &prefijo, const QString &numero);
    // The documents of a batch marked in a ledger consultation (CONSOLIDE_FALTANTES), a line
    // each.
    void agregue_lote(int lote);

    bool hay_lineas() const;
    // "F2: Continuar": concept and amounts of the header from the lines; false after the
    // message when there is none.
    bool continuar();
    // How the concept is written from the lines in the order they were typed; by default the
    // beginning and then type, prefix and number of each.
    std::function<QString(const std::vector<DocumentoPagado> &)> componer_concepto;

    // "F4: Anticipo" typed an advance: a line names it (a new one unless one is being typed)
    // with a provisional id below 0 and the figures the ledger will give it once stored. False,
    // after the message, when the lines already name its number.
    bool agregue_anticipo(const AnticipoPendiente &anticipo);
    // Whether an advance of this document, not stored yet, holds that prefix and number.
    bool tiene_anticipo(const QString &prefijo, const QString &numero) const {
        return m_def.anticipo && anticipo_de(m_def.anticipo->tipo, prefijo, numero) >= 0;
    }
    bool hay_anticipos() const { return !m_anticipos.empty(); }
    // Inside the document's save transaction, before its lines are written: stores each advance
    // a line still names (its id taken now) and puts the id in those lines, so that writing them
    // links the advance to the document.
    void grabe_anticipos(db::Transaction &tr);
    // The save did not commit: the lines name the advances by their provisional ids again.
    void anticipos_sin_grabar();
    // A new document: advances typed for the last one are forgotten (if it was saved, they are
    // stored with it; if not, they never existed).
    void olvide_anticipos();

    bool descontar_retenciones = false;
    // Short names of the ledger's document types by code, from a list of them.
    QHash<int, QString> tipos;
    void leer_tipos(const db::ClientDataSet &lista);

    const DefinicionPagados &definicion() const { return m_def; }

private:
    db::Field &campo(const char *nombre) const;
    Currency aplicado_con(const std::function<Currency(const char *)> &monto) const;
    void nueva_linea();
    void publicar();
    void ponga_en_cero();
    // Blank amounts of the current line become 0.
    void complete_montos();
    std::vector<DocumentoPagado> documentos() const;

    // The advance a line of (tipo, prefijo, numero) names, or -1.
    int anticipo_de(int tipo, const QString &prefijo, const QString &numero) const;
    // Sets the id of every line that names an advance by `antes` to `despues`.
    void cambie_id(int antes, int despues);

    const DefinicionPagados &m_def;
    db::ClientDataSet &m_encabezado, &m_lineas;
    std::vector<AnticipoPendiente> m_anticipos;
    std::vector<int> m_ids_grabados; // per advance: the id the current save gave it, or 0
    QSet<QPair<int, int>> m_ajustados; // documents (type, id) whose last typed total was cut
    QString m_dueno;                 // the party whose documents the lines are
    int m_item = 0;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};

// Small pieces every rule part of the cash documents uses.
namespace reglas_caja {
// The sum of a money column over the rows, the one being typed as it is now.
Currency suma(const db::ClientDataSet &ds, const QString &campo);
// The next line number: one more than any handed out for this document or present.
int siguiente_item(const db::ClientDataSet &ds, const QString &campo, int &contador);
bool escribiendo(const db::ClientDataSet &ds);
// A row nobody should keep goes without a word.
[[noreturn]] void descartar(db::ClientDataSet &ds);
// Refuses the row being posted, after the message.
[[noreturn]] void rechazar(const QString &mensaje);
// Deletes every line.
void vacie(db::ClientDataSet &ds);
} // namespace reglas_caja
