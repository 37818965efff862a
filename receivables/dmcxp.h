#pragma once

#include "idencontrado.h"

#include <QObject>
#include <QString>

// Payables data module: supplier documents and their posting.
class Tfdmcxp : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcxp(QObject *parent = nullptr);

    QString seleccion_cxpagar;
    QString id_imprimir_anticipoprov;
    IdsEncontrados id_encontrado{{51}, {52}, {53}};

    // Posting (dmcxp_contabilidad.cpp).
    int abre_interfaz(int tipo, const QString &prefijo, bool preguntar);
    int contabilice_notadb(int id, int interfaz);
    int contabilice_notacr(int id, int interfaz);
};

extern Tfdmcxp *fdmcxp;
