/*
 * Builds the search panel of the account lists and turns its state into an SQL fragment and a
 * parameter value. A caller splices condicion() into its statement, binds buscado() to :buscado
 * and reruns its query when buscar is emitted. Only the two column names given to the constructor
 * enter the SQL text; the typed text travels only as the parameter.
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

PanelBusqueda::PanelBusqueda(const QString &tituloCodigo, const QString &columnaCodigo,
                             const QString &tituloNombre, const QString &columnaNombre,
                             bool porNombre, QWidget *parent)
    : QWidget(parent), m_columnaCodigo(columnaCodigo), m_columnaNombre(columnaNombre)
{
    auto *rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(4, 4, 4, 4);
    rejilla->addWidget(new QLabel(QStringLiteral("Buscar:"), this), 0, 0);
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("EBuscar"));
    rejilla->addWidget(m_texto, 0, 1, 1, 2);
    m_buscar = new QPushButton(QStringLiteral("&Buscar"), this);
    // The button is kept from becoming the default when it has focus, so Return is left to the
    // window's own keys.
    m_buscar->setAutoDefault(false);
    rejilla->addWidget(m_buscar, 0, 3);

    auto *grupo = new QGroupBox(QStringLiteral("Buscar en:"), this);
    auto *opciones = new QHBoxLayout(grupo);
    m_codigo = new QRadioButton(tituloCodigo, grupo);
    m_nombre = new QRadioButton(tituloNombre, grupo);
    opciones->addWidget(m_codigo);
    opciones->addWidget(m_nombre);
    (porNombre ? m_nombre : m_codigo)->setChecked(true);
    rejilla->addWidget(grupo, 1, 0, 1, 2);
    m_cualquiera = new QCheckBox(QString::fromUtf8("Buscar e&n cualquier posición"), this);
    rejilla->addWidget(m_cualquiera, 1, 2, 1, 2);
    rejilla->setColumnStretch(1, 1);

    // A click only forwards to the buscar signal; whoever connects to it runs the search.
    connect(m_buscar, &QPushButton::clicked, this, &PanelBusqueda::buscar);
}

QString PanelBusqueda::columna() const
{
    // Two radio buttons in one group box stay exclusive, and the constructor checks one of them,
    // so one column is always chosen.
    return m_codigo->isChecked() ? m_columnaCodigo : m_columnaNombre;
}

QString PanelBusqueda::condicion(const QString &enlace) const
{
    if (m_texto->text().isEmpty())
        return {};
    // Without "any position" the condition is >= on the column, which finds the values from the
    // text onward in sort order; with it, the condition is a like. Example: "caja" with the box
    // ticked gives " like :buscado", and buscado() returns "%caja%".
    return enlace + columna() +
           (m_cualquiera->isChecked() ? QStringLiteral(" like :buscado")
                                      : QStringLiteral(" >= :buscado"));
}

QString PanelBusqueda::buscado() const
{
    const QString texto = m_texto->text();
    // The % wrapping must agree with the operator condicion chose; without the box the raw text is
    // compared with >=.
    return m_cualquiera->isChecked() ? QLatin1Char('%') + texto + QLatin1Char('%') : texto;
}
