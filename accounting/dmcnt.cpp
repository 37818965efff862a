/*
 * Holds the accounting session's shared helpers behind the global fdmcnt. They check accounts,
 * centres and voucher numbers against server procedures and tables, and keep the working period
 * (anocnt, percnt), moving it and saving it per user. Selections pass between windows through its
 * fields comprobante_sel, cuenta_sel and busqueda_sel. Messages go through fdm's dialogs, and the
 * beep is the replaceable pitido callback.
 */
#include "dmcnt.h"

#include "db/field.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"

#include <QApplication>

Tfdmcnt *fdmcnt = nullptr;

// Indexed by percnt: 0 to 11 are the months, 12 the adjustment period and 13 the closing one.
const std::array<QString, 14> Tfdmcnt::nombre_periodo = {
    q("Enero"),     q("Febrero"),   q("Marzo"),   q("Abril"),      q("Mayo"),
    q("Junio"),     q("Julio"),     q("Agosto"),  q("Septiembre"), q("Octubre"),
    q("Noviembre"), q("Diciembre"), q("Ajustes"), q("Cierre")};

Tfdmcnt::Tfdmcnt(QObject *parent) : QObject(parent), pitido([] { QApplication::beep(); }) {
    setObjectName(QStringLiteral("fdmcnt"));
    fdm->ConfigurarProviders(this);
}

bool Tfdmcnt::valide_cuenta(const QString &codigo) {
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select * from valide_cuenta_c(:cuenta)"));
    st.bind(QStringLiteral("cuenta"), codigo);
    st.execute();
    // No row yields -1, which falls to the default case and answers false without any message; 0
    // passes, and 1 to 4 each have their own message.
    const int error = st.next() ? st.value(QStringLiteral("ERROR")).toInt() : -1;
    st.close();
    tr.commit();
    const char *mensaje = nullptr;
    switch (error) {
    case 0:
        return true;
    case 1:
        mensaje = "La cuenta especificada no existe.";
        break;
    case 2:
        mensaje = "El código de cuenta está incompleto o demasiado largo.";
        break;
    case 3:
        mensaje = "La cuenta es de nivel inferior al mínimo afectable.";
        break;
    case 4:
        mensaje = "La cuenta indicada tiene auxiliares definidos.";
        break;
    default:
        return false;
    }
    fdm->dialogs().information(q(mensaje));
    return false;
}

bool Tfdmcnt::valide_centro(const QString &proyecto, const QString &centro) {
    const db::Value ok = fdm->Talmera.queryValue(
        QStringLiteral("select * from existe_centro(:proyecto, :centro)"),
        {{QStringLiteral("proyecto"), proyecto}, {QStringLiteral("centro"), centro}});
    // A null answer is not "S", so it is refused too.
    if (ok.toString() != QLatin1String("S")) {
        fdm->dialogs().information(QStringLiteral("Proyecto-Centro no encontrado."));
        return false;
    }
    return true;
}

QString Tfdmcnt::nom_cuenta(const QString &codigo) {
    const db::Value nombre = fdm->Talmera.queryValue(
        QStringLiteral("select cuen_nom from cuentas where cuen_cod = :cuenta"),
        {{QStringLiteral("cuenta"), codigo}});
    // An unknown code answers an empty string.
    return nombre.isNull() ? QString() : nombre.toString();
}

bool Tfdmcnt::existe_ComContable(const QString &tipo, const QString &prefijo,
                                 const QString &numero) {
    // An empty number answers false without a query and leaves comprobante_sel as it was.
    if (numero.isEmpty())
        return false;
    const db::Value consec = fdm->Talmera.queryValue(
        QStringLiteral("select enco_consec from comprobante_encabezado where tico_cod = :tipo "
                       "and prco_pref = :prefijo and enco_numero = :numero"),
        {{QStringLiteral("tipo"), tipo},
         {QStringLiteral("prefijo"), prefijo},
         {QStringLiteral("numero"), Tfdm::complete_numero(numero)}});
    // Sets comprobante_sel to the found voucher's consecutive, or clears it when there is none.
    comprobante_sel = consec.isNull() ? QString() : consec.toString();
    return !consec.isNull();
}

bool Tfdmcnt::valide_NumComConta(const QString &tipo, const QString &prefijo, db::Field &numero,
                                 const QString &propuesto) {
    const QString escrito = numero.asString();
    if (escrito.isEmpty())
        return true;
    comprobante_sel.clear();
    if (!existe_ComContable(tipo, prefijo, escrito))
        return true;
    // Only the number the prefix proposed is moved on automatically; a number the user typed that
    // is already taken goes to the question below.
    if (Tfdm::complete_numero(escrito) == Tfdm::complete_numero(propuesto)) {
        // A proposal that is not a whole number cannot be counted on: the user is asked instead.
        bool esNumero = false;
        qlonglong siguiente = escrito.trimmed().toLongLong(&esNumero);
        if (esNumero && siguiente >= 0) {
            QString libre;
            // Each step stores the candidate as the prefix's number and then checks it. With 15
            // proposed and taken, 16 taken and 17 free, the prefix is written 16 and then 17, and
            // the field gets 17 as completed by complete_numero.
            do {
                libre = Tfdm::complete_numero(QString::number(++siguiente));
                fdm->Talmera.execute(
                    QStringLiteral("update prefijos_conta set pref_numero = :numero "
                                   "where tico_cod = :tipo and prco_pref = :prefijo"),
                    {{QStringLiteral("numero"), libre},
                     {QStringLiteral("tipo"), tipo},
                     {QStringLiteral("prefijo"), prefijo}});
            } while (existe_ComContable(tipo, prefijo, libre));
            numero.setValue(libre);
            return true;
        }
    }
    // Yes returns true with comprobante_sel still holding the existing voucher, for the caller to
    // open; no clears it and refuses the number.
    if (fdm->dialogs().confirm(QStringLiteral("Comprobante ") + escrito +
                               QStringLiteral(" previamente registrado. Consultar?")))
        return true;
    comprobante_sel.clear();
    return false;
}

QString Tfdmcnt::compone_fecha(int dia) {
    const int ano = anocnt.toInt();
    int ultimo = 0; // period 13 has no last day
    // percnt is zero-based: 1 is February (29 days when the year divides by 4), and 3, 5, 8 and 10
    // are the 30-day months. Period 12 takes 31 days and period 13 is not clamped.
    switch (percnt) {
    case 1:
        ultimo = ano % 4 == 0 ? 29 : 28;
        break;
    case 3:
    case 5:
    case 8:
    case 10:
        ultimo = 30;
        break;
    case 13:
        break;
    default:
        ultimo = 31;
    }
    // A day past the month's end is cut to its last day with a beep: day 31 with percnt 3 becomes
    // 30.
    if (ultimo > 0 && dia > ultimo) {
        dia = ultimo;
        pitido();
    }
    // The year is padded to four digits, percnt+1 to two and the day to two, so percnt 13 gives
    // month 14.
    return anocnt.rightJustified(4, QLatin1Char('0')) +
           QString::number(percnt + 1).rightJustified(2, QLatin1Char('0')) +
           QString::number(dia).rightJustified(2, QLatin1Char('0'));
}

void Tfdmcnt::mes_mas() {
    // From period 12 or beyond, moves to January of the next year, so this step never reaches
    // percnt 13.
    if (percnt >= 12) {
        anocnt = QString::number(anocnt.toInt() + 1);
        percnt = 0;
    } else {
        ++percnt;
    }
    guarde_periodo();
}

void Tfdmcnt::mes_menos() {
    const int anoInicio = fdm->configuracion(conf::ano_inicio).toInt();
    // In the starting year the period stops at the configured start month (one-based, so
    // mes_inicio 3 stops at percnt 2) with a beep; the period is saved either way.
    if (anocnt.toInt() <= anoInicio) {
        const int mesInicio = fdm->configuracion(conf::mes_inicio).toInt();
        if (percnt > mesInicio - 1)
            --percnt;
        else
            pitido();
    } else if (percnt == 0) {
        // Going back from January lands on period 12 of the previous year.
        anocnt = QString::number(anocnt.toInt() - 1);
        percnt = 12;
    } else {
        --percnt;
    }
    guarde_periodo();
}

void Tfdmcnt::guarde_periodo() {
    // USUARIO is read-only to the user role; the procedure holds the right to write it.
    fdm->Talmera.execute(QStringLiteral("execute procedure guarde_periodo_usuario(:usuario, "
                                        ":ano, :periodo)"),
                         {{QStringLiteral("ano"), anocnt},
                          {QStringLiteral("periodo"), percnt},
                          {QStringLiteral("usuario"), fdm->usuario}});
}
