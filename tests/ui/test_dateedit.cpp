#include "dateedit.h"
#include "support/texto.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The header's date edit read by keys: the forms users type, from the field's start (entered
// with Tab, or Home), and the calendar on Alt+Down.
TEST(DateEditTest, TypedDatesAndTheCalendar) {
    QWidget ventana;
    auto *antes = new QLineEdit(&ventana);
    auto *fecha = new DateEdit(&ventana);
    auto *despues = new QLineEdit(&ventana);
    auto *columna = new QVBoxLayout(&ventana);
    for (QWidget *w : {static_cast<QWidget *>(antes), static_cast<QWidget *>(fecha),
                       static_cast<QWidget *>(despues)})
        columna->addWidget(w);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    const QDate inicial(2025, 1, 5);
    struct Caso {
        const char *texto;
        bool inicio; // Home before typing
        Qt::Key salida;
        QDate esperada;
    } casos[] = {
        {"2026/12/31", false, Qt::Key_Tab, QDate(2026, 12, 31)},
        {"20261231", false, Qt::Key_Return, QDate(2026, 12, 31)},
        {"31/12/2026", false, Qt::Key_Tab, QDate(2026, 12, 31)},
        {"2026-1-2", false, Qt::Key_Tab, QDate(2026, 1, 2)},
        {"20261231", true, Qt::Key_Tab, QDate(2026, 12, 31)},
        {"31/02/2026", false, Qt::Key_Tab, inicial}, // no such day: the date stays
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        fecha->setDate(inicial);
        antes->setFocus();
        QTest::keyClick(antes, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), fecha);
        if (c.inicio) {
            QTest::keyClick(fecha, Qt::Key_Right);
            QTest::keyClick(fecha, Qt::Key_Home);
        }
        QTest::keyClicks(fecha, q(c.texto));
        QTest::keyClick(fecha, c.salida);
        if (c.salida == Qt::Key_Return)
            despues->setFocus();
        EXPECT_EQ(fecha->date(), c.esperada);
        EXPECT_EQ(fecha->text(), c.esperada.toString(q("yyyy/MM/dd")));
    }
    // Alt+Down opens the calendar and leaves the date as it was.
    fecha->setFocus();
    QTest::keyClick(fecha, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(fecha->calendarWidget() && fecha->calendarWidget()->window()->isVisible());
    EXPECT_EQ(fecha->date(), inicial);
}

} // namespace
