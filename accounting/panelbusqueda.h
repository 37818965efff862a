#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The search panel of the account lists: "Buscar:" text, "Buscar en:" one of two columns,
// "Buscar e&n cualquier posición" and "&Buscar".
class PanelBusqueda : public QWidget {
    Q_OBJECT
public:
    // Captions of the two choices of "Buscar en:", their columns (constants of the window, the
    // only text of the condition spliced into the statement) and which one starts chosen.
    PanelBusqueda(const QString &tituloCodigo, const QString &columnaCodigo,
                  const QString &tituloNombre, const QString &columnaNombre, bool porNombre,
                  QWidget *parent = nullptr);

    QLineEdit *texto() const { return m_texto; }
    QRadioButton *opcionCodigo() const { return m_codigo; }
    QRadioButton *opcionNombre() const { return m_nombre; }
    QCheckBox *cualquierPosicion() const { return m_cualquiera; }
    QPushButton *botonBuscar() const { return m_buscar; }

    // The column chosen.
    QString columna() const;
    // With text: `enlace` (" where " or " and ") followed by the condition on the chosen column
    // with the parameter ":buscado"; empty without text. The value of ":buscado".
    QString condicion(const QString &enlace) const;
    QString buscado() const;

signals:
    void buscar();

private:
    QString m_columnaCodigo, m_columnaNombre;
    QLineEdit *m_texto;
    QRadioButton *m_codigo;
    QRadioButton *m_nombre;
    QCheckBox *m_cualquiera;
    QPushButton *m_buscar;
};
