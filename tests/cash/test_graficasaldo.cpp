#include "cash/graficasaldo.h"
#include "support/texto.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>

#include <gtest/gtest.h>

namespace {

QStringList etiquetas(const GraficaSaldo &g) {
    const auto *vista = g.findChild<QChartView *>();
    if (!vista)
        return {};
    for (QAbstractAxis *eje : vista->chart()->axes(Qt::Vertical))
        if (auto *montos = qobject_cast<QCategoryAxis *>(eje))
            return montos->categoriesLabels();
    return {};
}

// The balance axis speaks the program's money format: thousands separated, two decimals, at
// round steps.
TEST(GraficaSaldo, EjeDeMontosEnFormatoDeDinero) {
    GraficaSaldo g;
    const QDate d(2026, 12, 1);
    g.mostrar({{d, money("1000000")}, {d.addDays(3), money("1500000")}}, d, d.addDays(5));
    EXPECT_EQ(etiquetas(g), (QStringList{q("1,000,000.00"), q("1,100,000.00"), q("1,200,000.00"),
                                         q("1,300,000.00"), q("1,400,000.00"), q("1,500,000.00")}));
    // One balance: a range around it, negative too.
    g.mostrar({{d, money("-250.5")}}, d, d);
    EXPECT_EQ(etiquetas(g),
              (QStringList{q("-270.00"), q("-260.00"), q("-250.00"), q("-240.00"), q("-230.00")}));
}

} // namespace
