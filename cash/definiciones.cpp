// The cash documents the mechanism knows: what each is, where it is read, numbered, posted and
// printed, and the tables that configure the rule parts of their documents paid and payments.
#include "documentocaja.h"

#include "cambdocu.h"
#include "dmcja.h"
#include "documentospagados.h"
#include "fconsigna.h"
#include "lineaspago.h"
#include "parties/dmter.h"
#include "print/imprcambdocu.h"
#include "print/imprconsigna.h"
#include "print/impregreso.h"
#include "print/imprimeconsignacion.h"
#include "print/imprrecicaja.h"
#include "print/imprreciprov.h"
#include "print/imprtraslado.h"
#include "receivables/dmbnc.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"
#include "reglascambio.h"
#include "reglastraslado.h"
#include "traslados.h"

// Consignments a receipt derives and posts with it. Each entry pairs a document type with its
// interface family and posting routine: 71 through the bank interfaces with consigna, and 64
// through the cash ones with consignatj. Only definicion_recibo points at this list.
const std::vector<contabilizacion::PosteoDerivado> consignaciones{
    {71, &interfaces::bancos, &contabilizadores::consigna},
    {64, &interfaces::caja, &contabilizadores::consignatj},
};

namespace {

// Each consultation gives its title, window name, two access options, a callback returning the
// found-id slot to fill, the not-found message and the annulled flag field. Receipts use slot 61
// of the cash module, the receipt's own type.
const DefinicionConsulta consulta_recibo{
    "Consulta de recibos de caja",
    "fconsrecicaja",
    acceso::buscar_recicajas,
    acceso::crear_recicaja,
    []() -> QString & { return fdmcja->id_encontrado[61]; },
    "No se encontró el recibo de caja solicitado.",
    "RECA_ANULADO",
};

// Expenses read slot 62, which the cash module's IdsEncontrados also shares with type 54.
const DefinicionConsulta consulta_egreso{
    "Consulta de egresos",
    "fconsegresos",
    acceso::buscar_egresos,
    acceso::crear_egreso,
    []() -> QString & { return fdmcja->id_encontrado[62]; },
    "No se encontró el comprobante de egreso solicitado.",
    "EGRE_ANULADO",
};

// Consulted with the receipts' option; never posted.
const DefinicionConsulta consulta_reciprov{
    "Consulta Recibos provisionales",
    "fconsreciprov",
    acceso::buscar_recicajas,
    acceso::crear_reciprovisional,
    []() -> QString & { return fdmcja->id_encontrado[65]; },
    "No se encontró el recibo provisional solicitado.",
    "RCPR_ANULADO",
};

// Transfers between registers read slot 66 and flag annulment in TRCJ_ANULADO.
const DefinicionConsulta consulta_traslado{
    "Consulta de traslados entre cajas",
    "fconstraslados",
    acceso::buscar_trascajas,
    acceso::crear_trascaja,
    []() -> QString & { return fdmcja->id_encontrado[66]; },
    "No se encontró el traslado ",
    "TRCJ_ANULADO",
};

// Exchanges are not posted: the consultation has no accounting.
const DefinicionConsulta consulta_cambdocu{
    "Consulta cambio de documentos en caja",
    "fconscambdocu",
    acceso::buscar_camdocumentos,
    acceso::crear_camdoc,
    []() -> QString & { return fdmcja->id_encontrado[63]; },
    "No se encontró el cambio de documentos.",
    "CADO_ANULADO",
};

// Card consignments read slot 64 of the cash module. The bank consignment below reads slot 71 of
// the bank module instead, and adds CUBA_COD as an eighth field.
const DefinicionConsulta consulta_constarjeta{
    "Consulta de consignación tarjetas",
    "fconsconsignacion",
    acceso::buscar_constarjetas,
    acceso::crear_constarjeta,
    []() -> QString & { return fdmcja->id_encontrado[64]; },
    "No se encontró la consignación.",
    "COTJ_ANULADO",
};

// Receipts derive the consignments and post them when they are saved: posting a pending one takes
// the receipts' option.
const DefinicionConsulta consulta_consignacion{
    "Consulta de Consignaciones",
    "consconsignaban",
    acceso::consultar_consignacion,
    acceso::crear_recicaja,
    []() -> QString & { return fdmbnc->id_encontrado[71]; },
    "No se encontró la consignación seleccionada.",
    "CONS_ANULADO",
    "CUBA_COD",
};

} // namespace

// The receipt: type 61, prefix field PREF_PRE, its number, user and date fields, the cash
// interfaces and receipt posting, and the derived consignments above. Then come its consultation
// window name, its print slot and a print call that also passes fdmcja->cambio, followed by its
// consultation.
const DefinicionDocumentoCaja definicion_recibo{
    61,
    DocumentoCaja::Recicaja,
    "PREF_PRE",
    "RECA_NUMERO",
    "RECA_USUARIO",
    "RECA_FECHA",
    &interfaces::caja,
    &contabilizadores::recibo,
    &consignaciones,
    "consulta_recicaja",
    &Tfdmcja::id_imprimir_recibo,
    [](int id) { imprimir_recibo_caja(id, fdmcja->cambio); },
    &consulta_recibo,
};

// Not posted and in no register: the receipt that crosses it does both.
const DefinicionDocumentoCaja definicion_reciprov{
    65,
    DocumentoCaja::Reciprov,
    "PREF_PRE",
    "RCPR_NUMERO",
    "RCPR_USUARIO",
    "RCPR_FECHA",
    nullptr,
    nullptr,
    nullptr,
    "consulta_reciprov",
    &Tfdmcja::id_imprimir_provisional,
    imprimir_reciprov,
    &consulta_reciprov,
};

// The expense posts through the cash interfaces with the egreso routine but derives nothing, so
// its consignment list is null.
const DefinicionDocumentoCaja definicion_egreso{
    62,
    DocumentoCaja::Egreso,
    "PREF_PRE",
    "EGRE_NUMERO",
    "EGRE_USUARIO",
    "EGRE_FECHA",
    &interfaces::caja,
    &contabilizadores::egreso,
    nullptr,
    "consulta_egreso",
    &Tfdmcja::id_imprimir_egreso,
    imprimir_egreso,
    &consulta_egreso,
};

// Its print slot belongs to the bank data module: the consultation hands the id itself.
const DefinicionDocumentoCaja definicion_consignacion{
    71,
    DocumentoCaja::Consigna,
    "PRBA_PREF",
    "CONS_NUMERO",
    "CONS_USUARIO",
    "CONS_FECHA",
    &interfaces::bancos,
    &contabilizadores::consigna,
    nullptr,
    "consulta_consignacion",
    nullptr,
    imprimir_consignacion,
    &consulta_consignacion,
};

// Transfers have the same shape as expenses, with TRCJ fields, the trascaja posting, the
// id_imprimir_traslado slot and no derived consignments.
const DefinicionDocumentoCaja definicion_traslado{
    66,
    DocumentoCaja::Traslacaja,
    "PREF_PRE",
    "TRCJ_NUMERO",
    "TRCJ_USUARIO",
    "TRCJ_FECHA",
    &interfaces::caja,
    &contabilizadores::trascaja,
    nullptr,
    "consulta_trascaja",
    &Tfdmcja::id_imprimir_traslado,
    imprimir_traslado,
    &consulta_traslado,
};

// Not posted: no interface family and no posting.
const DefinicionDocumentoCaja definicion_cambdocu{
    63,
    DocumentoCaja::Cambdocu,
    "PREF_PRE",
    "CADO_NUMERO",
    "CADO_USUARIO",
    "CADO_FECHA",
    nullptr,
    nullptr,
    nullptr,
    "consulta_cambdocu",
    &Tfdmcja::id_imprimir_cambdocu,
    imprimir_cambdocu,
    &consulta_cambdocu,
};

// Card consignments post with consignatj through the cash interfaces and print from
// id_imprimir_consigna. The same routine appears in the consignaciones list under type 64.
const DefinicionDocumentoCaja definicion_constarjeta{
    64,
    DocumentoCaja::Consignatar,
    "PREF_PRE",
    "COTJ_NUMERO",
    "COTJ_USUARIO",
    "COTJ_FECHA",
    &interfaces::caja,
    &contabilizadores::consignatj,
    nullptr,
    "consulta_constarjeta",
    &Tfdmcja::id_imprimir_consigna,
    imprimir_consignacion_tarjetas,
    &consulta_constarjeta,
};

// The paid-documents rules of a receipt: its line fields for item, document type, id, prefix,
// number, payment, discount and three withholdings, then the field/value pairs new lines take
// (here with RCDE_COMIP = Q as well). Next come the header's party, name, date, concept, amount
// and totals fields. Documents come from the receivables book, the party is checked with
// valide_solocliente, and the withholding setting is conf::retenciones_cartera. The list of types
// is empty and the flag false, no adjustment text is given, and customer advances close the list.
const DefinicionPagados pagados_recibo{
    "RCDE_ITEM",
    "RCDE_TIPODOC",
    "RCDE_IDDOC",
    "RCDE_PREFIJO",
    "RCDE_NUMERO",
    "RCDE_ABONO",
    "RCDE_DTOF",
    "RCDE_RTFTE",
    "RCDE_RTIVA",
    "RCDE_RTICA",
    {{"RCDE_ANULADO", "N"}, {"RCDE_TRANSMIT", "N"}, {"RCDE_COMIP", "Q"}},
    "TERC_NIT",
    "RECA_NOMTERC",
    "RECA_FECHA",
    "RECA_CONC",
    "RECA_MONTO",
    "RECA_DTOF",
    "RECA_RTFTEMONTO",
    "RECA_RTIVAMONTO",
    "RECA_RTICAMONTO",
    []() -> LibroDocumentos & { return *fdmcar; },
    &Tfdmter::valide_solocliente,
    conf::retenciones_cartera,
    "El documento a pagar ya existe en este recibo.",
    "No debe registrar recibos a clientes sin documentos a pagar.",
    "Ab. ",
    {},
    false,
    nullptr,
    &anticipo_cliente,
};

// The provisional receipt reads the same receivables book as the receipt, but names its prefix and
// number RPDE_PREFDOC and RPDE_NUMDOC. It has no COMIP pair and no advance routine. Its last text
// says an amount above the document's balance will be adjusted.
const DefinicionPagados pagados_reciprov{
    "RPDE_ITEM",
    "RPDE_TIPODOC",
    "RPDE_IDDOC",
    "RPDE_PREFDOC",
    "RPDE_NUMDOC",
    "RPDE_ABONO",
    "RPDE_DTOF",
    "RPDE_RTFTE",
    "RPDE_RTIVA",
    "RPDE_RTICA",
    {{"RPDE_ANULADO", "N"}, {"RPDE_TRANSMIT", "N"}},
    "TERC_NIT",
    "RCPR_NOMTERC",
    "RCPR_FECHA",
    "RCPR_CONC",
    "RCPR_MONTO",
    "RCPR_DTOF",
    "RCPR_RTFTE",
    "RCPR_RTIVA",
    "RCPR_RTICA",
    []() -> LibroDocumentos & { return *fdmcar; },
    &Tfdmter::valide_solocliente,
    conf::retenciones_cartera,
    "El documento a pagar ya existe en este recibo.",
    "No debe registrar recibos a clientes sin documentos a pagar.",
    "Abono a ",
    {},
    false,
    "El monto del abono es mayor que el saldo del documento. Se ajustará el valor abonado.",
};

// Expenses pay documents from the payables book (fdmcxp), check the party with valide_proveedor
// and use the payables withholding setting. They list three types, set the flag to true where
// receipts have false, and end with supplier advances.
const DefinicionPagados pagados_egreso{
    "EGDE_ITEM",
    "EGDE_TIPODOC",
    "EGDE_IDDOC",
    "EGDE_PREFIJO",
    "EGDE_NUMERO",
    "EGDE_ABONO",
    "EGDE_DTOF",
    "EGDE_RTFTE",
    "EGDE_RTIVA",
    "EGDE_RTICA",
    {{"EGDE_ANULADO", "N"}, {"EGDE_TRANSMIT", "N"}},
    "TERC_NIT",
    "EGRE_NOMTERC",
    "EGRE_FECHA",
    "EGRE_CONC",
    "EGRE_MONTO",
    "EGRE_DTOF",
    "EGRE_RTFTEMONTO",
    "EGRE_RTIVAMONTO",
    "EGRE_RTICAMONTO",
    []() -> LibroDocumentos & { return *fdmcxp; },
    &Tfdmter::valide_proveedor,
    conf::retenciones_cxpagar,
    "El documento a pagar ya existe en este egreso.",
    "No debe registrar pagos a proveedores sin documentos a pagar.",
    "Abono ",
    {52, 55, 24}, // supplier credit notes, advances and purchase returns
    true,
    nullptr,
    &anticipo_proveedor,
};

// Receipt payment lines enter (Sentido::Entra) the header's CAJA_ID on RECA_FECHA. The ninth slot
// is null where the expense names CAJA_ID, and both refusal texts are null.
const DefinicionPagos pagos_recibo{
    "RCPA_ITEM",   "FOPA_ID",    "RCPA_BANCO", "RCPA_CUENTA",
    "RCPA_NUMERO", "RCPA_FECHA", "RCPA_MONTO", {{"RCPA_ANULADO", "N"}, {"RCPA_TRANSMIT", "N"}},
    nullptr,       "CAJA_ID",    "RECA_FECHA", DefinicionPagos::Sentido::Entra,
    nullptr,       nullptr,
};

// What the collector received enters no register until the receipt that crosses it is saved.
const DefinicionPagos pagos_reciprov{
    "RPPA_ITEM",   "FOPA_ID",    "RPPA_BANCO", "RPPA_CUENTA",
    "RPPA_NUMERO", "RPPA_FECHA", "RPPA_MONTO", {{"RPPA_ANULADO", "N"}, {"RPPA_TRANSMIT", "N"}},
    nullptr,       "CAJA_ID",    "RCPR_FECHA", DefinicionPagos::Sentido::Entra,
    nullptr,       nullptr,      false,        "No debe dejar el monto del efectivo en cero.",
};

// Expense payments leave the register (Sentido::Sale) and name CAJA_ID in both the ninth and tenth
// slots. The %1 in the second refusal text takes the offending line's number.
const DefinicionPagos pagos_egreso{
    "EGCA_ITEM",
    "FOPA_ID",
    "EGCA_BANCO",
    "EGCA_CUENTA",
    "EGCA_NUMERO",
    "EGCA_FECHA",
    "EGCA_MONTO",
    {{"EGCA_ANULADO", "N"}, {"EGCA_TRANSMIT", "N"}},
    "CAJA_ID",
    "CAJA_ID",
    "EGRE_FECHA",
    DefinicionPagos::Sentido::Sale,
    "Debe indicar un monto para la forma de pago",
    "El Monto Doc. de la línea %1 del pago de caja debe ser mayor que cero.",
};

// Cash, or a payment document the origin holds, leaving the origin (the header's register).
const DefinicionPagos pagos_traslado{
    "TRCD_ITEM",
    "FOPA_ID",
    "TRCD_BANCO",
    "TRCD_CUENTA",
    "TRCD_NUMERO",
    "TRCD_FECHA",
    "TRCD_MONTO",
    {{"TRCD_ANULADO", "N"}, {"TRCD_TRANSMIT", "N"}},
    nullptr,
    "CAJA_ID",
    "TRCJ_FECHA",
    DefinicionPagos::Sentido::Sale,
    "Debe indicar un monto para la forma de pago.",
    "El monto de la línea %1 del traslado debe ser mayor que cero.",
};

// What the register gives up: cash, or a payment document it holds (the header's register).
// The exchange's own posting checks (ReglasCambio) take the place of the refusal texts.
const DefinicionPagos pagos_cambio_entregados{
    "CDEN_ITEM",   "FOPA_ID",    "CDEN_BANCO", "CDEN_CUENTA",
    "CDEN_NUMERO", "CDEN_FECHA", "CDEN_MONTO", {{"CDEN_ANULADO", "N"}, {"CDEN_TRANSMIT", "N"}},
    nullptr,       "CAJA_ID",    "CADO_FECHA", DefinicionPagos::Sentido::Sale,
    nullptr,       nullptr,
};

// What the register receives in their place: cash, or a payment document it does not hold yet.
const DefinicionPagos pagos_cambio_recibidos{
    "CDSA_ITEM",   "FOPA_ID",    "CDSA_BANCO", "CDSA_CUENTA",
    "CDSA_NUMERO", "CDSA_FECHA", "CDSA_MONTO", {{"CDSA_ANULADO", "N"}, {"CDSA_TRANSMIT", "N"}},
    nullptr,       "CAJA_ID",    "CADO_FECHA", DefinicionPagos::Sentido::Entra,
    nullptr,       nullptr,
};
