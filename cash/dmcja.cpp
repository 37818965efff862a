/*
 * Implements the cash data module: the global fdmcja pointer, the shared SQL conditions, and the
 * table telling where each cash document is read and which procedure numbers it. It also holds the
 * cash balance checks, the lookups of payment documents still held in a register, id generation
 * and the card of a payment form. Balance requests go through saldo_efectivo and then alcanza.
 * Both payment-document lookups share one query and one parameter builder.
 */
#include "dmcja.h"

#include "catalogo.h"
#include "db/field.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"

// Starts null, so every call through it needs the module to have been set first.
Tfdmcja *fdmcja = nullptr;

const QString Tfdmcja::en_caja = QStringLiteral("dpca_tiposal = 0 and dpca_idsal = 0");
const QString Tfdmcja::forma_tarjeta = QStringLiteral("coalesce(trim(f.fopa_tarjeta), '') <> ''");

namespace {

// consulta() indexes this array directly by the DocumentoCaja value, so its order must match the
// enum: Recicaja, Egreso, Cambdocu, Reciprov, Traslacaja, Consignatar, Anticlie, Antiprov,
// Intercaja, Consigna. Only the INTERFAZ_CAJA statement has no :ID parameter.
const ConsultaDocumentoCaja consultas[] = {
    {"SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID",
     "RECA_ID",
     {QStringLiteral("RECIBOS_CAJA_PAGO"), QStringLiteral("RECIBOS_CAJA_DETALLE")},
     "CAMBIE_ID_RECICAJA"},
    {"SELECT * FROM EGRESOS WHERE EGRE_ID = :ID",
     "EGRE_ID",
     {QStringLiteral("EGRESOS_DETALLE"), QStringLiteral("EGRESOS_CAJA"),
      QStringLiteral("EGRESOS_CONTABILIDAD"), QStringLiteral("EGRESOS_BANCO")},
     "CAMBIE_ID_EGRESO"},
    {"SELECT * FROM CAMBIO_DOCUMENTOS WHERE CADO_ID = :ID",
     "CADO_ID",
     {QStringLiteral("CAMBIODOC_ENTRADAS"), QStringLiteral("CAMBIODOC_SALIDAS")},
     "CAMBIE_ID_CAMBDOCU"},
    {"SELECT * FROM RECIBO_PROVISIONAL WHERE RCPR_ID = :ID",
     "RCPR_ID",
     {QStringLiteral("RECIBO_PROVISIONAL_DETALLE"), QStringLiteral("RECIBO_PROVISIONAL_PAGO")},
     "CAMBIE_ID_RECIPROV"},
    {"SELECT * FROM TRASLADOS_CAJA WHERE TRCJ_ID = :ID",
     "TRCJ_ID",
     {QStringLiteral("TRASLADOS_CAJA_DET")},
     "CAMBIE_ID_TRASLACAJA"},
    {"SELECT * FROM CONSIGNA_TARJETAS WHERE COTJ_ID = :ID",
     "COTJ_ID",
     {QStringLiteral("CONSIGNA_TARJETAS_DET")},
     "CAMBIE_ID_CONSIGNATAR"},
    {"SELECT * FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = :ID", "ANCL_ID", {}, "CAMBIE_ID_ANTICLIE"},
    {"SELECT * FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID = :ID", "ANPR_ID", {}, "CAMBIE_ID_ANTIPROV"},
    {"SELECT * FROM INTERFAZ_CAJA",
     "INCJ_ID",
     {QStringLiteral("INTERFAZ_CAJA_CTAS")},
     "CAMBIE_ID_INTERCAJA"},
    {"SELECT * FROM CONSIGNA WHERE CONS_ID = :ID",
     "CONS_ID",
     {QStringLiteral("CONSIGNA_DETALLE")},
     "CAMBIE_ID_CONSIGNA"},
};

// Matches a document by form, bank, account, number and register, and only while en_caja holds.
// Columns 0 to 2 are id, amount and date: monto_doc_en_caja reads the last two by position.
const QString documentoEnCaja =
    QStringLiteral("select dpca_id, dpca_monto, dpca_fecha from documentos_pago_caja where "
                   "fopa_id = :fopa "
                   "and dpca_banco = :banco and dpca_cuenta = :cuenta and dpca_numero = :numero "
                   "and caja_id = :caja and ") +
    Tfdmcja::en_caja;

db::Params parametros(const DocumentoPago &d) {
    return {{QStringLiteral("fopa"), d.forma},
            {QStringLiteral("banco"), d.banco},
            {QStringLiteral("cuenta"), d.cuenta},
            {QStringLiteral("numero"), d.numero},
            {QStringLiteral("caja"), d.caja}};
}

} // namespace

Tfdmcja::Tfdmcja(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcja"));
}

// The balance is returned whether or not it covers monto; a shortfall only produces alcanza's
// warning.
Currency Tfdmcja::efectivo_caja(int caja, const QDate &fecha, const Currency &monto) {
    const Currency saldo = saldo_efectivo(caja, fecha);
    alcanza(saldo, monto);
    return saldo;
}

bool Tfdmcja::efectivo_suficiente(int caja, const QDate &fecha, const Currency &monto) {
    return alcanza(saldo_efectivo(caja, fecha), monto);
}

Currency Tfdmcja::saldo_efectivo(int caja, const QDate &fecha) {
    // The procedure counts what happened before its date: the day after counts the whole day.
    // No row is no cash, never as much as was asked.
    return fdm->Talmera
        .queryValue(QStringLiteral("select saldo from saldo_en_efectivo(:caja, :fecha)"),
                    {{QStringLiteral("caja"), caja}, {QStringLiteral("fecha"), fecha.addDays(1)}})
        .toCurrency();
}

bool Tfdmcja::alcanza(const Currency &saldo, const Currency &monto) {
    // Showing the balance (amount 0) never warns, even when the register is overdrawn.
    if (monto <= Currency() || monto <= saldo)
        return true;
    // A shortfall blocks only when the validar_efectivo setting is exactly "SI". For example, a
    // balance of 100 and an amount of 150 with "SI" warns and returns false, while an amount of 80
    // returns true without reading the setting.
    if (fdm->configuracion(conf::validar_efectivo) != QLatin1String("SI"))
        return true;
    fdm->dialogs().warning(QStringLiteral("El saldo de efectivo es insuficiente."));
    return false;
}

// Form 1, or a blank bank, account or number, answers false without querying. Otherwise the answer
// is whether the query's first column (dpca_id) came back non-null.
bool Tfdmcja::valide_doc_en_caja(const DocumentoPago &documento) {
    if (documento.forma == 1 || documento.banco.isEmpty() || documento.cuenta.isEmpty() ||
        documento.numero.isEmpty())
        return false;
    return !fdm->Talmera.queryValue(documentoEnCaja, parametros(documento)).isNull();
}

// Runs in its own read-only transaction. With no matching row the amount stays at Currency's
// default and fecha is left untouched.
Currency Tfdmcja::monto_doc_en_caja(const DocumentoPago &documento, db::Field *fecha) {
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, documentoEnCaja);
    st.bind(parametros(documento)).execute();
    Currency monto;
    if (st.next()) {
        monto = st.value(1).toCurrency();
        if (fecha)
            fecha->setValue(st.value(2));
    }
    st.close();
    tr.commit();
    return monto;
}

// No range check is made: the enum value is used as the array index as it is.
const ConsultaDocumentoCaja &Tfdmcja::consulta(DocumentoCaja documento) {
    return consultas[int(documento)];
}

// Without a transaction it opens one, calls itself and commits, so the id is final at once. With
// the caller's transaction, the procedure runs inside it and its ID output commits or rolls back
// with that save.
int Tfdmcja::nuevo_id(DocumentoCaja documento, db::Transaction *tr) {
    if (!tr) {
        db::Transaction propia(fdm->Talmera);
        const int id = nuevo_id(documento, &propia);
        propia.commit();
        return id;
    }
    // Only the program's own procedure names are spliced.
    db::Statement st(*tr, QStringLiteral("execute procedure ") +
                              QLatin1String(consulta(documento).procedimiento));
    st.execute();
    return st.value(QStringLiteral("ID")).toInt();
}

// The card text is trimmed. A form that doesn't exist or fails forma_tarjeta yields no row, which
// the header treats as no card.
QString Tfdmcja::tarjeta_de_forma(int forma) {
    return fdm->Talmera
        .queryValue(QStringLiteral("select trim(f.fopa_tarjeta) from formas_pago f where "
                                   "f.fopa_id = :forma and ") +
                        forma_tarjeta,
                    {{QStringLiteral("forma"), forma}})
        .toString();
}
