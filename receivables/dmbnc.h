#pragma once

#include "idencontrado.h"

#include <QObject>
#include <QString>

// Bank data module: bank documents and their posting.
class Tfdmbnc : public QObject {
    Q_OBJECT
public:
    explicit Tfdmbnc(QObject *parent = nullptr);

    // Found documents of the bank types: the last one found or picked of each.
    IdsEncontrados id_encontrado{{71}, {72}, {73}, {74}, {75}, {76}, {77}};

    // Posting (dmbnc_contabilidad.cpp).
    int abre_interfaz(int tipo, int cuenta, const QString &prefijo, bool preguntar);
    int contabilice_consigna(int id, int interfaz);
    int contabilice_cheque(int id, int interfaz);
    int contabilice_retiro(int id, int interfaz);
    int contabilice_notadebito(int id, int interfaz);
    int contabilice_notacredito(int id, int interfaz);
    int contabilice_traslacuenta(int id, int interfaz);
    int contabilice_devolcheq(int id, int interfaz);
};

extern Tfdmbnc *fdmbnc;
