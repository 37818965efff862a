#pragma once

#include "idencontrado.h"
#include "librodocumentos.h"

#include <QObject>
#include <QString>

// Receivables data module: customer documents and their posting.
class Tfdmcar : public QObject, public LibroDocumentos {
    Q_OBJECT
public:
    explicit Tfdmcar(QObject *parent = nullptr);

    // The six fields are those of the caller's payment line (in the cash receipt RCDE_IDDOC,
    // RCDE_RTFTE, RCDE_RTIVA, RCDE_RTICA, RCDE_DTOF, RCDE_ABONO).
    bool valide_doc_cartera(const QString &cliente, int tipo, const QString &prefijo,
                            const QString &numero, const QDate &fecha, db::Field &id,
                            db::Field &rtfte, db::Field &rtiva, db::Field &rtica, db::Field &dtof,
                            db::Field &abono) {
        return valide_doc(cliente, tipo, prefijo, numero, fecha, id, rtfte, rtiva, rtica, dtof,
                          abono);
    }
    Currency saldo_doc_cartera(int tipo, int id, const QDate &fecha) {
        return saldo_documento(tipo, id, fecha);
    }

    bool seleccion_cartera = false;
    QString id_imprimir_anticipocli;
    IdsEncontrados id_encontrado{{41}, {42}, {43}, {44}};

    // Posting (dmcar_contabilidad.cpp).
    int abre_interfaz(int tipo, const QString &prefijo, bool preguntar);
    int contabilice_notadb(int id, int interfaz);
    int contabilice_notacr(int id, int interfaz);
};

extern Tfdmcar *fdmcar;
