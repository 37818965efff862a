#pragma once

#include <QLineEdit>
#include <QString>
#include <QtTest/QTest>

// Types into an edit and leaves it with Enter, as a user does.
inline void escribir(QLineEdit *edit, const QString &texto) {
    edit->setFocus();
    edit->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Return);
}
