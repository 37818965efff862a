#pragma once

#include <QObject>
#include <QString>

// Payables data module: supplier documents and their posting.
class Tfdmcxp : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcxp(QObject *parent = nullptr);

    QString seleccion_cxpagar;
    QString id_imprimir_anticipoprov;
};

extern Tfdmcxp *fdmcxp;
