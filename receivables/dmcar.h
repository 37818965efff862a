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

    // Posting (dmcar_contabilidad.cpp).
    int abre_interfaz(int tipo, const QString &prefijo, bool preguntar);
    int contabilice_notadb(int id, int interfaz);
    int contabilice_notacr(int id, int interfaz);
};

extern Tfdmcar *fdmcar;
