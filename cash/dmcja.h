#pragma once

#include "idencontrado.h"

#include <QObject>
#include <QString>

// Cash data module: cash position services and the posting of cash documents.
class Tfdmcja : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcja(QObject *parent = nullptr);

    // Hand-over slots.
    QString caja_sel;
    QString provisional_sel;
    bool seleccion_provisional = false;
    QString id_imprimir_recibo, id_imprimir_provisional, id_imprimir_consigna, id_imprimir_egreso,
        id_imprimir_traslado, id_imprimir_cambdocu;
    bool cambio = false;
    // Found documents of the cash types, advances and supplier payments (54 shares with 62).
    IdsEncontrados id_encontrado{{45}, {55}, {61}, {62, 54}, {63}, {64}, {65}, {66}};

    // Posting (dmcja_contabilidad.cpp).
    int abre_interfaz(int tipo, const QString &prefijo, bool preguntar);
    int contabilice_recibo(int id, int interfaz);
    int contabilice_egreso(int id, int interfaz);
    int contabilice_trascaja(int id, int interfaz);
    int contabilice_consignatj(int id, int interfaz);
    // Posts a receipt with the interface of its prefix (the chooser when there are several);
    // 0 when there is none, the user cancelled or the posting had errors.
    int contabilice_recicaja(int id, const QString &prefijo);
};

extern Tfdmcja *fdmcja;
