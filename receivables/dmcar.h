#pragma once

#include <QObject>
#include <QString>

// Receivables data module: customer documents and their posting.
class Tfdmcar : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcar(QObject *parent = nullptr);

    QString seleccion_cartera;
    QString id_imprimir_anticipocli;
};

extern Tfdmcar *fdmcar;
