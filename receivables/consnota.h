#pragma once

#include "catalogo.h"
#include "db/currency.h"
#include "ventanadatos.h"

#include <QHash>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class Entradas;
struct Contabilizador;

namespace db {
class ClientDataSet;
}

// The figures a note or advance shows besides what it stores, exact: the amount with its VAT
// and what is left once the withholdings are taken.
struct TotalesNota {
    Currency total;
    Currency neto;
};
TotalesNota totales_nota(Currency monto, Currency iva, Currency rtfte, Currency rtiva,
                         Currency rtica);

// What makes one consultation of a customer or supplier note or advance: its caption and size,
// the option that opens it (none: everyone may look), its statement and column prefix, the slot
// its id arrives in, what is said when it is not there, how it posts (none: advances are not
// posted from here) and which groups of fields it has.
struct DefinicionNota {
    int tipo;
    const char *rutina;
    const char *nombre;
    const char *titulo;
    int ancho, alto;
    const OpcionAcceso *acceso; // none: everyone may look
    const char *sql;
    const char *prefijo; // NDCL, NCCL, ANCL, NDPR, NCPR, ANPR
    QString &(*ranura)();
    const char *no_encontrado;
    const Contabilizador *contabilizador = nullptr; // none: not posted from here
    bool cliente = false;                           // collector and salesperson
    bool anticipo = false;                          // the amount is _BASE; its own captions
    const char *columna_dto = nullptr; // due date and prompt-payment discount, with this date
    bool centro = false;               // cost centre and sub-centre (supplier debit note)
    bool articulo = false;          // the article whose cost it applies to (supplier credit note)
    bool cuentas = false;           // payable and expense accounts (supplier notes)
    const char *comision = nullptr; // caption of the commission; none: no commission
};

// The six consultations: customer debit note (41), credit note (42) and advance (45), supplier
// debit note (51), credit note (52) and advance (55).
const std::vector<const DefinicionNota *> &definiciones_notas();
const DefinicionNota *definicion_nota(int tipo);

// One note or advance, read-only. Its id comes from its slot (or, opened through
// abrir_consulta, from the found-document slot of its type), taken at creation whatever
// happens. No option, no id or no document: the message and the window closes without building
// any statement. F2 prints it on its own member of the print family; F11 (notes only) reaches
// its posting, refused on a voided note and, for a note without voucher, to users without the
// right to make vouchers.
class Tfconsnota : public VentanaDatos {
    Q_OBJECT
public:
    Tfconsnota(const DefinicionNota &def, QWidget *parent = nullptr);

    bool abierta() const { return m_abierta; }
    const DefinicionNota &definicion() const { return m_def; }
    // What the field of that caption shows (both parts of a percentage and amount, joined by a
    // blank); empty when the window has no such field.
    QString texto(const QString &etiqueta) const;

    db::ClientDataSet *CNota;
    QLabel *PNAnulado = nullptr;
    QPushButton *SBImprimir = nullptr, *SBContabilidad = nullptr, *SBSalir = nullptr;

    void SBImprimirClick();
    void SBContabilidadClick();

private:
    void crear_controles();
    void mostrar();
    bool anulado() const;
    QString columna(const char *sufijo) const;
    int id() const;

    const DefinicionNota &m_def;
    QHash<QString, QLineEdit *> m_campos;
    QHash<QString, QLineEdit *> m_segundos;
    bool m_abierta = false;
};

namespace notas {
// Shows the print window of the type for the document in its slot, modally; the print family
// installs it.
extern std::function<void(int tipo)> imprimir;
} // namespace notas

// Registers the six consultations under their routines.
void registrar_notas(Entradas &entradas);
