#pragma once

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "numbering/tiposdocumento.h"

#include <QString>

// Stores the identifying columns of a document of a type, as a capture window's save would (a
// receipt also needs its cash register, a returned cheque its bank account and date).
inline void insertarDocumento(db::Connection &connection, int tipo, int id, const QString &prefijo,
                              const QString &numero) {
    const numeracion::TipoDocumento *t = numeracion::tipoDocumento(tipo);
    QString tipoColumna = t->filtraTipo ? QStringLiteral("tido_cod, ") : QString();
    QString tipoValor = t->filtraTipo ? QStringLiteral(":tipo, ") : QString();
    if (tipo == 61) {
        tipoColumna += QStringLiteral("caja_id, ");
        tipoValor += QStringLiteral("1, ");
    } else if (tipo == 77) {
        tipoColumna += QStringLiteral("cuba_cod, dvch_fecha, ");
        tipoValor += QStringLiteral("1, current_date, ");
    }
    db::Transaction tr(connection);
    {
        db::Statement st(tr, QStringLiteral("insert into %1 (%2, %3%4, %5) values (:id, "
                                            "%6:prefijo, :numero)")
                                 .arg(QLatin1String(t->tabla), QLatin1String(t->columnaId),
                                      tipoColumna, QLatin1String(t->columnaPrefijo),
                                      QLatin1String(t->columnaNumero), tipoValor));
        st.bind(QStringLiteral("id"), id);
        st.bind(QStringLiteral("prefijo"), prefijo);
        st.bind(QStringLiteral("numero"), numero);
        if (t->filtraTipo)
            st.bind(QStringLiteral("tipo"), tipo);
        st.execute();
    }
    tr.commit();
}
