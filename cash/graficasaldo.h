#pragma once

#include "db/currency.h"

#include <QDate>
#include <QWidget>

#include <utility>
#include <vector>

class QChart;
class QChartView;

// The cash a register held at the end of each day that moved it, as a step line: easier to take
// in at a glance than the rows beside it. Hidden while it has nothing to show.
class GraficaSaldo : public QWidget {
    Q_OBJECT
public:
    using Punto = std::pair<QDate, Currency>;

    explicit GraficaSaldo(QWidget *parent = nullptr);

    // The balances of the days that moved within the period from `desde` to `hasta`.
    void mostrar(const std::vector<Punto> &puntos, const QDate &desde, const QDate &hasta);

private:
    QChartView *m_vista;
};
