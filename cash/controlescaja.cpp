/*
 * Small factories for the cash windows: named line edits, labels tied to a buddy, disabled
 * placeholder buttons carrying the espera tooltip, and code/name lists read from the rows a
 * dataset has loaded.
 */
#include "controlescaja.h"

#include "db/clientdataset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace controles_caja {

const QString espera = QStringLiteral("Disponible cuando exista su ventana.");

QLineEdit *edicion(QWidget *padre, const char *nombre) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(QString::fromUtf8(nombre));
    return e;
}

QLabel *etiqueta(QWidget *padre, const char *texto, QWidget *buddy) {
    auto *l = new QLabel(QString::fromUtf8(texto), padre);
    l->setBuddy(buddy);
    return l;
}

QPushButton *en_espera(QPushButton *boton) {
    boton->setEnabled(false);
    boton->setToolTip(espera);
    return boton;
}

QList<QPair<QString, QString>> pares(db::ClientDataSet &ds, const char *codigo,
                                     const char *nombre) {
    QList<QPair<QString, QString>> lista;
    // Both positions are looked up once by name, and each row is then read by index. The code is
    // taken as text and the name is trimmed.
    const int c = ds.field(QString::fromUtf8(codigo)).index();
    const int n = ds.field(QString::fromUtf8(nombre)).index();
    for (int row = 0; row < ds.recordCount(); ++row)
        lista.append({ds.valueAt(row, c).toString(), ds.valueAt(row, n).toString().trimmed()});
    return lista;
}

QHash<QString, QString> nombres(db::ClientDataSet &ds, const char *codigo, const char *nombre) {
    QHash<QString, QString> mapa;
    // QHash::insert replaces, so a repeated code keeps the name of its last row.
    for (const auto &[c, n] : pares(ds, codigo, nombre))
        mapa.insert(c, n);
    return mapa;
}

} // namespace controles_caja
