#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The Alt+letter keys of a window: Qt gives one to every button, buddy label, group box and tab
// whose text marks a letter with '&'. Two visible ones on one letter make the key ambiguous,
// and then it only moves the focus between them.
namespace mnemonicos {

struct Mnemonico {
    QChar letra; // lower case
    QString texto;
    QWidget *control;
};

// The letter a text marks, lower case; null when none.
QChar letra(const QString &texto);
// The text without its mark.
QString sin_marca(const QString &texto);
// The mnemonics the user can reach now under `raiz` (visible and enabled controls).
QList<Mnemonico> de(QWidget *raiz);
// Each letter two or more of them share, as "x: Texto uno / Texto dos"; empty when none.
QStringList choques(QWidget *raiz);
// Gives every label of a field and every button that has no key of its own ("F2: Grabar") a
// letter of its text no other control under `ventana` uses, hidden ones included (boxes that
// take turns keep theirs): first the initials of its words, then its other letters. Texts that
// already mark one keep it.
void asignar(QWidget *ventana);

} // namespace mnemonicos
