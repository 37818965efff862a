/*
 * Edits the numbering series (PREFIJOS rows) of the document types whose module is CAJA, one type
 * at a time. TTipodoc is the header and TPrefijo its detail, linked by TIDO_COD. The combo box
 * picks the header row by long name, and the grid and navigator show the detail. New series get
 * defaults, and each post checks and normalizes the prefix and number. Switching type posts the
 * row in progress, while the changes stay in the cache until F2 saves through the header. The
 * branch and voucher-type columns show codes with names loaded once at open.
 */
#include "consecut.h"

#include "db/dataseterror.h"
#include "dm.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/griddelegate.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;
using db::Value;

namespace {

// Literal text in the file is converted from UTF-8, since it carries accented letters.
QString t(const char *texto) {
    return QString::fromUtf8(texto);
}

// Cell editors no longer than the column, so that a prefix or number too long for the table
// is refused while typing rather than by the database at F2.
class DelegadoSeries : public GridDelegate {
public:
    DelegadoSeries(DataSetModel *model, QObject *parent)
        : GridDelegate(model, parent), m_model(model) {}

    // The base editor is kept. Only a QLineEdit on a text field with a positive size gets a
    // maximum length, so numbers, check boxes and drop-downs are untouched.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = GridDelegate::createEditor(parent, option, index);
        auto *linea = qobject_cast<QLineEdit *>(editor);
        // fieldAt can give null for a column without a field, and such a column is left alone.
        const db::Field *campo = m_model->fieldAt(index.column());
        if (linea && campo && campo->type() == Value::Type::Text && campo->size > 0)
            linea->setMaxLength(campo->size);
        return editor;
    }

private:
    DataSetModel *m_model;
};

} // namespace

TFConsecut::TFConsecut(QWidget *parent)
    : VentanaDatos("FConsecut", t("Registro de consecutivos"), parent) {
    resize(406, 287);

    TTipodoc = dataset("TTipodoc", t("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO"));
    TPrefijo = dataset("TPrefijo",
                       t("SELECT * FROM PREFIJOS WHERE TIDO_COD = :TIDO_COD ORDER BY PREF_PRE"));
    TPrefijo->setConnection(nullptr); // read through its header
    // TPrefijo's rows follow the current TTipodoc row by TIDO_COD, the name of the :TIDO_COD
    // parameter in its statement.
    TTipodoc->addDetail(TPrefijo, {t("TIDO_COD")});
    CAgencias = dataset("CAgencias", t("SELECT * FROM SUCURSALES"));
    CTiposcomp = dataset("CTiposcomp", t("SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto *arriba = new QHBoxLayout;
    auto *etiqueta = new QLabel(t("Documento:"), this);
    CBDocumento = new QComboBox(this);
    CBDocumento->setObjectName(t("CBDocumento"));
    etiqueta->setBuddy(CBDocumento);
    arriba->addWidget(etiqueta);
    arriba->addWidget(CBDocumento, 1);
    layout->addLayout(arriba);

    DNPrefijos = vista(new DataNavigator(*TPrefijo, this));
    DNPrefijos->setObjectName(t("DNPrefijos"));
    layout->addWidget(DNPrefijos);
    DBGPrefijos = vista(new DataGrid(*TPrefijo, this));
    DBGPrefijos->setObjectName(t("DBGPrefijos"));
    DBGPrefijos->setTitleSort(false);
    // DelegadoSeries replaces the grid's delegate for every column, not only the text ones.
    DBGPrefijos->view()->setItemDelegate(
        new DelegadoSeries(DBGPrefijos->model(), DBGPrefijos->view()));
    layout->addWidget(DBGPrefijos, 1);

    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    SBGrabar = boton(abajo, t("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBGrabar->setObjectName(t("SBGrabar"));
    SBCancelar = boton(abajo, t("Esc: Cancelar"), Qt::Key_Escape, [this] { SBCancelarClick(); });
    SBCancelar->setObjectName(t("SBCancelar"));
    layout->addLayout(abajo);

    connect(CBDocumento, &QComboBox::currentTextChanged, this, &TFConsecut::CBDocumentoChange);
    // Shift+F12 brings the focus back to the type chooser from anywhere in the window.
    teclas().al(Qt::SHIFT | Qt::Key_F12,
                [this] { CBDocumento->setFocus(Qt::ShortcutFocusReason); });
    // Enter in the drop-down moves on; in the grid it stays the grid's.
    CBDocumento->installEventFilter(this);
    poner_foco_inicial(CBDocumento);

    preparar();
    TPrefijo->onNewRecord = [this](ClientDataSet &ds) { TPrefijoNewRecord(ds); };
    TPrefijo->beforePost = [this](ClientDataSet &ds) { TPrefijoBeforePost(ds); };
    FormCreate();
}

void TFConsecut::FormCreate() {
    // The voucher types belong to the accounting tables, which a company may lack: the column
    // then takes the code as typed.
    const bool hayComprobantes =
        fdm->Talmera
            .queryValue(t("select count(*) from rdb$relations where rdb$relation_name = :tabla"),
                        {{t("tabla"), t("TIPO_COMPROBANTE")}})
            .toInt() > 0;
    if (hayComprobantes)
        m_tiposcomp = cargar_lista(*CTiposcomp, t("TICO_COD"), t("TICO_NOM"));
    m_agencias = cargar_lista(*CAgencias, t("SUCU_ID"), t("SUCU_NOMBRE"));

    TTipodoc->open();
    // All rows are fetched so that recordCount and valueAt below cover every filtered type.
    TTipodoc->fetchAll();
    const db::Field &modulo = TTipodoc->field(t("TIDO_MODULO"));
    // The filter keeps the types whose TIDO_MODULO is exactly "CAJA".
    TTipodoc->setFilter([&modulo](const db::Record &r) {
        return modulo.of(r).toString() == QLatin1String("CAJA");
    });
    TPrefijo->open();
    // This runs after TPrefijo is open, because it sets labels on TPrefijo's fields.
    configurar_columnas();

    const int nomlargo = TTipodoc->field(t("TIDO_NOMLARGO")).index();
    // m_cambiando silences CBDocumentoChange while the items are added, so filling the list
    // neither posts a row nor moves TTipodoc.
    m_cambiando = true;
    for (int fila = 0; fila < TTipodoc->recordCount(); ++fila)
        CBDocumento->addItem(TTipodoc->valueAt(fila, nomlargo).toString());
    // With no types, index -1 leaves the combo blank.
    CBDocumento->setCurrentIndex(CBDocumento->count() > 0 ? 0 : -1);
    m_cambiando = false;
    // first() puts the header on the type shown as item 0 in the combo.
    TTipodoc->first();
}

// Maps each code to "code - name" for the drop-down, so 3 and "Norte" give "3 - Norte"; a repeated
// code keeps the last row read.
QHash<QString, QString> TFConsecut::cargar_lista(ClientDataSet &ds, const QString &codigo,
                                                 const QString &nombre) {
    QHash<QString, QString> lista;
    ds.open();
    ds.fetchAll();
    const int c = ds.field(codigo).index();
    const int n = ds.field(nombre).index();
    for (int fila = 0; fila < ds.recordCount(); ++fila) {
        const QString cod = ds.valueAt(fila, c).toString();
        lista.insert(cod, cod + t(" - ") + ds.valueAt(fila, n).toString());
    }
    ds.close();
    return lista;
}

void TFConsecut::configurar_columnas() {
    const struct {
        const char *campo;
        const char *titulo;
    } titulos[] = {{"PREF_PRE", "Prefijo"}, {"PREF_ACTUAL", "Número"}, {"PREF_AUTO", "Auto"},
                   {"PREF_PROY", "Centro"}, {"PREF_CENTRO", "Subc"},   {"PREF_ACTIVO", "Act."},
                   {"SUCU_ID", "Agencia"},  {"TICO_COD", "Tipo"}};
    for (const auto &c : titulos)
        TPrefijo->field(t(c.campo)).displayLabel = t(c.titulo);

    // The cell shows the code; its drop-down offers code and name.
    auto codigo = [](const Value &v) { return v.isNull() ? QString() : v.toString(); };
    auto columna = [](const char *campo, int ancho) {
        return DataSetModel::Column(t(campo), QString(), ancho);
    };
    // This order fixes the indices used below: 2 and 5 are PREF_AUTO and PREF_ACTIVO, shown as
    // check boxes, 6 is the branch and 7 is the voucher type.
    std::vector<DataSetModel::Column> columnas = {
        columna("PREF_PRE", 44),  columna("PREF_ACTUAL", 54), columna("PREF_AUTO", 34),
        columna("PREF_PROY", 42), columna("PREF_CENTRO", 38), columna("PREF_ACTIVO", 32),
        columna("SUCU_ID", 54),   columna("TICO_COD", 44)};
    columnas[2].checkBox = true;
    columnas[5].checkBox = true;
    columnas[6].lookup = codigo;
    columnas[6].names = m_agencias;
    columnas[7].lookup = codigo;
    columnas[7].names = m_tiposcomp;
    DBGPrefijos->setColumns(std::move(columnas));
}

void TFConsecut::CBDocumentoChange(const QString &nombre) {
    // Set while the list is filled or while the choice is being restored, so that those changes
    // are not handled as choices.
    if (m_cambiando)
        return;
    // The open cell editor is committed first, so that what was typed is part of the post.
    tomar_editor();
    // A row refused by its checks keeps the type it belongs to; a row without a prefix was
    // dropped and lets the choice go on.
    if (!publicar(*TPrefijo)) {
        m_cambiando = true;
        // The guard stops this restore from coming back into the handler.
        CBDocumento->setCurrentText(TTipodoc->field(t("TIDO_NOMLARGO")).asString());
        m_cambiando = false;
        return;
    }
    // Moving the header makes the grid show the series of the chosen type.
    TTipodoc->locate(t("TIDO_NOMLARGO"), nombre);
}

void TFConsecut::TPrefijoNewRecord(ClientDataSet &ds) {
    // A new series belongs to the type currently chosen in the header.
    ds[t("TIDO_COD")].setValue(TTipodoc->field(t("TIDO_COD")).value());
    ds[t("PREF_AUTO")].setValue(t("S"));
    ds[t("PREF_IVAINC")].setValue(t("N"));
    ds[t("PREF_ACTIVO")].setValue(t("S"));
}

void TFConsecut::TPrefijoBeforePost(ClientDataSet &ds) {
    db::Field &prefijo = ds[t("PREF_PRE")];
    // A blank prefix drops the row quietly, and CBDocumentoChange lets the choice go on.
    if (prefijo.asString().trimmed().isEmpty()) {
        ds.cancel();
        throw db::AbortOperation{};
    }
    // One series per prefix, however it was typed.
    if (prefijo.asString() != prefijo.asString().toUpper())
        prefijo.setValue(prefijo.asString().toUpper());
    // Documents are numbered with digits only, six of them.
    db::Field &numero = ds[t("PREF_ACTUAL")];
    const QString digitos = numero.asString().trimmed();
    // The empty string matches, so a blank number passes and is left blank.
    static const QRegularExpression soloDigitos(t("^[0-9]*$"));
    if (!soloDigitos.match(digitos).hasMatch())
        throw db::DataSetError(db::DataSetError::Kind::InvalidValue,
                               t("'%1' no es un valor válido para el campo %2: el número lleva "
                                 "solo dígitos.")
                                   .arg(digitos, numero.label()),
                               {numero.name()}, &ds);
    // Fewer than six digits are zero-padded: "42" becomes "000042". The untrimmed text is
    // compared, so " 42" is replaced too.
    if (!digitos.isEmpty() && Tfdm::complete_numero(digitos) != numero.asString())
        numero.setValue(Tfdm::complete_numero(digitos));
    // The series keeps who last changed it, by user code (the column is as wide as one).
    ds[t("PREF_USUARIO")].setValue(fdm->usuario);
}

void TFConsecut::SBGrabarClick() {
    tomar_editor();
    // A row refused at post stops the save, and the window keeps the row open for correction.
    if (!publicar(*TPrefijo))
        return;
    // A refused apply was reported and left the cache as it was: the user corrects and saves
    // again, so the window stays open with every edit.
    if (guardar(*TTipodoc))
        terminar(true);
}

void TFConsecut::SBCancelarClick() {
    cancelar();
}

bool TFConsecut::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto != CBDocumento || evento->type() != QEvent::KeyPress)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Only Alt, Ctrl and Shift count, so Enter on the keypad, which adds the keypad modifier,
    // moves on as well.
    const Qt::KeyboardModifiers mods =
        tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier &&
        (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
        QWidget *siguiente = CBDocumento->nextInFocusChain();
        // Walks the focus chain to the next enabled, visible widget inside this window that takes
        // Tab focus; if none does, the walk ends back on the combo.
        while (siguiente != CBDocumento &&
               !((siguiente->focusPolicy() & Qt::TabFocus) && siguiente->isVisibleTo(this) &&
                 siguiente->isEnabled() && isAncestorOf(siguiente)))
            siguiente = siguiente->nextInFocusChain();
        siguiente->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void TFConsecut::tomar_editor() {
    QTableView *vista = DBGPrefijos->view();
    QWidget *editor = vista->indexWidget(vista->currentIndex());
    // With no open editor there is nothing to commit.
    if (!editor)
        return;
    QAbstractItemDelegate *delegado = vista->itemDelegate();
    emit delegado->commitData(editor);
    // commitData writes the value through the delegate; NoHint closes the editor without moving to
    // another cell.
    emit delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
