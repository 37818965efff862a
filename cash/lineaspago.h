#pragma once

#include "db/currency.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

struct DocumentoPago;

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The payment lines of one kind of cash document: their columns and which way the money goes.
struct DefinicionPagos {
    const char *item, *forma, *banco, *cuenta, *numero, *fecha, *monto;
    // Line columns with the value a new line starts with.
    std::vector<std::pair<const char *, const char *>> iniciales;
    // The line's own register column; null: the header's.
    const char *caja;
    // Header columns: its register and date.
    const char *caja_encabezado, *fecha_encabezado;
    // Received: the payment document comes into the register and must not be in it already.
    // Paid out: it leaves the register, must be held there and gives its amount and date.
    enum class Sentido { Entra, Sale } sentido;
    // A line without an amount is refused with this text; null: a line of 0 goes without a
    // word.
    const char *sin_monto;
    // A line whose amount is not above 0 is refused with this text (%1: the line number); null:
    // no such check.
    const char *no_positivo;
    // Received forms are checked against what the register holds; a document that enters no
    // register (a provisional receipt) is not.
    bool en_caja = true;
    // A line of no amount is refused: a cash line with this text, any other for its missing
    // data; null: as sin_monto says.
    const char *efectivo_en_cero = nullptr;
};

extern const DefinicionPagos pagos_recibo;
extern const DefinicionPagos pagos_reciprov;
extern const DefinicionPagos pagos_egreso;

// The rules of the payment lines of a cash document (forms of payment, the money and payment
// documents received or paid out): defaults and numbering of new lines, the payment-document
// checks against the register, automatic numbers of received forms, the cash checks of paid out
// ones and the checks on posting a line. Each rule that refuses tells the user through fdm's
// dialogs.
class LineasPago {
public:
    LineasPago(const DefinicionPagos &definicion, db::ClientDataSet &encabezado,
               db::ClientDataSet &lineas);

    void leer_configuracion();
    // Ties the rules to the line fields' changes; once the datasets are open.
    void enlazar();
    // A new document: its lines are numbered from 1 again.
    void reiniciar() { m_item = 0; }

    // The amount a new line proposes: what is still missing.
    std::function<Currency()> faltante;
    // The register a new line takes, when lines have their own.
    int caja_inicial = 0;
    // Received forms: automatic numbers for forms other than cash, from this bank; negative
    // amounts (returns to the customer).
    bool numeracion_automatica = false;
    QString banco_automatico;
    bool negativas = false;
    // Paid out cash must be in the register.
    bool validar_efectivo = false;

    Currency suma() const;
    bool hay_lineas() const;
    // Deletes every line.
    void vacie();
    // Paid out: "Monto Doc." is typed only for cash (form 1); any other form's amount comes
    // from the document held in the register. Follows the current line's form.
    void monto_editable();
    // Paid out: a document picked in "Documentos en caja" becomes a line (or fills the one
    // typed).
    void agregue_documento(int forma, const QString &banco, const QString &cuenta,
                           const QString &numero);
    // Paid out: whether each register holds the cash its lines pay (after the message).
    bool efectivo_alcanza();

private:
    db::Field &campo(const char *nombre) const;
    int caja() const;
    DocumentoPago documento() const;
    void nueva_linea();
    void publicar();
    void forma_cambiada();
    void documento_cambiado();
    void monto_cambiado();
    void limpie_documento();

    const DefinicionPagos &m_def;
    db::ClientDataSet &m_encabezado, &m_lineas;
    int m_item = 0;
    bool m_llenando = false; // fields set by a rule itself: their own checks do not run
};
