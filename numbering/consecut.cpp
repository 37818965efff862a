#include "consecut.h"

#include "dm.h"
#include "teclas.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/griddelegate.h"
#include "ventanas.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;
using db::Value;

namespace {

QString t(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Cell editors no longer than the column, so that a prefix or number too long for the table
// is refused while typing rather than by the database at F2.
class DelegadoSeries : public GridDelegate {
public:
    DelegadoSeries(DataSetModel *model, QObject *parent)
        : GridDelegate(model, parent), m_model(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = GridDelegate::createEditor(parent, option, index);
        auto *linea = qobject_cast<QLineEdit *>(editor);
        const db::Field *campo = m_model->fieldAt(index.column());
        if (linea && campo && campo->type() == Value::Type::Text && campo->size > 0)
            linea->setMaxLength(campo->size);
        return editor;
    }

private:
    DataSetModel *m_model;
};

} // namespace

TFConsecut::TFConsecut(QWidget *parent) : QWidget(parent)
{
    setObjectName(t("FConsecut"));
    setWindowTitle(t("Registro de consecutivos"));
    resize(406, 287);

    TTipodoc = new ClientDataSet(this, t("TTipodoc"));
    TTipodoc->setConnection(&fdm->Talmera);
    TTipodoc->setCommandText(t("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO"));
    TPrefijo = new ClientDataSet(this, t("TPrefijo"));
    TPrefijo->setCommandText(
        t("SELECT * FROM PREFIJOS WHERE TIDO_COD = :TIDO_COD ORDER BY PREF_PRE"));
    TTipodoc->addDetail(TPrefijo, {t("TIDO_COD")});
    CAgencias = new ClientDataSet(this, t("CAgencias"));
    CAgencias->setConnection(&fdm->Talmera);
    CAgencias->setCommandText(t("SELECT * FROM SUCURSALES"));
    CTiposcomp = new ClientDataSet(this, t("CTiposcomp"));
    CTiposcomp->setConnection(&fdm->Talmera);
    CTiposcomp->setCommandText(t("SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD"));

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

    DNPrefijos = new DataNavigator(*TPrefijo, this);
    DNPrefijos->setObjectName(t("DNPrefijos"));
    layout->addWidget(DNPrefijos);
    DBGPrefijos = new DataGrid(*TPrefijo, this);
    DBGPrefijos->setObjectName(t("DBGPrefijos"));
    DBGPrefijos->setTitleSort(false);
    DBGPrefijos->view()->setItemDelegate(
        new DelegadoSeries(DBGPrefijos->model(), DBGPrefijos->view()));
    layout->addWidget(DBGPrefijos, 1);

    auto *abajo = new QHBoxLayout;
    SBGrabar = new QPushButton(t("F2: Grabar"), this);
    SBGrabar->setObjectName(t("SBGrabar"));
    SBCancelar = new QPushButton(t("Esc: Cancelar"), this);
    SBCancelar->setObjectName(t("SBCancelar"));
    for (QPushButton *b : {SBGrabar, SBCancelar}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    abajo->addStretch();
    abajo->addWidget(SBGrabar);
    abajo->addWidget(SBCancelar);
    layout->addLayout(abajo);

    connect(SBGrabar, &QPushButton::clicked, this, &TFConsecut::SBGrabarClick);
    connect(SBCancelar, &QPushButton::clicked, this, &TFConsecut::SBCancelarClick);
    connect(CBDocumento, &QComboBox::currentTextChanged, this, &TFConsecut::CBDocumentoChange);
    (new Teclas(this))
        ->al(Qt::Key_F2, [this] { SBGrabarClick(); })
        .al(Qt::Key_Escape, [this] { SBCancelarClick(); });
    // Shift+F12 and Enter in the drop-down are outside the plain key table.
    qApp->installEventFilter(this);

    fdm->ConfigurarProviders(this);
    TPrefijo->onNewRecord = [this](ClientDataSet &ds) { TPrefijoNewRecord(ds); };
    TPrefijo->beforePost = [this](ClientDataSet &ds) { TPrefijoBeforePost(ds); };
    FormCreate();
}

TFConsecut::~TFConsecut()
{
    // The grid and the navigator follow their dataset: they go before it does.
    delete DBGPrefijos;
    delete DNPrefijos;
}

void TFConsecut::FormCreate()
{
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
    TTipodoc->fetchAll();
    const db::Field &modulo = TTipodoc->field(t("TIDO_MODULO"));
    TTipodoc->setFilter([&modulo](const db::Record &r) {
        return modulo.of(r).toString() == QLatin1String("CAJA");
    });
    TPrefijo->open();
    configurar_columnas();

    const int nomlargo = TTipodoc->field(t("TIDO_NOMLARGO")).index();
    m_cambiando = true;
    for (int fila = 0; fila < TTipodoc->recordCount(); ++fila)
        CBDocumento->addItem(TTipodoc->valueAt(fila, nomlargo).toString());
    CBDocumento->setCurrentIndex(CBDocumento->count() > 0 ? 0 : -1);
    m_cambiando = false;
    TTipodoc->first();
}

QHash<QString, QString> TFConsecut::cargar_lista(ClientDataSet &ds, const QString &codigo,
                                                 const QString &nombre)
{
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

void TFConsecut::configurar_columnas()
{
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

void TFConsecut::CBDocumentoChange(const QString &nombre)
{
    if (m_cambiando)
        return;
    tomar_editor();
    try {
        TPrefijo->checkBrowseMode();
    } catch (const db::AbortOperation &) {
        // A row refused by its checks keeps the type it belongs to; a row without a prefix
        // was dropped and lets the choice go on.
        if (editando()) {
            m_cambiando = true;
            CBDocumento->setCurrentText(TTipodoc->field(t("TIDO_NOMLARGO")).asString());
            m_cambiando = false;
            return;
        }
    }
    TTipodoc->locate(t("TIDO_NOMLARGO"), nombre);
}

void TFConsecut::TPrefijoNewRecord(ClientDataSet &ds)
{
    ds[t("TIDO_COD")].setValue(TTipodoc->field(t("TIDO_COD")).value());
    ds[t("PREF_AUTO")].setValue(t("S"));
    ds[t("PREF_IVAINC")].setValue(t("N"));
    ds[t("PREF_ACTIVO")].setValue(t("S"));
}

void TFConsecut::TPrefijoBeforePost(ClientDataSet &ds)
{
    if (ds[t("PREF_PRE")].asString().trimmed().isEmpty()) {
        ds.cancel();
        throw db::AbortOperation{};
    }
    // The series keeps who last changed it, by user code (the column is as wide as one).
    ds[t("PREF_USUARIO")].setValue(fdm->usuario);
}

void TFConsecut::SBGrabarClick()
{
    tomar_editor();
    try {
        TPrefijo->checkBrowseMode();
    } catch (const db::AbortOperation &) {
        if (editando())
            return;
    }
    // A refused apply was reported and left the cache as it was: the user corrects and saves
    // again, so the window stays open with every edit.
    if (TTipodoc->applyUpdates(0) > 0)
        return;
    ventanas::cerrar(this);
}

void TFConsecut::SBCancelarClick()
{
    ventanas::cerrar(this);
}

void TFConsecut::closeEvent(QCloseEvent *event)
{
    TPrefijo->cancel();
    event->accept();
}

bool TFConsecut::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto *destino = static_cast<QWidget *>(objeto);
    if (destino != this && !isAncestorOf(destino))
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const Qt::KeyboardModifiers mods =
        tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (tecla->key() == Qt::Key_F12 && mods == Qt::ShiftModifier) {
        CBDocumento->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (destino == CBDocumento && mods == Qt::NoModifier &&
        (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
        QWidget *siguiente = CBDocumento->nextInFocusChain();
        while (siguiente != CBDocumento &&
               !((siguiente->focusPolicy() & Qt::TabFocus) && siguiente->isVisibleTo(this) &&
                 siguiente->isEnabled() && isAncestorOf(siguiente)))
            siguiente = siguiente->nextInFocusChain();
        siguiente->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void TFConsecut::tomar_editor()
{
    QTableView *vista = DBGPrefijos->view();
    QWidget *editor = vista->indexWidget(vista->currentIndex());
    if (!editor)
        return;
    QAbstractItemDelegate *delegado = vista->itemDelegate();
    emit delegado->commitData(editor);
    emit delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TFConsecut::editando() const
{
    return TPrefijo->state() == ClientDataSet::State::Edit ||
           TPrefijo->state() == ClientDataSet::State::Insert;
}
