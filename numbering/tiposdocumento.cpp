/*
 * Holds the fixed table of document types the numbering services consult, with two read-only
 * accessors over it: tiposDocumento() hands out the whole table as a span, and tipoDocumento()
 * finds one entry by its code. The entries are constant data with static storage, so the pointers
 * and the span returned stay valid for the whole run, and neither accessor has to be called before
 * the other.
 */
#include "numbering/tiposdocumento.h"

#include <algorithm>

namespace numeracion {

namespace {

// Single letters so that each row's three flags read in the column order given in the comment
// above the table: S is true and N is false.
constexpr bool S = true;
constexpr bool N = false;

// code, table, id, number, prefix, type filter, existence check, number by id
constexpr TipoDocumento tipos[] = {
    {11, "ENTRADAS", "ENTR_ID", "ENTR_NUMERO", "PREF_PRE", N, S, N},
    {12, "SALIDAS", "SALI_ID", "SALI_NUMERO", "PREF_PRE", N, S, N},
    {13, "TRASFERENCIAS", "TRAN_ID", "TRAN_NUMERO", "PREF_PRE", N, S, N},
    {14, "AJUSTES", "AJUS_ID", "AJUS_NUMERO", "PREF_PRE", N, S, N},
    {15, "ENSAMBLES", "ENSA_ID", "ENSA_NUMERO", "PREF_PRE", N, S, N},
    {16, "DESENSAMBLES", "DESE_ID", "DESE_NUMERO", "PREF_PRE", N, S, N},
    {17, "RESERVAS", "RESE_ID", "RESE_NUMERO", "PREF_PRE", N, S, N},
    {18, "ORDENES_INVENTARIO", "ORIN_ID", "ORIN_NUMERO", "PREF_PRE", N, S, N},
    {21, "FACTURAS_COMPRA", "FACO_ID", "FACO_NUMERO", "PREF_PRE", N, S, S},
    {22, "REMISION_PROVEEDOR", "REPR_ID", "REPR_NUMERO", "PREF_PRE", N, S, S},
    {23, "ORDENES_COMPRA", "ORDC_ID", "ORDC_NUMERO", "PREF_PRE", N, S, S},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "DVCO_NUMERO", "PREF_PRE", N, S, S},
    {25, "COTIZACION_PROVEEDOR", "COPR_ID", "COPR_NUMERO", "PREF_PRE", N, S, S},
    {31, "FACTURAS", "FACT_ID", "FACT_NUMERO", "PREF_PRE", N, S, S},
    {32, "REMISIONES_VENTA", "REVT_ID", "REVT_NUMERO", "PREF_PRE", N, S, S},
    {33, "DEVOLUCIONES_VENTAS", "DEVT_ID", "DEVT_NUMERO", "PREF_PRE", N, S, S},
    {34, "PEDIDOS", "PEDI_ID", "PEDI_NUMERO", "PREF_PRE", N, S, S},
    {35, "COTIZACIONES", "COTI_ID", "COTI_NUMERO", "PREF_PRE", N, S, S},
    {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "NDCL_NUMERO", "PREF_PRE", N, S, S},
    {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "NCCL_NUMERO", "PREF_PRE", N, S, S},
    {43, "APLICACION_CLIENTE", "APCL_ID", "APCL_NUMERO", "PREF_PRE", N, S, N},
    {44, "PAGOS_CLIENTES", "PACL_ID", "PACL_NUMERO", "PREF_PRE", N, S, N},
    {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "ANCL_NUMERO", "PREF_PRE", N, S, S},
    {51, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "NDPR_NUMERO", "PREF_PRE", N, S, S},
    {52, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "NCPR_NUMERO", "PREF_PRE", N, S, S},
    {53, "APLICACION_PROVEDOR", "APPR_ID", "APPR_NUMERO", "PREF_PRE", N, S, N},
    {54, "PAGOS_PROVEEDOR", "PAPR_ID", "PAPR_NUMERO", "PREF_PRE", N, S, N},
    {55, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "ANPR_NUMERO", "PREF_PRE", N, S, S},
    {61, "RECIBOS_CAJA", "RECA_ID", "RECA_NUMERO", "PREF_PRE", N, S, N},
    {62, "EGRESOS", "EGRE_ID", "EGRE_NUMERO", "PREF_PRE", N, S, N},
    {63, "CAMBIO_DOCUMENTOS", "CADO_ID", "CADO_NUMERO", "PREF_PRE", N, S, N},
    {64, "CONSIGNA_TARJETAS", "COTJ_ID", "COTJ_NUMERO", "PREF_PRE", N, S, N},
    {65, "RECIBO_PROVISIONAL", "RCPR_ID", "RCPR_NUMERO", "PREF_PRE", N, S, N},
    {66, "TRASLADOS_CAJA", "TRCJ_ID", "TRCJ_NUMERO", "PREF_PRE", N, S, N},
    // Returned cheques are numbered in the bank series, hence their own prefix column.
    {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "DVCH_NUMDOC", "PRBA_PREF", N, N, S},
    {85, "CARGA_REMESA", "CGRM_ID", "CGRM_NUMERO", "CGRM_PREF", S, S, S},
    {86, "TIQUETE_PASAJERO", "TIQP_ID", "TIQP_NUMERO", "TIQP_PREF", N, S, S},
    {87, "CARGA_REMESA", "CGRM_ID", "CGRM_NUMERO", "CGRM_PREF", S, S, S},
    {88, "PLANILLA_PASAJEROS", "PLPA_ID", "PLPA_NUMERO", "PLPA_PREF", N, S, S},
    {89, "MANIFIESTO_CARGA", "MANC_ID", "MANC_NUMERO", "MANC_PREF", N, S, S},
};

} // namespace

// The array converts to a span of its full extent; the span views the static table and copies
// nothing.
std::span<const TipoDocumento> tiposDocumento() {
    return tipos;
}

// Linear search from the start that returns the first entry with that code; each code appears
// once, so the order affects only speed. Codes 85 and 87 are separate entries that share table
// CARGA_REMESA and have filtraTipo set, so a lookup of either keeps the TIDO_COD filter that tells
// them apart. tipoDocumento(77) gives the returned-cheques entry, which has PRBA_PREF as its
// prefix column and no existence check.
const TipoDocumento *tipoDocumento(int codigo) {
    const auto it = std::find_if(std::begin(tipos), std::end(tipos),
                                 [codigo](const TipoDocumento &t) { return t.codigo == codigo; });
    // find_if yields the end iterator when nothing matches, which becomes nullptr; any other
    // result is the element's address.
    return it == std::end(tipos) ? nullptr : it;
}

} // namespace numeracion
