/*
 * Reads the cash registers of the user's branch, or every register when the branch is 0, in a
 * read-only transaction and returns them as code and name pairs ordered by code.
 */
#include "cajas.h"

#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"

QList<QPair<QString, QString>> cajas_del_usuario() {
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    // Branch 0 means no branch, so the query has no filter.
    const bool todas = fdm->sucursal == 0;
    db::Statement st(tr, todas ? QStringLiteral("select caja_id, caja_nombre from cajas "
                                                "order by caja_id")
                               : QStringLiteral("select caja_id, caja_nombre from cajas "
                                                "where sucu_id = :sucursal order by caja_id"));
    if (!todas)
        st.bind(QStringLiteral("sucursal"), fdm->sucursal);
    st.execute();
    QList<QPair<QString, QString>> cajas;
    while (st.next())
        cajas.append({st.value(0).toString(), st.value(1).toString()});
    tr.commit();
    return cajas;
}
