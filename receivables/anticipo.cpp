/*
 * Stores customer and supplier advances in a transaction handed in by the caller. The two
 * DefinicionAnticipo values supply the table, column prefix, id procedure and link column, which
 * are spliced into the SQL; every typed value goes as a bound parameter. When asked,
 * grabe_anticipo first removes the user's leftover row with id 0, then takes a new id and inserts
 * one row.
 */
#include "anticipo.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QStringList>

const DefinicionAnticipo anticipo_cliente{
    45, "ANTICLIE", "ANTICIPOS_CLIENTE", "ANCL", "CAMBIE_ID_ANTICLIE", "RECA_ID", true};
const DefinicionAnticipo anticipo_proveedor{
    55, "ANTIPROV", "ANTICIPOS_PROVEEDOR", "ANPR", "CAMBIE_ID_ANTIPROV", "EGRE_ID", false};

namespace {

// An empty optional becomes a null value, not 0.
db::Value opcional(const std::optional<int> &v) {
    return v ? db::Value(*v) : db::Value();
}

// Empty text is stored as null.
db::Value texto(const QString &v) {
    return v.isEmpty() ? db::Value() : db::Value(v);
}

} // namespace

void borre_anticipo_previo(db::Transaction &tr, const DefinicionAnticipo &d,
                           const QString &usuario) {
    const QString p = QLatin1String(d.columnas);
    // For customers this reads: delete from ANTICIPOS_CLIENTE where ANCL_ID = 0 and ANCL_USUARIO =
    // :usuario.
    tr.execute(QStringLiteral("delete from %1 where %2_ID = 0 and %2_USUARIO = :usuario")
                   .arg(QLatin1String(d.tabla), p),
               {{QStringLiteral("usuario"), usuario}});
}

int grabe_anticipo(db::Transaction &tr, const DefinicionAnticipo &d, const AnticipoPendiente &a) {
    if (a.reemplaza_previo)
        borre_anticipo_previo(tr, d, a.usuario);
    int id = 0;
    {
        // Only the program's own procedure names are spliced.
        db::Statement st(tr,
                         QStringLiteral("execute procedure ") + QLatin1String(d.procedimiento_id));
        st.execute();
        // The procedure's ID output is the new key. The statement is closed at the end of this
        // block, before the insert runs.
        id = st.value(QStringLiteral("ID")).toInt();
    }
    const QString p = QLatin1String(d.columnas);
    // The link column starts at 0, and the annulled, transmitted and NUMOK flags start at N. The
    // discount date repeats the advance's date, and the stored base is the computed one, not
    // a.base.
    db::Params valores{
        {p + QStringLiteral("_ID"), id},
        {QStringLiteral("TIDO_COD"), d.tipo},
        {QStringLiteral("PREF_PRE"), a.prefijo},
        {p + QStringLiteral("_NUMERO"), a.numero},
        {QStringLiteral("TERC_NIT"), a.tercero},
        {p + QStringLiteral("_FECHA"), a.fecha},
        {p + QStringLiteral("_CONC"), texto(a.concepto)},
        {p + QStringLiteral("_BASE"), a.montos.base},
        {p + QStringLiteral("_IVAPORC"), a.porcentajes.iva},
        {p + QStringLiteral("_IVAMONTO"), a.montos.iva},
        {p + QStringLiteral("_RTFTEPORC"), a.porcentajes.rtfte},
        {p + QStringLiteral("_RTFTEMONTO"), a.montos.rtfte},
        {p + QStringLiteral("_RTIVAPORC"), a.porcentajes.rtiva},
        {p + QStringLiteral("_RTIVAMONTO"), a.montos.rtiva},
        {p + QStringLiteral("_RTICAPORC"), a.porcentajes.rtica},
        {p + QStringLiteral("_RTICAMONTO"), a.montos.rtica},
        {p + QStringLiteral("_DTOFECHA"), a.fecha},
        {p + QStringLiteral("_DTOFPORC"), a.porcentajes.dto},
        {p + QStringLiteral("_DTOFMONTO"), a.montos.dto},
        {p + QStringLiteral("_ANULADO"), QStringLiteral("N")},
        {p + QStringLiteral("_TRANSMIT"), QStringLiteral("N")},
        {p + QStringLiteral("_OBS"), texto(a.observaciones)},
        {QLatin1String(d.enlace), 0},
        {p + QStringLiteral("_USUARIO"), texto(a.usuario)},
        {QStringLiteral("NUMOK"), QStringLiteral("N")},
    };
    if (d.de_cliente) {
        valores.push_back({QStringLiteral("COBR_COD"), opcional(a.cobrador)});
        valores.push_back({p + QStringLiteral("_SUCURSAL"), texto(a.sucursal)});
    }
    QStringList columnas, marcas;
    // Each column and its marker come from the same entry, so a customer's ANCL_ID is bound to
    // :ANCL_ID.
    for (const auto &[columna, valor] : valores) {
        columnas << columna;
        marcas << QLatin1Char(':') + columna;
    }
    tr.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(QLatin1String(d.tabla), columnas.join(QStringLiteral(", ")),
                        marcas.join(QStringLiteral(", "))),
               valores);
    return id;
}
