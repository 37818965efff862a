#include "graficasaldo.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Plotting only: the amounts shown exactly stay in the grid.
double valor(const Currency &monto) {
    return double(monto.raw()) / double(Currency::Scale);
}

qreal momento(const QDate &dia) {
    return qreal(dia.startOfDay().toMSecsSinceEpoch());
}

// Ticks a round step apart (1, 2 or 5 times a power of ten), five to ten between the bounds.
std::vector<double> marcas(double menor, double mayor) {
    const double bruto = (mayor - menor) / 5;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    double paso = potencia;
    for (const double factor : {2.0, 5.0})
        if (potencia * factor <= bruto)
            paso = potencia * factor;
    std::vector<double> r;
    for (double k = std::ceil(menor / paso); k * paso <= mayor; ++k)
        r.push_back(k * paso);
    return r;
}

} // namespace

GraficaSaldo::GraficaSaldo(QWidget *parent) : QWidget(parent), m_vista(new QChartView(this)) {
    setObjectName(QStringLiteral("GraficaSaldo"));
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(m_vista);
    m_vista->setRenderHint(QPainter::Antialiasing);
    m_vista->setFocusPolicy(Qt::NoFocus);
    m_vista->chart()->legend()->hide();
    m_vista->chart()->setTitle(QStringLiteral("Saldo en efectivo al final del día"));
    setMinimumWidth(220);
    hide();
}

void GraficaSaldo::mostrar(const std::vector<Punto> &puntos, const QDate &desde,
                           const QDate &hasta) {
    QChart *grafica = m_vista->chart();
    grafica->removeAllSeries();
    for (QAbstractAxis *eje : grafica->axes())
        grafica->removeAxis(eje);
    setVisible(!puntos.empty());
    if (puntos.empty())
        return;

    auto *serie = new QLineSeries(grafica);
    double menor = valor(puntos.front().second), mayor = menor;
    for (size_t i = 0; i < puntos.size(); ++i) {
        const double v = valor(puntos[i].second);
        // A step: the day before's balance holds until the day's movement.
        if (i > 0)
            serie->append(momento(puntos[i].first), valor(puntos[i - 1].second));
        serie->append(momento(puntos[i].first), v);
        menor = std::min(menor, v);
        mayor = std::max(mayor, v);
    }
    // The last balance holds to the end of the period (a day's period spans the day).
    const QDate fin = std::max(hasta, desde.addDays(1));
    if (puntos.back().first < fin)
        serie->append(momento(fin), valor(puntos.back().second));
    grafica->addSeries(serie);

    auto *dias = new QDateTimeAxis(grafica);
    dias->setFormat(QStringLiteral("MM/dd"));
    dias->setRange(desde.startOfDay(), fin.startOfDay());
    grafica->addAxis(dias, Qt::AlignBottom);
    serie->attachAxis(dias);
    // The changes matter more than the distance from zero.
    const double margen =
        mayor > menor ? (mayor - menor) / 10 : std::max(1.0, std::abs(mayor) / 10);
    const double abajo = menor - margen, arriba = mayor + margen;
    // Labelled in the program's money format, which a value axis cannot print; the first
    // category starts below the view so that every tick gets its label.
    auto *montos = new QCategoryAxis(grafica);
    montos->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    montos->setStartValue(abajo - (arriba - abajo));
    for (const double v : marcas(abajo, arriba))
        montos->append(Currency::fromRaw(std::llround(v * double(Currency::Scale)))
                           .format(QStringLiteral("#,##0.00")),
                       v);
    montos->setRange(abajo, arriba);
    grafica->addAxis(montos, Qt::AlignLeft);
    serie->attachAxis(montos);
}
