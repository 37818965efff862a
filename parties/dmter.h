#pragma once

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
};

extern Tfdmter *fdmter;
