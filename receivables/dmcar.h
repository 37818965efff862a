#pragma once

#include "idencontrado.h"

#include <QObject>
#include <QString>

// Receivables data module: customer documents and their posting.
class Tfdmcar : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcar(QObject *parent = nullptr);

    QString seleccion_cartera;
    QString id_imprimir_anticipocli;
    IdsEncontrados id_encontrado{{41}, {42}, {43}, {44}};
};

extern Tfdmcar *fdmcar;
