#pragma once

#include "idencontrado.h"

#include <QObject>
#include <QString>

// Third-party data module.
class Tfdmter : public QObject {
    Q_OBJECT
public:
    explicit Tfdmter(QObject *parent = nullptr);

    // Hand-over slots of the third-party, note and collector pickers.
    QString tercero_sel, nombre_tercero_sel, tercero_doc, sucursal_sel, nota_sel, nota_documento,
        cobrador_sel;
    // Found transport documents; both kinds of cargo remittance share a slot.
    IdsEncontrados id_encontrado{{85, 87}, {86}, {88}, {89}};
};

extern Tfdmter *fdmter;
