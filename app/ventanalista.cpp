/*
 * Builds a read-only, searchable list window over one dataset that serves either to browse or to
 * pick a row. componer_lista() rebuilds the dataset's statement from the base SQL, the conditions
 * joined with "and", and the order. abrir() gathers the fixed conditions, the filters whose values
 * are not null and the search panel's condition, then calls it, sets the parameters and opens.
 * releer() reopens with the same statement and returns to the row it was on. seleccionar() either
 * hands browsing to consultar() or stores the chosen fields in m_elegida, which elegir() returns
 * after an accepted modal loop.
 */
#include "ventanalista.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "ui/datagrid.h"
#include "ui/gridmenu.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// With sql "select * from t", conditions "a = :a" and "b > 0" and orden "a", the result is "select
// * from t where a = :a and b > 0 order by a". A condition with no parameter name adds only its
// text.
void componer_lista(db::ClientDataSet &ds, const QString &sql,
                    const std::vector<CondicionLista> &condiciones, const QString &orden) {
    // The dataset is closed and its parameters cleared before the statement changes, so parameters
    // of an earlier search do not linger.
    ds.close();
    ds.clearParams();
    QStringList textos;
    for (const CondicionLista &c : condiciones) {
        textos << c.texto;
        if (!c.parametro.isEmpty())
            ds.setParam(c.parametro, c.valor);
    }
    QString texto = sql;
    if (!textos.isEmpty())
        texto += QStringLiteral(" where ") + textos.join(QStringLiteral(" and "));
    if (!orden.isEmpty())
        texto += QStringLiteral(" order by ") + orden;
    ds.setCommandText(texto);
}

VentanaLista::VentanaLista(const Descriptor &descriptor, Modo modo, QWidget *parent)
    : VentanaDatos(descriptor.nombre, descriptor.titulo, parent), m_d(descriptor), m_modo(modo),
      m_lista(dataset(descriptor.dataset)), m_orden(descriptor.orden) {
    auto *columna = new QVBoxLayout(this);
    // The search panel exists only when the descriptor lists search columns.
    if (!m_d.busqueda.empty()) {
        m_panel = new PanelBusqueda(m_d.busqueda, m_d.busqueda_inicial, this, m_d.titulo_busqueda,
                                    m_d.etiqueta_busqueda);
        columna->addWidget(m_panel);
        connect(m_panel, &PanelBusqueda::buscar, this, &VentanaLista::buscar);
        // Shift+F12 brings the focus back to the search text.
        teclas().al(Qt::SHIFT | Qt::Key_F12, [this] { m_panel->texto()->setFocus(); });
    }
    m_cuerpo = new QVBoxLayout;
    columna->addLayout(m_cuerpo);

    // Through vista(), the grid is freed before the dataset it reads.
    m_rejilla = vista(new DataGrid(*m_lista, this));
    m_rejilla->setObjectName(QStringLiteral("DBGrid1"));
    m_rejilla->setReadOnly(true);
    m_rejilla->setDialogs(&fdm->dialogs());
    m_rejilla->setColumns(m_d.columnas);
    m_rejilla->setFooterVisible(m_d.pie);
    // The grid menu is added only when a file name is given.
    if (!m_d.archivo.isEmpty()) {
        auto *menu = new GridMenu(m_rejilla);
        menu->printTitle = m_d.titulo;
        menu->fileName = m_d.archivo;
    }
    columna->addWidget(m_rejilla, 1);
    m_debajo = new QVBoxLayout;
    columna->addLayout(m_debajo);

    auto *fila = new QHBoxLayout;
    if (m_d.navegador) {
        auto *navegador = vista(new DataNavigator(*m_lista, this));
        navegador->setVisibleButtons(m_d.navegador);
        // Navigator errors are reported through fdm without naming a dataset.
        navegador->onError = [this](const db::DataSetError &e) {
            fdm->ManejarError(this, nullptr, e);
        };
        fila->addWidget(navegador);
    }
    m_botones = new QHBoxLayout;
    fila->addLayout(m_botones);
    fila->addStretch(1);
    // Return runs the choose button's action; the keypad Enter key is bound separately below.
    m_elegir = boton(fila, m_d.boton_elegir, Qt::Key_Return, [this] { seleccionar(); });
    teclas().al(Qt::Key_Enter, [this] { seleccionar(); });
    // Without an exit button, Escape still closes the window.
    if (!m_d.boton_salir.isEmpty())
        m_salir = boton(fila, m_d.boton_salir, Qt::Key_Escape, [this] { terminar(false); });
    else
        teclas().al(Qt::Key_Escape, [this] { terminar(false); });
    columna->addLayout(fila);

    connect(m_rejilla->view(), &QTableView::doubleClicked, this, [this] { doble_click(); });
    // Typing in the list searches the column the search panel chose.
    connect(m_rejilla->model(), &QAbstractItemModel::modelReset, this,
            &VentanaLista::ir_a_columna_buscada);
    if (fdm->duracion_busqueda > 0)
        DataGrid::setSearchTimeout(fdm->duracion_busqueda);
    resize(m_d.tamano);
    poner_foco_inicial(m_rejilla->view());
    // Each time the window becomes active again it can reread the list, then puts the focus back
    // on the grid.
    al_activar([this] {
        if (m_d.releer_al_activar)
            releer();
        m_rejilla->view()->setFocus();
    });
}

void VentanaLista::filtro(const QString &condicion, const QString &parametro,
                          std::function<db::Value()> valor) {
    // The value is read at each abrir; a null value leaves the condition out.
    m_filtros.push_back({{condicion, parametro}, std::move(valor)});
}

void VentanaLista::parametro(const QString &nombre, std::function<db::Value()> valor) {
    m_parametros.emplace_back(nombre, std::move(valor));
}

// The values are computed on each call, so each open uses the current ones.
void VentanaLista::poner_parametros() {
    for (const auto &[nombre, valor] : m_parametros)
        m_lista->setParam(nombre, valor());
}

void VentanaLista::iniciar() {
    preparar();
    abrir(m_orden);
}

void VentanaLista::abrir(const QString &orden) {
    std::vector<CondicionLista> condiciones;
    // Fixed conditions have no parameter.
    for (const QString &c : m_d.condiciones)
        condiciones.push_back({c});
    for (const Filtro &f : m_filtros) {
        CondicionLista c = f.condicion;
        c.valor = f.valor();
        if (!c.valor.isNull())
            condiciones.push_back(std::move(c));
    }
    // The search condition is built inside intentar, so anything thrown while building it or while
    // opening is reported there.
    intentar([&] {
        if (std::optional<CondicionLista> c = condicion_busqueda())
            condiciones.push_back(std::move(*c));
        componer_lista(*m_lista, m_d.sql, condiciones, orden);
        poner_parametros();
        m_lista->open();
        leer_para_pie();
    });
}

std::optional<CondicionLista> VentanaLista::condicion_busqueda() const {
    return m_panel ? m_panel->condicion_lista() : std::nullopt;
}

void VentanaLista::buscar() {
    // When the descriptor asks for it, the searched column becomes the new order.
    if (m_d.ordenar_por_busqueda && m_panel)
        m_orden = m_panel->columna();
    abrir(m_orden);
    m_rejilla->view()->setFocus();
}

void VentanaLista::releer() {
    // The first field of the current row marks the place: a row holding 42 there is found again
    // after reopening, if it still exists.
    const bool conFila = m_lista->isActive() && !m_lista->isEmpty() && m_lista->fieldCount() > 0;
    const QString campo = conFila ? m_lista->field(0).name() : QString();
    const db::Value actual = conFila ? m_lista->field(0).value() : db::Value();
    intentar([&] {
        // The statement is not rebuilt; only the values of parametro() are set again, so filters
        // and search stay as of the last abrir.
        m_lista->close();
        poner_parametros();
        m_lista->open();
        leer_para_pie();
        // The list seeks only when the row had a non-null first field.
        if (!actual.isNull())
            m_lista->locate(campo, actual);
    });
}

void VentanaLista::leer_para_pie() {
    // The footer sums what is loaded: a list with sums is read whole.
    if (m_d.pie)
        m_lista->fetchAll();
}

void VentanaLista::ir_a_columna_buscada() {
    if (!m_panel)
        return;
    // "e.pref_pre" is the field PREF_PRE.
    const QString campo = m_panel->columna().section(QLatin1Char('.'), -1).toUpper();
    const int columna = m_rejilla->model()->columnOf(campo);
    QTableView *vista = m_rejilla->view();
    // When the column is found and there are rows, the current row stays (row 0 if none) and only
    // the column moves.
    if (columna >= 0 && m_rejilla->model()->rowCount() > 0)
        vista->setCurrentIndex(
            m_rejilla->model()->index(std::max(vista->currentIndex().row(), 0), columna));
}

void VentanaLista::seleccionar() {
    // Enter in the search text searches, and the list takes the keyboard for the choice.
    if (m_panel && m_panel->texto()->hasFocus()) {
        buscar();
        return;
    }
    // A closed or empty list calls sin_filas() instead.
    if (!m_lista->isActive() || m_lista->isEmpty()) {
        sin_filas();
        return;
    }
    // In list mode the choice opens consultar() instead of returning a row.
    if (m_modo == Modo::Lista) {
        consultar();
        return;
    }
    Fila fila;
    // With no chosen field names, every field of the current row is copied.
    if (m_d.campos_elegidos.isEmpty()) {
        for (int i = 0; i < m_lista->fieldCount(); ++i)
            fila.insert(m_lista->field(i).name(), m_lista->field(i).value());
    } else {
        for (const QString &campo : m_d.campos_elegidos)
            fila.insert(campo, m_lista->field(campo).value());
    }
    // Stored before terminar(true), so elegir() can return it once the modal loop ends.
    m_elegida = fila;
    al_elegir(fila);
    terminar(true);
}

std::optional<Fila> VentanaLista::elegir() {
    // Cleared first so a previous choice is never returned.
    m_elegida.reset();
    ventanas::centrar_dialogo(this);
    // Any result but Accepted, such as Escape through terminar(false), gives nullopt.
    if (fdm->dialogs().showModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_elegida;
}
