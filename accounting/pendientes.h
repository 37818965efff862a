#pragma once

#include "ventanalista.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
struct Contabilizador;
struct FamiliaInterfaz;

namespace pendientes {

// A saved document without voucher, as the list shows it.
struct Pendiente {
    int tipo = 0;
    int id = 0;
    QString prefijo;
    QString numero;
    std::optional<int> cuenta; // bank account of the bank documents
};

// A document the batch left pending, and why (in the user's words).
struct Fallo {
    Pendiente documento;
    QString motivo;
};

// The posting member and the interface family of a kind of document; nullptr for a kind this
// window does not post.
const Contabilizador *contabilizador_de(int tipo);
const FamiliaInterfaz *familia_de(int tipo);

// "RECCAJA 0000-000123".
QString nombre(const Pendiente &p);

// Posts `documentos` without asking anything, `lote` documents per transaction: each one with
// the only interface of its type, prefix (and account); clean postings become their voucher.
// After each committed batch `avance(hechos)` runs with the documents done so far; false stops
// before the next batch. A document with no interface or several, whose posting recorded
// errors, asked for a review or failed in the database stays pending and is answered with its
// reason; the rest of its batch is committed all the same.
std::vector<Fallo> contabilice(const std::vector<Pendiente> &documentos, int lote,
                               const std::function<bool(int hechos)> &avance = {});

// The report of a batch: how many were posted and, one a line, what failed and why.
QString informe(int total, const std::vector<Fallo> &fallos);

} // namespace pendientes

// "Documentos pendientes de contabilizar": the saved documents, neither voided nor unfinished,
// that have no voucher yet, by type, date and register, with the errors of their last posting.
// F2 posts the current one (choosing its interface when it has several); the space bar marks,
// F5 posts the marked ones in batches with a progress bar and reports what stayed pending.
class Tfpendientes : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfpendientes(QWidget *parent = nullptr);

    db::ClientDataSet *CPendientes;
    QComboBox *CBTipo, *CBCaja;
    QPushButton *SBContabilizar, *SBMarcados, *SBBuscar;
    QProgressBar *PBAvance;
    QLabel *LMarcados;
    DataGrid *DBGrid1;

    // Documents per transaction of F5.
    int lote = 50;

    void contabilizar_actual();   // F2
    void contabilizar_marcados(); // F5
    void marcar();                // space bar: marks or unmarks the current row
    bool marcado(int tipo, int id) const;
    int marcados() const { return int(m_marcas.size()); }

private:
    std::optional<pendientes::Pendiente> actual() const;
    void muestre_marcas();

    // tipo and id of each marked row, with what posting it needs.
    QHash<QString, pendientes::Pendiente> m_marcas;
    bool m_ocupado = false;
};
