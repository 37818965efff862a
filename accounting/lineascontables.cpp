/*
 * Reads what an account requires of its ledger lines, and links the debit and credit fields of a
 * line. lea_cuenta uses its own read-only transaction. excluyentes and proponga_saldo only change
 * fields the caller passes in.
 */
#include "lineascontables.h"

#include "db/field.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"

namespace lineas_contables {

std::optional<Cuenta> lea_cuenta(const QString &codigo) {
    std::optional<Cuenta> c;
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, q("select cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                           "cuen_basemin, cuen_porc, cuen_tipo from cuentas where cuen_cod = "
                           ":codigo"));
    st.bind(q("codigo"), codigo).execute();
    // The flags are true only for "S". The type is trimmed, so a padded value compares as a single
    // letter.
    if (st.next())
        c = Cuenta{st.value(0).toString(),           st.value(1).toString() == q("S"),
                   st.value(2).toString() == q("S"), st.value(3).toString() == q("S"),
                   st.value(4).toCurrency(),         st.value(5).toCurrency(),
                   st.value(6).toString().trimmed()};
    st.close();
    tr.commit();
    return c;
}

void excluyentes(db::Field &debito, db::Field &credito) {
    // The handlers keep references to the other field, so both fields must outlive them. A
    // non-zero debit entered while the credit is non-zero zeroes the credit. The credit's own
    // handler then sees zero and does nothing.
    debito.onChange = [&credito](db::Field &f) {
        if (!f.asCurrency().isZero() && !credito.asCurrency().isZero())
            credito.setValue(Currency());
    };
    credito.onChange = [&debito](db::Field &f) {
        if (!f.asCurrency().isZero() && !debito.asCurrency().isZero())
            debito.setValue(Currency());
    };
}

void proponga_saldo(db::Field &debito, db::Field &credito, Currency diferencia) {
    // For example, debits 100 and credits 70 give a diferencia of 30, which proposes a credit of
    // 30. A diferencia of -30 proposes a debit of 30, and 0 proposes a debit of 0.
    if (diferencia > Currency()) {
        debito.setValue(Currency());
        credito.setValue(diferencia);
    } else {
        credito.setValue(Currency());
        debito.setValue(-diferencia);
    }
}

} // namespace lineas_contables
