/*
 * Finds, assigns and checks the Alt+letter keys of a widget tree from the '&' marks in control
 * texts. letra() and sin_marca() read a text's mark. de() gathers the marks of the controls
 * reachable now under a root, and choques() groups them by letter to report letters used more than
 * once. asignar() first collects every letter already marked under a window, hidden controls
 * included, then gives each unmarked button and buddy label a free letter, word initials first, by
 * inserting '&' into its text.
 */
#include "mnemonicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QWidget>

namespace mnemonicos {

// Returns the character after the first '&' that is not part of a "&&" pair, in lower case: "Save
// && &Exit" gives 'e'. A trailing '&' marks nothing, and the result is then a null QChar.
QChar letra(const QString &texto) {
    for (int i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) != QLatin1Char('&'))
            continue;
        if (texto.at(i + 1) == QLatin1Char('&')) {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        return texto.at(i + 1).toLower();
    }
    return {};
}

// Each '&' is dropped and the next character kept, so "&&" becomes "&" and "&Grabar" becomes
// "Grabar"; a lone '&' at the end is kept.
QString sin_marca(const QString &texto) {
    QString limpio;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == QLatin1Char('&') && i + 1 < texto.size()) {
            limpio += texto.at(++i);
            continue;
        }
        limpio += texto.at(i);
    }
    return limpio;
}

namespace {

// The root needs to be visible itself; any other widget must be visible relative to the root.
// Every widget, the root included, must be enabled, and the root must be visible.
bool alcanzable(const QWidget *w, const QWidget *raiz) {
    return w->isEnabled() && (w == raiz ? w->isVisible() : w->isVisibleTo(raiz)) &&
           raiz->isVisible();
}

// A text with no mark adds nothing; the stored text has its mark removed and is trimmed.
void agregar(QList<Mnemonico> &lista, const QString &texto, QWidget *control) {
    const QChar l = letra(texto);
    if (!l.isNull())
        lista.append({l, sin_marca(texto).trimmed(), control});
}

} // namespace

QList<Mnemonico> de(QWidget *raiz) {
    QList<Mnemonico> lista;
    if (!raiz)
        return lista;
    QList<QWidget *> controles = raiz->findChildren<QWidget *>();
    // The root is added because findChildren lists only descendants, and the root's own text may
    // carry a mark.
    controles.prepend(raiz);
    for (QWidget *w : controles) {
        if (!alcanzable(w, raiz))
            continue;
        // A label counts only when it has a buddy, since in Qt a label's mnemonic acts through its
        // buddy.
        if (auto *boton = qobject_cast<QAbstractButton *>(w))
            agregar(lista, boton->text(), w);
        else if (auto *etiqueta = qobject_cast<QLabel *>(w); etiqueta && etiqueta->buddy())
            agregar(lista, etiqueta->text(), w);
        else if (auto *marco = qobject_cast<QGroupBox *>(w))
            agregar(lista, marco->title(), w);
        else if (auto *barra = qobject_cast<QMenuBar *>(w)) {
            // Each visible, enabled action of a menu bar is one mnemonic, all recorded against the
            // bar widget.
            for (QAction *a : barra->actions())
                if (a->isVisible() && a->isEnabled())
                    agregar(lista, a->text(), w);
        } else if (auto *pestanas = qobject_cast<QTabBar *>(w)) {
            // Each enabled tab counts; a tab's own visibility is not checked.
            for (int i = 0; i < pestanas->count(); ++i)
                if (pestanas->isTabEnabled(i))
                    agregar(lista, pestanas->tabText(i), w);
        }
    }
    return lista;
}

namespace {

// A control's text that marks or may mark a letter; false when it takes none.
bool texto_de(QWidget *w, QString &texto) {
    // Group boxes give their title here, so their letters count as taken, although asignar never
    // marks them.
    if (auto *boton = qobject_cast<QAbstractButton *>(w))
        texto = boton->text();
    else if (auto *etiqueta = qobject_cast<QLabel *>(w); etiqueta && etiqueta->buddy())
        texto = etiqueta->text();
    else if (auto *marco = qobject_cast<QGroupBox *>(w))
        texto = marco->title();
    else
        return false;
    return true;
}

// Buttons named by their key ("F2: Grabar", "Esc: Salir", "Enter:Selecciona") have one.
bool con_tecla(const QString &texto) {
    // The key name must start the text after optional spaces and end at a word boundary: "F2:
    // Grabar" and "esc salir" match, "Escribir" does not.
    static const QRegularExpression tecla(
        QStringLiteral("^\\s*(F[0-9]{1,2}|Esc|Enter|Ins|Supr|Shift|Ctrl|Alt|Tab)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return tecla.match(texto).hasMatch();
}

// Only ASCII a to z count, so accented letters such as 'á' or 'ñ' never get a mark.
bool es_letra(QChar c) {
    const QChar l = c.toLower();
    return l >= QLatin1Char('a') && l <= QLatin1Char('z');
}

// Where to put the mark: the initials first, then any letter; -1 when every one is taken.
int posicion_libre(const QString &texto, const QSet<QChar> &tomadas) {
    // First pass: a free letter at the start of a word. With 'n' taken, "Nuevo cliente" gives 6,
    // the 'c'.
    for (int i = 0; i < texto.size(); ++i)
        if (es_letra(texto.at(i)) && (i == 0 || !texto.at(i - 1).isLetter()) &&
            !tomadas.contains(texto.at(i).toLower()))
            return i;
    // Second pass: the first free letter anywhere in the text.
    for (int i = 0; i < texto.size(); ++i)
        if (es_letra(texto.at(i)) && !tomadas.contains(texto.at(i).toLower()))
            return i;
    return -1;
}

} // namespace

void asignar(QWidget *ventana) {
    if (!ventana)
        return;
    QList<QWidget *> controles = ventana->findChildren<QWidget *>();
    QSet<QChar> tomadas;
    QString texto;
    // Letters of hidden controls are collected too, so a control on a page that is not showing
    // keeps its letter.
    for (QWidget *w : controles)
        if (texto_de(w, texto))
            if (const QChar l = letra(texto); !l.isNull())
                tomadas.insert(l);
    for (QWidget *w : controles) {
        // Skipped: group boxes, texts that already hold '&' (a "&&" included), and texts that
        // begin with a key name.
        if (qobject_cast<QGroupBox *>(w) || !texto_de(w, texto) ||
            texto.contains(QLatin1Char('&')) || con_tecla(texto))
            continue;
        const int i = posicion_libre(texto, tomadas);
        if (i < 0)
            continue;
        // The letter is reserved at once, so later controls in this pass cannot get it.
        tomadas.insert(texto.at(i).toLower());
        // Index 6 of "Nuevo cliente" gives "Nuevo &cliente".
        const QString marcado = texto.left(i) + QLatin1Char('&') + texto.mid(i);
        if (auto *boton = qobject_cast<QAbstractButton *>(w))
            boton->setText(marcado);
        else if (auto *etiqueta = qobject_cast<QLabel *>(w))
            etiqueta->setText(marcado);
    }
}

QStringList choques(QWidget *raiz) {
    // QMap keeps its keys sorted, so the result comes out in letter order.
    QMap<QChar, QStringList> por_letra;
    for (const Mnemonico &m : de(raiz))
        por_letra[m.letra] << m.texto;
    QStringList salida;
    for (auto it = por_letra.cbegin(); it != por_letra.cend(); ++it)
        if (it.value().size() > 1)
            salida << QString(it.key()) + QStringLiteral(": ") +
                          it.value().join(QStringLiteral(" / "));
    return salida;
}

} // namespace mnemonicos
