/*
 * Creates the payables module, configuring the shared ledger services with the supplier
 * procedures.
 */
#include "dmcxp.h"

Tfdmcxp *fdmcxp = nullptr;

// Type 55 is the supplier advance, linked to its disbursement through anticipos_proveedor.
Tfdmcxp::Tfdmcxp(QObject *parent)
    : QObject(parent),
      LibroDocumentos(
          {QStringLiteral("select id, saldo, rtfte, rtiva, rtica, dtof, error from "
                          "busca_id_doc_cxpagar(:tipo, :prefijo, :numero, :tercero, "
                          ":fecha)"),
           QStringLiteral("select saldo from saldo_doc_cxpagar(:tipo, :id, :fecha)"),
           QStringLiteral("select egre_id from anticipos_proveedor where anpr_id = :id"), 55,
           QStringLiteral("El documento indicado pertenece a otro proveedor.")}) {
    setObjectName(QStringLiteral("fdmcxp"));
}
