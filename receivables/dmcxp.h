#pragma once

#include "idencontrado.h"
#include "librodocumentos.h"

#include <QObject>
#include <QString>

// Payables data module: supplier documents and their posting.
class Tfdmcxp : public QObject, public LibroDocumentos {
    Q_OBJECT
public:
    explicit Tfdmcxp(QObject *parent = nullptr);

    // The six fields are those of the caller's payment line (in the disbursement EGDE_IDDOC,
    // EGDE_RTFTE, EGDE_RTIVA, EGDE_RTICA, EGDE_DTOF, EGDE_ABONO).
    bool valide_doc_cxpagar(const QString &proveedor, int tipo, const QString &prefijo,
                            const QString &numero, const QDate &fecha, db::Field &id,
                            db::Field &rtfte, db::Field &rtiva, db::Field &rtica, db::Field &dtof,
                            db::Field &abono) {
        return valide_doc(proveedor, tipo, prefijo, numero, fecha, id, rtfte, rtiva, rtica, dtof,
                          abono);
    }
    Currency saldo_doc_cxpagar(int tipo, int id, const QDate &fecha) {
        return saldo_documento(tipo, id, fecha);
    }

    bool seleccion_cxpagar = false;
    QString id_imprimir_anticipoprov;
    IdsEncontrados id_encontrado{{51}, {52}, {53}};

    // Posting (dmcxp_contabilidad.cpp).
    int abre_interfaz(int tipo, const QString &prefijo, bool preguntar);
    int contabilice_notadb(int id, int interfaz);
    int contabilice_notacr(int id, int interfaz);
};

extern Tfdmcxp *fdmcxp;
