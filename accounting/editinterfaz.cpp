/*
 * Builds the edit window for a cash accounting interface: a header row from INTERFAZ_CAJA and its
 * additional-account lines from INTERFAZ_CAJA_CTAS, linked as master and detail by INCJ_ID. The
 * constructor lays out and binds the widgets once. abrir then loads one interface, either
 * appending a new row with defaults or putting an existing one in edit mode. Field change hooks
 * keep the prefix lists, the enabled account boxes and account validity in step as the user edits.
 * SBGrabarClick posts the lines first, draws a new id from the server while the header still has
 * 0, then saves the header and closes.
 */
#include "editinterfaz.h"

#include "controlescuenta.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "interfazcaja.h"
#include "ui/codepicker.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/fieldbinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *lista(QWidget *padre, const QString &nombre) {
    auto *c = new QComboBox(padre);
    c->setObjectName(nombre);
    return c;
}

// Code/name pairs of a query's first two columns.
QList<QPair<QString, QString>> pares(const QString &sql, const db::Params &params = {}) {
    QList<QPair<QString, QString>> r;
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    st.bind(params).execute();
    // Each call runs in its own read-only transaction on fdm->Talmera. With a single column, as in
    // the prefix queries, the code doubles as the name, e.g. a prefix "FV" gives the pair ("FV",
    // "FV").
    while (st.next())
        r.append({st.value(0).toString(), st.value(st.columnCount() > 1 ? 1 : 0).toString()});
    tr.commit();
    return r;
}

} // namespace

VentanaInterfaz::VentanaInterfaz(const char *nombre, const QString &titulo, bool nueva,
                                 QWidget *parent)
    : VentanaDatos(nombre, titulo, parent), m_nueva(nueva) {
    // The header query takes :id and the lines query takes :incj_id. addDetail below ties the
    // lines to the header's INCJ_ID, so the lines follow whichever header is open.
    CInterfaz = dataset("CInterfaz", q("select * from interfaz_caja where incj_id = :id"));
    CInterfaz->setUpdateTable(q("INTERFAZ_CAJA"));
    CCuentas = dataset("CCuentas", q("select * from interfaz_caja_ctas where incj_id = :incj_id "
                                     "order by injc_item"));
    CCuentas->setUpdateTable(q("INTERFAZ_CAJA_CTAS"));
    CInterfaz->addDetail(CCuentas, {q("INCJ_ID")});
    preparar();
    QList<QPair<QString, QString>> tipos; // cash document types: code, long name
    intentar([&] {
        // The header is opened here, before any field is bound below; abrir later closes it and
        // reopens it with the real id.
        CInterfaz->setParam(q("id"), -1);
        CInterfaz->open();
        CInterfaz->setKeyFields({q("INCJ_ID")});
        CCuentas->setKeyFields({q("INCJ_ID"), q("INJC_ITEM")});
        // m_comprobantes is kept as a member because abrir takes its first code as the default
        // voucher type of a new interface.
        m_comprobantes = pares(q("select tico_cod, tico_nom from tipo_comprobante order by "
                                 "tico_cod"));
        tipos = pares(q("select tido_cod, tido_nomlargo from tipo_documento where "
                        "tido_modulo = 'CAJA' order by tido_cod"));
    });
    // campo looks fields up on the header dataset by name, so every binding made through it goes
    // to INTERFAZ_CAJA columns.
    auto campo = [this](const char *n) -> db::Field & { return CInterfaz->field(q(n)); };

    auto *columna = new QVBoxLayout(this);
    auto *datos = new QGridLayout;
    CBDocumento = lista(this, q("CBDocumento"));
    CBPrefijo = lista(this, q("CBPrefijo"));
    ENombre = new QLineEdit(this);
    ENombre->setObjectName(q("ENombre"));
    CBComprobante = lista(this, q("CBComprobante"));
    CBPrefijoConta = lista(this, q("CBPrefijoConta"));
    datos->addWidget(new QLabel(q("Documento:"), this), 0, 0);
    datos->addWidget(CBDocumento, 0, 1);
    datos->addWidget(new QLabel(q("Prefijo:"), this), 0, 2);
    datos->addWidget(CBPrefijo, 0, 3);
    datos->addWidget(new QLabel(q("Nombre:"), this), 1, 0);
    datos->addWidget(ENombre, 1, 1, 1, 3);
    datos->addWidget(new QLabel(q("Comprobante:"), this), 2, 0);
    datos->addWidget(CBComprobante, 2, 1);
    datos->addWidget(new QLabel(q("Prefijo conta:"), this), 2, 2);
    datos->addWidget(CBPrefijoConta, 2, 3);
    datos->setColumnStretch(1, 1);
    columna->addLayout(datos);

    auto *cuentas = new QGroupBox(q("Cuentas: "), this);
    auto *rejilla = new QGridLayout(cuentas);
    for (size_t i = 0; i < partes_interfaz.size(); ++i) {
        const ParteInterfaz &parte = partes_interfaz[i];
        // Parts fill the box three per column pair: part i gets its title at row (i%3)*2 and
        // column (i/3)*2. For example, part 4 has its title at row 2, column 2, and its source
        // combo and account box in row 3, columns 2 and 3. The legend at row 6 sits below the
        // three pairs of rows.
        const int fila = int(i % 3) * 2, col = int(i / 3) * 2;
        rejilla->addWidget(new QLabel(q(parte.titulo), cuentas), fila, col, 1, 2);
        CBFuente[i] = lista(cuentas, q("CBFuente%1").arg(i));
        ECuenta[i] = new QLineEdit(cuentas);
        ECuenta[i]->setObjectName(q("ECuenta%1").arg(i));
        rejilla->addWidget(CBFuente[i], fila + 1, col);
        rejilla->addWidget(ECuenta[i], fila + 1, col + 1);
        auto *fuente = bindField(CBFuente[i], campo(parte.fuente));
        QList<QPair<QString, QString>> fuentes;
        // Each letter of the part's source string becomes one choice whose code and text are both
        // that letter.
        for (const char *f = parte.fuentes; *f; ++f)
            fuentes.append({QString(QLatin1Char(*f)), QString(QLatin1Char(*f))});
        fuente->setItems(fuentes);
        // The account box gets a code picker that opens the account list through elegir_cuenta.
        new CodePicker(bindField(ECuenta[i], campo(parte.cuenta)), elegir_cuenta);
        // parte is captured by reference, so the element of partes_interfaz must outlive the
        // window. A source change lets interfaz_caja update the header for that part, then
        // re-enables or disables the account boxes.
        campo(parte.fuente).onChange = [this, &parte](db::Field &) {
            interfaz_caja::fuente_cambia(*CInterfaz, parte);
            muestre_cuentas();
        };
        // The same check as the additional lines: an account that valide_cuenta refuses is
        // cleared.
        campo(parte.cuenta).onChange = [this](db::Field &f) { cuenta_cambia(f); };
        // Choosing "K" sends the user on to the account it needs.
        connect(CBFuente[i], &QComboBox::activated, this, [this, i] {
            // Only a box that muestre_cuentas has enabled takes the focus, so choosing any source
            // other than "K" leaves the focus on the combo.
            if (ECuenta[i]->isEnabled())
                ECuenta[i]->setFocus();
        });
    }
    rejilla->addWidget(new QLabel(q("T:Tercero F:Forma pago K:Constante N:No aplica"), cuentas), 6,
                       0, 1, 4);
    columna->addWidget(cuentas);
    CBConfirmar = new QCheckBox(q("&Ver comprobante en pantalla "), this);
    new CheckBoxBinder(CBConfirmar, campo("INCJ_CONFIRMAR"));
    columna->addWidget(CBConfirmar);

    auto *adicionales = new QGroupBox(q("Cuentas adicionales "), this);
    auto *caja = new QVBoxLayout(adicionales);
    // The additional lines are edited in this grid, where INJC_DB shows as a checkbox column.
    DBGCuentas = vista(new DataGrid(*CCuentas, adicionales));
    DBGCuentas->setObjectName(q("DBGCuentas"));
    DataSetModel::Column debito(q("INJC_DB"), q("Déb."), 40);
    debito.checkBox = true;
    DBGCuentas->setColumns({{q("INJC_CUENTA"), q("Cuenta"), 110},
                            {q("INJC_BASE"), q("Base"), 80},
                            {q("INJC_VALOR"), q("Valor"), 90},
                            {q("INJC_PORC"), q("Porc."), 60},
                            debito});
    caja->addWidget(DBGCuentas, 1);
    NavCuentas = vista(new DataNavigator(*CCuentas, adicionales));
    NavCuentas->setVisibleButtons(DataNavigator::AllButtons);
    NavCuentas->onError = [this](const db::DataSetError &e) {
        fdm->ManejarError(this, nullptr, e);
    };
    caja->addWidget(NavCuentas);
    columna->addWidget(adicionales, 1);

    auto *botones = new QHBoxLayout;
    SBGrabar = boton(botones, q("F2: Grabar"), Qt::Key_F2, [this] { SBGrabarClick(); });
    SBCancelar = boton(botones, q("ESC:Cancelar"), Qt::Key_Escape, [this] { cancelar(); });
    columna->addLayout(botones);
    // Return and Enter move to the next control, as Tab does.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });

    bindField(ENombre, campo("INCJ_NOMBRE"));
    bindField(CBDocumento, campo("TIDO_COD"))->setItems(tipos);
    bindField(CBComprobante, campo("TICO_COD"))->setItems(m_comprobantes);
    // The two prefix binders are kept because their lists are refilled whenever the document or
    // voucher type changes.
    m_prefijo = bindField(CBPrefijo, campo("PREF_PRE"));
    m_prefijoConta = bindField(CBPrefijoConta, campo("PRCO_PRE"));

    campo("TIDO_COD").onChange = [this](db::Field &) { prefijos(); };
    campo("TICO_COD").onChange = [this](db::Field &) { prefijos_conta(); };
    // New lines default to debit ("S") and take the next item number: after abrir finds last item
    // 3, the next two lines get 4 and 5.
    CCuentas->onNewRecord = [this](db::ClientDataSet &ds) {
        ds.field(q("INJC_DB")).setValue(q("S"));
        ds.field(q("INJC_ITEM")).setValue(++m_lineas);
    };
    // A line left without an account is dropped instead of stored: the insert is cancelled and the
    // post aborted.
    CCuentas->beforePost = [](db::ClientDataSet &ds) {
        if (ds.field(q("INJC_CUENTA")).asString().trimmed().isEmpty()) {
            ds.cancel();
            throw db::AbortOperation{};
        }
    };
    CCuentas->field(q("INJC_CUENTA")).onChange = [this](db::Field &f) { cuenta_cambia(f); };
}

void VentanaInterfaz::abrir(int id) {
    intentar([&] {
        CInterfaz->close();
        CInterfaz->setParam(q("id"), id);
        CInterfaz->open();
        // m_lineas starts at the interface's last item so that new lines continue its numbering.
        m_lineas = interfaz_caja::ultimo_item(id);
        // For id 0, a new header row is appended and filled with defaults; its voucher type is the
        // first loaded one, or empty when none exist. An existing interface gets its prefix lists
        // and goes into edit mode. An id with no row leaves the header empty, so muestre_cuentas
        // then disables every account box.
        if (id == 0) {
            CInterfaz->append();
            interfaz_caja::valores_nuevos(
                *CInterfaz, m_comprobantes.isEmpty() ? QString() : m_comprobantes.first().first);
        } else if (!CInterfaz->isEmpty()) {
            prefijos();
            prefijos_conta();
            CInterfaz->edit();
        }
    });
    muestre_cuentas();
}

// The prefixes of the document type; a new interface takes the first one.
void VentanaInterfaz::prefijos() {
    const db::Value tipo = CInterfaz->field(q("TIDO_COD")).value();
    const auto lista = pares(q("select pref_pre from prefijos where tido_cod = :tipo order by "
                               "pref_pre"),
                             {{q("tipo"), tipo}});
    m_prefijo->setItems(lista);
    // Only the new-interface window replaces the prefix, and only while the header is being edited
    // or inserted. The modify window keeps the stored prefix while the list is refilled.
    if (m_nueva && CInterfaz->state() != db::ClientDataSet::State::Browse)
        CInterfaz->field(q("PREF_PRE")).setValue(lista.isEmpty() ? QString() : lista.first().first);
}

void VentanaInterfaz::prefijos_conta() {
    const db::Value tipo = CInterfaz->field(q("TICO_COD")).value();
    const auto lista = pares(q("select prco_pref from prefijos_conta where tico_cod = :tipo "
                               "order by prco_pref"),
                             {{q("tipo"), tipo}});
    m_prefijoConta->setItems(lista);
    // Same rule as prefijos, for the accounting prefix of the voucher type.
    if (m_nueva && CInterfaz->state() != db::ClientDataSet::State::Browse)
        CInterfaz->field(q("PRCO_PRE")).setValue(lista.isEmpty() ? QString() : lista.first().first);
}

// A fixed-account box is open only for the source "K".
void VentanaInterfaz::muestre_cuentas() {
    for (size_t i = 0; i < partes_interfaz.size(); ++i)
        ECuenta[i]->setEnabled(CInterfaz->isActive() && !CInterfaz->isEmpty() &&
                               CInterfaz->field(q(partes_interfaz[i].fuente)).asString() == q("K"));
}

// A refused account (valide_cuenta says why) is erased.
void VentanaInterfaz::cuenta_cambia(db::Field &cuenta) {
    const QString codigo = cuenta.asString();
    // An empty code and a code starting with '?' are left as they are, so clearing a box never
    // brings up valide_cuenta's refusal.
    if (!codigo.isEmpty() && !codigo.startsWith(QLatin1Char('?')) && !fdmcnt->valide_cuenta(codigo))
        cuenta.clear();
}

bool VentanaInterfaz::SBGrabarClick() {
    // Pending widget edits are committed first, then the lines are posted. A line that fails to
    // post stops the save before any id is drawn.
    confirmar_edicion();
    if (!publicar(*CCuentas))
        return false;
    const bool conId = intentar([this] {
        // An id is drawn from cambie_id_intercaja only while INCJ_ID is 0, in its own committed
        // transaction. If the save below fails, the field keeps that id and the next attempt
        // reuses it.
        if (CInterfaz->field(q("INCJ_ID")).asInteger() != 0)
            return;
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("execute procedure cambie_id_intercaja"));
        st.execute();
        const int id = st.value(q("ID")).toInt();
        tr.commit();
        CInterfaz->field(q("INCJ_ID")).setValue(id);
    });
    if (!conId || !guardar(*CInterfaz)) {
        // The edits stay on screen to be corrected and saved again.
        if (CInterfaz->state() == db::ClientDataSet::State::Browse)
            intentar([this] { CInterfaz->edit(); });
        return false;
    }
    terminar(true);
    return true;
}

Tfnvainterfaz::Tfnvainterfaz(QWidget *parent)
    : VentanaInterfaz("fnvainterfaz", q("Nueva interface contable"), true, parent) {
    resize(565, 390);
    abrir(0);
    poner_foco_inicial(CBDocumento);
}

Tfmodinterfaz::Tfmodinterfaz(QWidget *parent)
    : VentanaInterfaz("fmodinterfaz", q("Modificar interface contable"), false, parent) {
    resize(565, 395);
    const int id = fdm->interfaz_sel.toInt();
    // interfaz_sel is cleared once read, so a later opening does not reuse it.
    fdm->interfaz_sel.clear();
    abrir(id);
    if (CInterfaz->field(q("PRCO_PRE")).asString() == q("0000"))
        QApplication::beep();
    // Shift+F12 sends the focus back to the document type.
    teclas().al(Qt::SHIFT | Qt::Key_F12, [this] { CBDocumento->setFocus(); });
    poner_foco_inicial(CBDocumento);
}
