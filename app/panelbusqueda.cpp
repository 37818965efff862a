/*
 * Builds the search panel of the list windows and turns its state into a statement condition. The
 * constructor lays out the text, one radio button per OpcionBusqueda and the any-position box, and
 * forwards the button's click as buscar. The query helpers read the chosen column and the text and
 * pass them to condicion_busqueda, which yields the condition text, the :buscado parameter and its
 * value.
 */
#include "panelbusqueda.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

PanelBusqueda::PanelBusqueda(std::vector<OpcionBusqueda> opciones, int elegida, QWidget *parent,
                             const QString &titulo, const QString &etiqueta)
    : QWidget(parent), m_columnas(std::move(opciones)) {
    auto *rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(4, 4, 4, 4);
    rejilla->addWidget(new QLabel(etiqueta, this), 0, 0);
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("EBuscar"));
    rejilla->addWidget(m_texto, 0, 1, 1, 2);
    m_buscar = new QPushButton(QStringLiteral("&Buscar"), this);
    m_buscar->setAutoDefault(false);
    rejilla->addWidget(m_buscar, 0, 3);

    auto *grupo = new QGroupBox(titulo, this);
    auto *fila = new QHBoxLayout(grupo);
    for (const OpcionBusqueda &o : m_columnas) {
        m_opciones.push_back(new QRadioButton(o.titulo, grupo));
        fila->addWidget(m_opciones.back());
    }
    // An out-of-range choice leaves no button checked, and elegida() then reports 0.
    if (elegida >= 0 && elegida < int(m_opciones.size()))
        m_opciones[elegida]->setChecked(true);
    rejilla->addWidget(grupo, 1, 0, 1, 2);
    m_cualquiera = new QCheckBox(QString::fromUtf8("Buscar en cualquier posición"), this);
    rejilla->addWidget(m_cualquiera, 1, 2, 1, 2);
    rejilla->setColumnStretch(1, 1);

    connect(m_buscar, &QPushButton::clicked, this, &PanelBusqueda::buscar);
}

PanelBusqueda::PanelBusqueda(const QString &tituloCodigo, const QString &columnaCodigo,
                             const QString &tituloNombre, const QString &columnaNombre,
                             bool porNombre, QWidget *parent)
    : PanelBusqueda({{tituloCodigo, columnaCodigo}, {tituloNombre, columnaNombre}},
                    porNombre ? 1 : 0, parent) {}

// Falls back to 0 when nothing is checked, so columna() uses the first option.
int PanelBusqueda::elegida() const {
    for (size_t i = 0; i < m_opciones.size(); ++i)
        if (m_opciones[i]->isChecked())
            return int(i);
    return 0;
}

QString PanelBusqueda::columna() const {
    // The empty check keeps at(0) from throwing on a panel without options.
    return m_columnas.empty() ? QString() : m_columnas.at(elegida()).columna;
}

std::optional<CondicionLista> PanelBusqueda::condicion_busqueda(const QString &columna,
                                                                const QString &texto,
                                                                bool cualquierPosicion) {
    if (texto.isEmpty() || columna.isEmpty())
        return std::nullopt;
    const QString parametro = QStringLiteral("buscado");
    // Without any-position the condition is a lower bound, "col >= :buscado". Text "120" also
    // admits "121" and "9", so the list starts at the text in the column's order.
    if (!cualquierPosicion)
        return CondicionLista{columna + QStringLiteral(" >= :buscado"), parametro, texto};
    QString literal = texto;
    // The backslash is doubled first, because doubling it last would also double the backslashes
    // just added for % and _. Text "5%_a\" becomes "5\%\_a\\", and the bound value is
    // "%5\%\_a\\%".
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    literal.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    literal.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // The pattern is longer than the text: bound as the column's own type, the parameter would
    // not hold it for a short column (a six-digit number) and nothing would be found.
    return CondicionLista{columna +
                              QStringLiteral(" like cast(:buscado as varchar(255)) escape '\\'"),
                          parametro, QLatin1Char('%') + literal + QLatin1Char('%')};
}

std::optional<CondicionLista> PanelBusqueda::condicion_lista() const {
    return condicion_busqueda(columna(), m_texto->text(), m_cualquiera->isChecked());
}

// Gives only the condition's text; the caller still binds buscado() to :buscado.
QString PanelBusqueda::condicion() const {
    const std::optional<CondicionLista> c = condicion_lista();
    return c ? c->texto : QString();
}

QString PanelBusqueda::condicion(const QString &enlace) const {
    const QString c = condicion();
    // An empty condition stays empty, so no bare " where " is added.
    return c.isEmpty() ? c : enlace + c;
}

QString PanelBusqueda::buscado() const {
    const std::optional<CondicionLista> c = condicion_lista();
    // Without a condition (empty text or no column) the raw text is returned.
    return c ? c->valor.toString() : m_texto->text();
}
