#pragma once

#include "db/value.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A condition of a list's statement and the value bound to its parameter (none without one).
struct CondicionLista {
    QString texto;
    QString parametro = {};
    db::Value valor = {};
};

// One choice of "Buscar en:": its caption and the column it searches, a constant of the window
// (the only text of the condition spliced into the statement).
struct OpcionBusqueda {
    QString titulo;
    QString columna;
};

// The search panel of the list windows: "Buscar:" text, one column chosen among the window's,
// "Buscar e&n cualquier posición" and "&Buscar".
class PanelBusqueda : public QWidget {
    Q_OBJECT
public:
    PanelBusqueda(std::vector<OpcionBusqueda> opciones, int elegida, QWidget *parent = nullptr,
                  const QString &titulo = QStringLiteral("Buscar en:"),
                  const QString &etiqueta = QStringLiteral("Buscar:"));
    // The two-column panel of the account lists.
    PanelBusqueda(const QString &tituloCodigo, const QString &columnaCodigo,
                  const QString &tituloNombre, const QString &columnaNombre, bool porNombre,
                  QWidget *parent = nullptr);

    QLineEdit *texto() const { return m_texto; }
    QRadioButton *opcion(int i) const { return m_opciones.at(i); }
    QRadioButton *opcionCodigo() const { return opcion(0); }
    QRadioButton *opcionNombre() const { return opcion(1); }
    QCheckBox *cualquierPosicion() const { return m_cualquiera; }
    QPushButton *botonBuscar() const { return m_buscar; }

    // The choice made and its column.
    int elegida() const;
    QString columna() const;
    // With text: the condition on the chosen column with the parameter ":buscado" (anywhere in
    // it, or from the text onwards); empty without text. With `enlace` (" where ", " and ") in
    // front when there is one.
    QString condicion() const;
    QString condicion(const QString &enlace) const;
    // The value of ":buscado": in any position "%", "_" and "\" typed are characters.
    QString buscado() const;
    // The condition with its value; nothing without text.
    std::optional<CondicionLista> condicion_lista() const;
    // What a search of `texto` on `columna` adds to a list: the column containing the text, or
    // from the text onwards; nothing for an empty text.
    static std::optional<CondicionLista>
    condicion_busqueda(const QString &columna, const QString &texto, bool cualquierPosicion);

signals:
    void buscar();

private:
    std::vector<OpcionBusqueda> m_columnas;
    std::vector<QRadioButton *> m_opciones;
    QLineEdit *m_texto;
    QCheckBox *m_cualquiera;
    QPushButton *m_buscar;
};
