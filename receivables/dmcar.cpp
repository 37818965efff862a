/*
 * Creates the receivables module, configuring the shared ledger services with the customer
 * procedures and naming the module.
 */
#include "dmcar.h"

#include "dm.h"

Tfdmcar *fdmcar = nullptr;

// Advance type 45 marks documents whose link to their cash receipt is read from anticipos_cliente;
// error 2 answers with the other-customer sentence.
Tfdmcar::Tfdmcar(QObject *parent)
    : QObject(parent),
      LibroDocumentos({QStringLiteral("select id, saldo, rtfte, rtiva, rtica, dtof, error from "
                                      "busca_id_doc_cartera(:tipo, :prefijo, :numero, :tercero, "
                                      ":fecha)"),
                       QStringLiteral("select saldo from saldo_doc_cartera(:tipo, :id, :fecha)"),
                       QStringLiteral("select reca_id from anticipos_cliente where ancl_id = :id"),
                       45, QStringLiteral("El documento indicado pertenece a otro Cliente.")}) {
    setObjectName(QStringLiteral("fdmcar"));
    fdm->ConfigurarProviders(this);
}
