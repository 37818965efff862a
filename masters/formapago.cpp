/*
 * Edits the payment-form table in a grid. The bank and card columns show names read once when the
 * window opens. The "Pref.Bco" column offers a prefix list that is reloaded from CPrefbco. The
 * constructor builds the base grid window, reads the bank, card and prefix lists, and sets the
 * columns. Once start() has opened the main dataset, it hooks the new-record, pre-post and
 * field-change handlers. When a consigning row changes its bank or card, CPrefbco gets a new
 * statement and m_prefijos is refilled; the prefix delegate reads m_prefijos each time a cell
 * editor opens.
 */
#include "formapago.h"

#include "comunes.h"
#include "dm.h"
#include "ui/datagrid.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableView>

using db::ClientDataSet;
using db::Field;

namespace {

// Used for the first fill, before any row is chosen: every prefix of the table, active or not.
const QString TodosLosPrefijos = QStringLiteral("select prba_pref from prefijos_bancos");
// The alias gives this statement the same column name as the others, and leer_prefijos reads
// column 0 in every case.
const QString PrefijosTarjetas = QStringLiteral(
    "select pref_pre prba_pref from prefijos where pref_activo = 'S' and tido_cod = 64");
// :cuba_cod is bound to the row's FOPA_CTABCO in CFormapagoBancoTarjetaChange.
const QString PrefijosBanco =
    QStringLiteral("select prba_pref from prefijos_bancos where prba_activo = 'S' and "
                   "tido_cod = 71 and cuba_cod = :cuba_cod");

// A value of only spaces counts as empty as well.
bool vacio(const Field &f) {
    return f.asString().trimmed().isEmpty();
}

// "Pref.Bco" offers the window's current list, which changes with the row's bank and card.
class PrefijoDelegate : public QStyledItemDelegate {
public:
    // The list is a callable that runs at each editor creation, so the editor sees the latest
    // m_prefijos rather than the list as it was when the delegate was built.
    PrefijoDelegate(std::function<QStringList()> lista, QObject *parent)
        : QStyledItemDelegate(parent), m_lista(std::move(lista)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        auto *combo = new QComboBox(parent);
        // The blank first item lets the user clear the prefix; beforePost then turns that empty
        // text into NULL.
        combo->addItem(QString());
        combo->addItems(m_lista());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *combo = static_cast<QComboBox *>(editor);
        // A stored value that is missing from the current list makes findText give -1, so the
        // combo falls back to the blank item; committing without choosing then clears the cell.
        combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    std::function<QStringList()> m_lista;
};

// The config has no columns; the constructor sets them once the name lists are read.
GridEditor::Config config() {
    using B = DataNavigator::Button;
    return {
        .name = "fformapago",
        .caption = QStringLiteral("Formas de pago"),
        .size = QSize(580, 220),
        .dataSet = "CFormapago",
        .commandText = QStringLiteral("SELECT * FROM FORMAS_PAGO"),
        .navigator = B::AllButtons,
    };
}

// Code -> name of a list read once when the window opens; an empty entry clears the cell.
QHash<QString, QString> nombres(ClientDataSet &ds, const char *codigo, const char *nombre) {
    // A code that appears twice keeps the name of the last row read, because insert replaces the
    // earlier entry.
    QHash<QString, QString> lista{{QString(), QString()}};
    ds.open();
    for (ds.first(); !ds.eof(); ds.next())
        lista.insert(ds.field(QLatin1String(codigo)).asString(),
                     ds.field(QLatin1String(nombre)).asString());
    ds.close();
    return lista;
}

} // namespace

Tfformapago::Tfformapago(QWidget *parent)
    : GridEditor(config(), parent), CFormapago(&dataSet()),
      CBancos(
          dataset("CBancos", QStringLiteral("SELECT * FROM CUENTAS_BANCO ORDER BY CUBA_CODCTA"))),
      CTarjetas(dataset("CTarjetas", QStringLiteral("SELECT * FROM TARJETAS"))),
      CPrefbco(dataset("CPrefbco", TodosLosPrefijos)) {

    addButton(QStringLiteral("F2: Grabar"), Qt::Key_F2, [this] { grabar(); });
    addButton(QStringLiteral("ESC:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });

    QHash<QString, QString> bancos, tarjetas;
    preparar();
    intentar([&] {
        // The hashes are filled by reference inside the lambda and are used for the columns below.
        bancos = nombres(*CBancos, "CUBA_COD", "CUBA_CODCTA");
        tarjetas = nombres(*CTarjetas, "TARJ_COD", "TARJ_NOM");
        leer_prefijos();
    });

    using C = DataSetModel::Column;
    C consignar(QStringLiteral("FOPA_CONSIGNA"), QStringLiteral("Consignar"), 62);
    consignar.checkBox = true;
    C banco(QStringLiteral("FOPA_CTABCO"), QStringLiteral("Banco"), 55);
    banco.names = bancos;
    C tarjeta(QStringLiteral("FOPA_TARJETA"), QStringLiteral("Tarjeta"), 110);
    tarjeta.names = tarjetas;
    grid()->setColumns({C(QStringLiteral("FOPA_ID"), QStringLiteral("Cód."), 40),
                        C(QStringLiteral("FOPA_NOM"), QStringLiteral("Nombre"), 120),
                        C(QStringLiteral("FOPA_CTACONTA"), QStringLiteral("Cta contable"), 80),
                        consignar, banco, tarjeta,
                        C(QStringLiteral("FOPA_PREFBCO"), QStringLiteral("Pref.Bco"), 55)});
    // Column 6 is FOPA_PREFBCO, the seventh in the list above, so this index must follow any
    // reordering of the columns.
    grid()->view()->setItemDelegateForColumn(
        6, new PrefijoDelegate([this] { return m_prefijos; }, grid()->view()));

    CFormapago->onNewRecord = [this](ClientDataSet &ds) { CFormapagoNewRecord(ds); };
    // The optional codes hold NULL, never empty text: the bank and card are foreign keys.
    CFormapago->beforePost = [](ClientDataSet &ds) {
        // Only a non-NULL value made of blanks is cleared; NULL stays as it is.
        for (const char *nombre : {"FOPA_CTACONTA", "FOPA_PREFBCO", "FOPA_TARJETA"}) {
            Field &f = ds.field(QLatin1String(nombre));
            if (!f.isNull() && vacio(f))
                f.clear();
        }
    };
    // The field handlers below are attached only after start() has opened CFormapago; if it fails,
    // the window keeps no field handlers.
    if (!start())
        return;
    CFormapago->field(QStringLiteral("FOPA_CTACONTA")).onChange = [](Field &f) {
        maestros::cuenta_cambiada(f);
    };
    // The bank and the card share one handler, since either of them decides which prefix list
    // applies.
    for (const char *nombre : {"FOPA_CTABCO", "FOPA_TARJETA"})
        CFormapago->field(QLatin1String(nombre)).onChange = [this](Field &f) {
            CFormapagoBancoTarjetaChange(f);
        };
}

void Tfformapago::CFormapagoNewRecord(ClientDataSet &ds) {
    ds.field(QStringLiteral("FOPA_CONSIGNA")).setValue(QStringLiteral("N"));
}

// The changed field is ignored: the handler rereads the bank, card and consign flag from the
// current row. Unless the row consigns ("S") and has a bank, m_prefijos keeps the list loaded
// last.
void Tfformapago::CFormapagoBancoTarjetaChange(Field &) {
    const Field &banco = CFormapago->field(QStringLiteral("FOPA_CTABCO"));
    if (CFormapago->field(QStringLiteral("FOPA_CONSIGNA")).asString() != QLatin1String("S") ||
        vacio(banco))
        return;
    // The parameters are cleared first so that the card statement, which has no :cuba_cod, does
    // not carry the previous bank's value.
    CPrefbco->clearParams();
    // A card takes precedence: when both are set, the card statement is used and the bank is not
    // bound.
    if (!vacio(CFormapago->field(QStringLiteral("FOPA_TARJETA")))) {
        CPrefbco->setCommandText(PrefijosTarjetas);
    } else {
        CPrefbco->setCommandText(PrefijosBanco);
        CPrefbco->setParam(QStringLiteral("cuba_cod"), banco.value());
    }
    leer_prefijos();
}

void Tfformapago::leer_prefijos() {
    QStringList lista;
    // It is closed first so that it opens anew with whatever command text and parameters are now
    // set.
    CPrefbco->close();
    CPrefbco->open();
    for (CPrefbco->first(); !CPrefbco->eof(); CPrefbco->next())
        lista << CPrefbco->field(0).asString();
    CPrefbco->close();
    // The list is assigned only after the whole read, so if open throws, m_prefijos keeps the
    // previous list.
    m_prefijos = lista;
}
