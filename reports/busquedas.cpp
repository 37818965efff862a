/*
 * Six functions fill the same VentanaBusquedaDocumento::Descriptor, one for each kind of cash
 * document, and two local helpers build the money and check-box columns they share. In each one,
 * tabla gives the type, table, id, voided and user columns in that order. alias must match the
 * alias in sql, because the window prefixes the activation order and the branch join with it.
 * campo_prefijo, campo_numero and campo_fecha name list fields in upper case. Fields left out keep
 * the struct's defaults: no bank question and no picker condition.
 */
#include "busquedadocumento.h"

// The members of the document search family: what differs between them.

namespace {

using Columna = DataSetModel::Column;
using Clase = ColumnaBuscada::Clase;

// Builds a money column. The caption is read as UTF-8 so that accented titles keep their letters,
// and the display format is set on the column; whether it is summed is left to the caller.
Columna dinero(const char *campo, const char *titulo, int ancho) {
    Columna c(QLatin1String(campo), QString::fromUtf8(titulo), ancho);
    c.displayFormat = QStringLiteral("#,###.00");
    return c;
}

// Builds a check-box column of fixed width 45 for a voided field, with a UTF-8 caption as in
// dinero.
Columna casilla(const char *campo, const char *titulo) {
    Columna c(QLatin1String(campo), QString::fromUtf8(titulo), 45);
    c.checkBox = true;
    return c;
}

} // namespace

// Disbursements are the only member that asks about the bank document, through documento_banco,
// and the only one whose "&Buscar" orders by date rather than by the searched column. A refused
// void closes the window.
VentanaBusquedaDocumento::Descriptor descriptor_buscegreso() {
    // Retentions are the sum of three amounts, each coalesced to 0 so that one missing amount does
    // not make the whole sum null. The class comes through a left join, so a disbursement without
    // a class is still listed, with an empty class. The '&' in each search caption marks its
    // mnemonic letter.
    return {
        .nombre = "fbuscegreso",
        .titulo = QStringLiteral("Búsqueda de egresos"),
        .dataset = "CBusccomp",
        .tabla = {62, "egresos", "egre_id", "egre_anulado", "egre_usuario"},
        .sql = QStringLiteral(
            "select e.egre_id, e.pref_pre, e.egre_numero, e.egre_fecha, e.egre_nomterc, "
            "e.egre_anulado, e.egre_conc, (coalesce(e.egre_rtftemonto, 0) + "
            "coalesce(e.egre_rtivamonto, 0) + coalesce(e.egre_rticamonto, 0)) egre_reten, "
            "e.egre_monto, c.cleg_nombre from egresos e "
            "left join clase_egreso c on c.cleg_id = e.cleg_id"),
        .alias = "e",
        .campo_prefijo = "PREF_PRE",
        .campo_numero = "EGRE_NUMERO",
        .campo_fecha = "EGRE_FECHA",
        .busqueda = {{QStringLiteral("Nú&mero"), QStringLiteral("e.egre_numero")},
                     {QStringLiteral("&Fecha"), QStringLiteral("e.egre_fecha"), Clase::Fecha},
                     {QStringLiteral("&Tercero"), QStringLiteral("e.egre_nomterc")},
                     {QStringLiteral("&Concepto"), QStringLiteral("e.egre_conc")}},
        .ordenar_por_busqueda = false,
        .columnas = {Columna(QStringLiteral("PREF_PRE"), QStringLiteral("Prefijo"), 50),
                     Columna(QStringLiteral("EGRE_NUMERO"), QStringLiteral("Número"), 60),
                     Columna(QStringLiteral("EGRE_FECHA"), QStringLiteral("Fecha"), 90),
                     Columna(QStringLiteral("EGRE_NOMTERC"), QStringLiteral("Tercero"), 170),
                     Columna(QStringLiteral("CLEG_NOMBRE"), QStringLiteral("Clase"), 100),
                     Columna(QStringLiteral("EGRE_CONC"), QStringLiteral("Concepto"), 150),
                     dinero("EGRE_MONTO", "Monto", 90), dinero("EGRE_RETEN", "Retenciones", 80),
                     casilla("EGRE_ANULADO", "Anulado")},
        .pie = false,
        .acceso_anular = acceso::anular_egreso,
        .cerrar_sin_acceso = true,
        .documento = QStringLiteral("el EGRESO "),
        .consulta = "consulta_egreso",
        .documento_banco = true,
    };
}

// Cash receipts keep the window open when voiding is refused, and they search by number, date,
// third party and concept.
VentanaBusquedaDocumento::Descriptor descriptor_buscrecicaja() {
    // The sql has no join of its own, so with a branch the series join is the only one. Retentions
    // are coalesced and summed as for disbursements, and the window has no footer.
    return {
        .nombre = "fbuscrecicaja",
        .titulo = QStringLiteral("Búsqueda de recibos de caja"),
        .dataset = "CBuscrecicaja",
        .tabla = {61, "recibos_caja", "reca_id", "reca_anulado", "reca_usuario"},
        .sql = QStringLiteral(
            "select r.reca_id, r.pref_pre, r.reca_numero, r.reca_fecha, r.reca_nomterc, "
            "r.reca_anulado, r.reca_conc, (coalesce(r.reca_rtftemonto, 0) + "
            "coalesce(r.reca_rtivamonto, 0) + coalesce(r.reca_rticamonto, 0)) reca_reten, "
            "r.reca_monto from recibos_caja r"),
        .alias = "r",
        .campo_prefijo = "PREF_PRE",
        .campo_numero = "RECA_NUMERO",
        .campo_fecha = "RECA_FECHA",
        .busqueda = {{QStringLiteral("Nú&mero"), QStringLiteral("r.reca_numero")},
                     {QStringLiteral("&Fecha"), QStringLiteral("r.reca_fecha"), Clase::Fecha},
                     {QStringLiteral("&Tercero"), QStringLiteral("r.reca_nomterc")},
                     {QStringLiteral("Conce&pto"), QStringLiteral("r.reca_conc")}},
        .ordenar_por_busqueda = true,
        .columnas = {Columna(QStringLiteral("PREF_PRE"), QStringLiteral("Pref."), 50),
                     Columna(QStringLiteral("RECA_NUMERO"), QStringLiteral("Número"), 60),
                     Columna(QStringLiteral("RECA_FECHA"), QStringLiteral("Fecha"), 90),
                     Columna(QStringLiteral("RECA_NOMTERC"), QStringLiteral("Tercero"), 190),
                     Columna(QStringLiteral("RECA_CONC"), QStringLiteral("Concepto"), 170),
                     dinero("RECA_RETEN", "Retenciones", 80), dinero("RECA_MONTO", "Monto", 90),
                     casilla("RECA_ANULADO", "Anul")},
        .pie = false,
        .acceso_anular = acceso::anular_recicaja,
        .cerrar_sin_acceso = false,
        .documento = QStringLiteral("el RECIBO "),
        .consulta = "consulta_recicaja",
    };
}

// Transfers have a summed amount column, and pie is true, so the footer shows the total of the
// listed transfers.
VentanaBusquedaDocumento::Descriptor descriptor_busctraslado() {
    Columna monto = dinero("TRCJ_MONTO", "Monto", 100);
    // sum is set on this local copy before it is placed in columnas.
    monto.sum = true;
    // Origin and destination show caja_id and trcj_destino as stored. There is no third party to
    // search, so three search columns are offered, and a refused void closes the window.
    return {
        .nombre = "fbusctraslado",
        .titulo = QStringLiteral("Búsqueda de traslados entre cajas"),
        .dataset = "CBusctraslado",
        .tabla = {66, "traslados_caja", "trcj_id", "trcj_anulado", "trcj_usuario"},
        // The amount of a transfer is the sum of its lines; one without lines is listed too.
        .sql = QStringLiteral(
            "select t.trcj_id, t.pref_pre, t.trcj_numero, t.trcj_fecha, t.trcj_anulado, "
            "t.trcj_conc, t.caja_id, t.trcj_destino, (select coalesce(sum(d.trcd_monto), 0) "
            "from traslados_caja_det d where d.trcj_id = t.trcj_id) trcj_monto "
            "from traslados_caja t"),
        .alias = "t",
        .campo_prefijo = "PREF_PRE",
        .campo_numero = "TRCJ_NUMERO",
        .campo_fecha = "TRCJ_FECHA",
        .busqueda = {{QStringLiteral("Nú&mero"), QStringLiteral("t.trcj_numero")},
                     {QStringLiteral("&Fecha"), QStringLiteral("t.trcj_fecha"), Clase::Fecha},
                     {QStringLiteral("Conce&pto"), QStringLiteral("t.trcj_conc")}},
        .ordenar_por_busqueda = true,
        .columnas = {Columna(QStringLiteral("PREF_PRE"), QStringLiteral("Prefijo"), 50),
                     Columna(QStringLiteral("TRCJ_NUMERO"), QStringLiteral("Número"), 60),
                     Columna(QStringLiteral("TRCJ_FECHA"), QStringLiteral("Fecha"), 90),
                     Columna(QStringLiteral("TRCJ_CONC"), QStringLiteral("Concepto"), 200),
                     Columna(QStringLiteral("CAJA_ID"), QStringLiteral("Orig."), 50),
                     Columna(QStringLiteral("TRCJ_DESTINO"), QStringLiteral("Dest."), 50), monto,
                     casilla("TRCJ_ANULADO", "Anul.")},
        .pie = true,
        .acceso_anular = acceso::anular_trascaja,
        .cerrar_sin_acceso = true,
        .documento = QStringLiteral("el TRASLADO "),
        .consulta = "consulta_trascaja",
    };
}

// The amount of an exchange is read from cambiodoc_entradas rather than from the header, and it is
// shown without a footer or a summed column.
VentanaBusquedaDocumento::Descriptor descriptor_busccambdocu() {
    // A refused void closes the window. The caja column comes last, after the voided box.
    return {
        .nombre = "fbusccambdocu",
        .titulo = QStringLiteral("Búsqueda de cambios de documento"),
        .dataset = "CBusccambdocu",
        .tabla = {63, "cambio_documentos", "cado_id", "cado_anulado", "cado_usuario"},
        // The amount of an exchange is the total given up; one without lines is listed too.
        .sql = QStringLiteral(
            "select c.cado_id, c.pref_pre, c.cado_numero, c.cado_fecha, c.cado_anulado, "
            "c.cado_conc, c.caja_id, (select coalesce(sum(d.cden_monto), 0) from "
            "cambiodoc_entradas d where d.cado_id = c.cado_id) cado_monto "
            "from cambio_documentos c"),
        .alias = "c",
        .campo_prefijo = "PREF_PRE",
        .campo_numero = "CADO_NUMERO",
        .campo_fecha = "CADO_FECHA",
        .busqueda = {{QStringLiteral("Nú&mero"), QStringLiteral("c.cado_numero")},
                     {QStringLiteral("&Fecha"), QStringLiteral("c.cado_fecha"), Clase::Fecha},
                     {QStringLiteral("Conce&pto"), QStringLiteral("c.cado_conc")}},
        .ordenar_por_busqueda = true,
        .columnas = {Columna(QStringLiteral("PREF_PRE"), QStringLiteral("Prefijo"), 50),
                     Columna(QStringLiteral("CADO_NUMERO"), QStringLiteral("Número"), 60),
                     Columna(QStringLiteral("CADO_FECHA"), QStringLiteral("Fecha"), 90),
                     Columna(QStringLiteral("CADO_CONC"), QStringLiteral("Concepto"), 220),
                     dinero("CADO_MONTO", "Monto", 100), casilla("CADO_ANULADO", "Anul."),
                     Columna(QStringLiteral("CAJA_ID"), QStringLiteral("Caja"), 50)},
        .pie = false,
        .acceso_anular = acceso::anular_camdoc,
        .cerrar_sin_acceso = true,
        .documento = QStringLiteral("el CAMBIO "),
        .consulta = "consulta_cambdocu",
    };
}

// Provisional receipts are the only member with a picker condition, which Tfbuscreciprov uses in
// Selector mode.
VentanaBusquedaDocumento::Descriptor descriptor_buscreciprov() {
    // The picker keeps rows that are not voided and whose crossing id is null or 0, treating both
    // as not crossed. The crossing column joins the prefix and number of the cash receipt with
    // that id through a subquery, so it is null when no receipt has it. Retentions here come from
    // rcpr_rtfte, rcpr_rtiva and rcpr_rtica.
    return {
        .nombre = "fbuscreciprov",
        .titulo = QStringLiteral("Búsqueda de recibos provisionales"),
        .dataset = "CBuscreciprov",
        .tabla = {65, "recibo_provisional", "rcpr_id", "rcpr_anulado", "rcpr_usuario"},
        // "Cruce" names the cash receipt that settled it.
        .sql = QStringLiteral(
            "select r.rcpr_id, r.pref_pre, r.rcpr_numero, r.rcpr_fecha, r.rcpr_nomterc, "
            "r.rcpr_anulado, r.rcpr_conc, (coalesce(r.rcpr_rtfte, 0) + coalesce(r.rcpr_rtiva, 0) "
            "+ coalesce(r.rcpr_rtica, 0)) rcpr_reten, r.rcpr_monto, r.rcpr_feccruce, "
            "r.rcpr_idcruce, (select c.pref_pre || c.reca_numero from recibos_caja c where "
            "c.reca_id = r.rcpr_idcruce) rcpr_cruce from recibo_provisional r"),
        .alias = "r",
        .campo_prefijo = "PREF_PRE",
        .campo_numero = "RCPR_NUMERO",
        .campo_fecha = "RCPR_FECHA",
        .busqueda = {{QStringLiteral("Nú&mero"), QStringLiteral("r.rcpr_numero")},
                     {QStringLiteral("&Fecha"), QStringLiteral("r.rcpr_fecha"), Clase::Fecha},
                     {QStringLiteral("&Tercero"), QStringLiteral("r.rcpr_nomterc")},
                     {QStringLiteral("Conce&pto"), QStringLiteral("r.rcpr_conc")}},
        .ordenar_por_busqueda = true,
        .columnas = {Columna(QStringLiteral("PREF_PRE"), QStringLiteral("Pref."), 50),
                     Columna(QStringLiteral("RCPR_NUMERO"), QStringLiteral("Número"), 60),
                     Columna(QStringLiteral("RCPR_FECHA"), QStringLiteral("Fecha"), 90),
                     Columna(QStringLiteral("RCPR_NOMTERC"), QStringLiteral("Tercero"), 170),
                     Columna(QStringLiteral("RCPR_CONC"), QStringLiteral("Concepto"), 150),
                     dinero("RCPR_RETEN", "Retenciones", 80), dinero("RCPR_MONTO", "Monto", 90),
                     casilla("RCPR_ANULADO", "Anul."),
                     Columna(QStringLiteral("RCPR_CRUCE"), QStringLiteral("Cruce"), 90)},
        .pie = false,
        .acceso_anular = acceso::anular_reciprovisional,
        .cerrar_sin_acceso = false,
        .documento = QStringLiteral("el recibo provisional "),
        .consulta = "consulta_reciprov",
        .condicion_seleccion = QStringLiteral(
            "r.rcpr_anulado = 'N' and (r.rcpr_idcruce is null or r.rcpr_idcruce = 0)"),
    };
}

// Card consignments show their total in the footer like transfers, but they read cotj_monto
// straight from the header row instead of summing lines.
VentanaBusquedaDocumento::Descriptor descriptor_busconsigna() {
    Columna monto = dinero("COTJ_MONTO", "Monto", 100);
    monto.sum = true;
    // The alias is r here too, as the sql names consigna_tarjetas. The search offers number, date
    // and concept, and a refused void closes the window.
    return {
        .nombre = "fbusconsigna",
        .titulo = QStringLiteral("Búsqueda de consignaciones de tarjetas"),
        .dataset = "CBusconsigna",
        .tabla = {64, "consigna_tarjetas", "cotj_id", "cotj_anulado", "cotj_usuario"},
        // A consignment whose bank account is gone is listed too.
        .sql = QStringLiteral(
            "select r.cotj_id, r.pref_pre, r.cotj_numero, r.cotj_fecha, r.cotj_anulado, "
            "r.cotj_concepto, r.caja_id, r.cotj_monto from consigna_tarjetas r "
            "left join cuentas_banco t on r.cuba_cod = t.cuba_cod"),
        .alias = "r",
        .campo_prefijo = "PREF_PRE",
        .campo_numero = "COTJ_NUMERO",
        .campo_fecha = "COTJ_FECHA",
        .busqueda = {{QStringLiteral("Nú&mero"), QStringLiteral("r.cotj_numero")},
                     {QStringLiteral("&Fecha"), QStringLiteral("r.cotj_fecha"), Clase::Fecha},
                     {QStringLiteral("Conce&pto"), QStringLiteral("r.cotj_concepto")}},
        .ordenar_por_busqueda = true,
        .columnas = {Columna(QStringLiteral("PREF_PRE"), QStringLiteral("Prefijo"), 50),
                     Columna(QStringLiteral("COTJ_NUMERO"), QStringLiteral("Número"), 60),
                     Columna(QStringLiteral("COTJ_FECHA"), QStringLiteral("Fecha"), 90),
                     Columna(QStringLiteral("COTJ_CONCEPTO"), QStringLiteral("Concepto"), 220),
                     Columna(QStringLiteral("CAJA_ID"), QStringLiteral("Caja"), 50), monto,
                     casilla("COTJ_ANULADO", "Anul.")},
        .pie = true,
        .acceso_anular = acceso::anular_constarjeta,
        .cerrar_sin_acceso = true,
        .documento = QStringLiteral("la CONSIGNACION DE TARJETA "),
        .consulta = "consulta_constarjeta",
    };
}
