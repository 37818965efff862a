#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace db {
class ClientDataSet;
}

// Small pieces the cash document windows build their controls from.
namespace controles_caja {

// What a button or field that waits for a window not built yet says.
extern const QString espera;

QLineEdit *edicion(QWidget *padre, const char *nombre);
QLabel *etiqueta(QWidget *padre, const char *texto, QWidget *buddy);
// A button that waits for the window it opens: visible, disabled, and saying so.
QPushButton *en_espera(QPushButton *boton);
// The code and name of every loaded row, for a drop-down list.
QList<QPair<QString, QString>> pares(db::ClientDataSet &ds, const char *codigo, const char *nombre);
// The same as a grid column's names (code as text -> name).
QHash<QString, QString> nombres(db::ClientDataSet &ds, const char *codigo, const char *nombre);

} // namespace controles_caja
