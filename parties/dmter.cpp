/*
 * Looks up third parties by NIT: names, client and supplier retention rates, the collector,
 * withholding bases, discount and credit limits, and, through stored procedures, the overdue
 * balance and the supplier's cost. Most methods pass one of the fixed queries to lea, which runs
 * it in its own read-only transaction and hands the first row to a lambda that copies columns out
 * through texto or dinero. Null columns and missing rows both come out as empty text or a default
 * Currency, so an empty returned name is how callers tell that the NIT is not of the expected
 * kind. dv computes a check digit without querying.
 */
#include "dmter.h"

#include "catalogo.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"

#include <functional>

// Global instance, null until something assigns it.
Tfdmter *fdmter = nullptr;

namespace {

// Every query takes the party's NIT as the bound parameter :nit. The client and supplier queries
// join terceros to their role table, so a NIT without that role returns no row.
const QString sqlCliente = QStringLiteral(
    "select t.terc_nit, terc_nom, vend_cod, clie_estado, clie_rtefte, clie_rteiva, clie_rteica, "
    "clie_rtftebase, clie_dtomax, clie_cupo from terceros t, clientes c "
    "where t.terc_nit = c.terc_nit and t.terc_nit = :nit");
const QString sqlProveedor = QStringLiteral(
    "select t.terc_nit, terc_nom, prov_retefte, prov_rteiva, prov_rteica, prov_rtftebase, "
    "prov_simplificado from terceros t, proveedores p "
    "where t.terc_nit = p.terc_nit and t.terc_nit = :nit");
const QString sqlTercero = QStringLiteral(
    "select terc_nit, terc_nom, terc_clie, terc_prov from terceros where terc_nit = :nit");
// The left join keeps the client row when its collector code matches no collector; COBR_ESTADO is
// then null.
const QString sqlCartera = QStringLiteral(
    "select terc_nom, clie_rtefte, clie_rteiva, clie_rteica, c.cobr_cod, cb.cobr_estado "
    "from terceros t join clientes c on c.terc_nit = t.terc_nit "
    "left join cobradores cb on cb.cobr_cod = c.cobr_cod where t.terc_nit = :nit");

using Fila = std::function<void(const db::Statement &)>;

// Runs a one-party query and hands its first row to `leer`; false when no row comes back.
bool lea(const QString &sql, const db::Params &params, const Fila &leer) {
    // Each lookup runs in its own read-only transaction, which is committed even when no row came
    // back; only the first row is handed over.
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    const bool hay = st.next();
    if (hay)
        leer(st);
    st.close();
    tr.commit();
    return hay;
}

bool lea(const QString &sql, const QString &nit, const Fila &leer) {
    return lea(sql, {{QStringLiteral("nit"), nit}}, leer);
}

// Null maps to an empty string, so callers treat a missing value and a missing row alike.
QString texto(const db::Statement &st, const char *columna) {
    const db::Value &v = st.value(QString::fromLatin1(columna));
    return v.isNull() ? QString() : v.toString();
}

Currency dinero(const db::Statement &st, const char *columna) {
    const db::Value &v = st.value(QString::fromLatin1(columna));
    return v.isNull() ? Currency() : v.toCurrency();
}

// Empty when the party has no row in the query or the column is null.
QString columna(const QString &sql, const QString &nit, const char *nombre) {
    QString valor;
    lea(sql, nit, [&](const db::Statement &st) { valor = texto(st, nombre); });
    return valor;
}

} // namespace

Tfdmter::Tfdmter(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmter"));
}

// Multiplies the digits, from the rightmost, by the weights in order, takes the sum modulo 11 and
// returns a remainder of 0 or 1 as it is, otherwise 11 minus the remainder. For "12": 2·3 + 1·7 =
// 13, 13 % 11 = 2, so the result is 9. Empty text, more digits than weights (15) or any non-digit
// gives dv_invalido.
int Tfdmter::dv(const QString &nit) {
    static constexpr int pesos[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    constexpr qsizetype maximo = sizeof(pesos) / sizeof(pesos[0]);
    if (nit.isEmpty() || nit.size() > maximo)
        return dv_invalido;
    int suma = 0;
    for (qsizetype i = 0; i < nit.size(); ++i) {
        const QChar c = nit.at(nit.size() - 1 - i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return dv_invalido;
        suma += (c.unicode() - '0') * pesos[i];
    }
    const int resto = suma % 11;
    return resto < 2 ? resto : 11 - resto;
}

bool Tfdmter::existe_nit(const QString &nit) {
    return lea(sqlTercero, nit, [](const db::Statement &) {});
}

QString Tfdmter::nom_tercero(const QString &nit) {
    return columna(sqlTercero, nit, "TERC_NOM");
}

QString Tfdmter::nombre_cliente(const QString &nit) {
    return columna(sqlCliente, nit, "TERC_NOM");
}

QString Tfdmter::nombre_proveedor(const QString &nit) {
    return columna(sqlProveedor, nit, "TERC_NOM");
}

QString Tfdmter::valide_proveedor(const QString &nit) {
    return columna(sqlTercero, nit, "TERC_PROV");
}

QString Tfdmter::valide_solocliente(const QString &nit) {
    return columna(sqlTercero, nit, "TERC_CLIE");
}

// Zero both when the NIT is not a client and when its collector is null.
int Tfdmter::cobrador_cliente(const QString &nit) {
    int cobrador = 0;
    lea(QStringLiteral("select cobr_cod from clientes where terc_nit = :nit"), nit,
        [&](const db::Statement &st) {
            const db::Value &v = st.value(0);
            cobrador = v.isNull() ? 0 : int(v.toInt64());
        });
    return cobrador;
}

// The outputs are written only for an active client (status "A"); when the NIT is not a client or
// the client is inactive, they keep the caller's values. A null status reads as empty and counts
// as inactive. Only the inactive case shows a message, but both cases return an empty name.
QString Tfdmter::valide_cliente(const QString &nit, QString &rtefte, QString &rteiva,
                                QString &rteica, QString &vendedor) {
    QString nombre;
    bool inactivo = false;
    lea(sqlCliente, nit, [&](const db::Statement &st) {
        if (texto(st, "CLIE_ESTADO") != QLatin1String("A")) {
            inactivo = true;
            return;
        }
        rtefte = texto(st, "CLIE_RTEFTE");
        rteiva = texto(st, "CLIE_RTEIVA");
        rteica = texto(st, "CLIE_RTEICA");
        vendedor = texto(st, "VEND_COD");
        nombre = texto(st, "TERC_NOM");
    });
    if (inactivo)
        fdm->dialogs().information(
            QStringLiteral("Cliente inactivo o bloqueado. consulte el estado del cliente."));
    return nombre;
}

QString Tfdmter::valide_proveedor_ret(const QString &nit, QString &rtefte, QString &rteiva,
                                      QString &rteica, QString &simplificado) {
    QString nombre;
    lea(sqlProveedor, nit, [&](const db::Statement &st) {
        // A rate the caller already set (anything but empty or "0") is kept; only blank rates take
        // the supplier's value.
        const auto tome = [&](QString &salida, const char *col) {
            if (salida.isEmpty() || salida == QLatin1String("0"))
                salida = texto(st, col);
        };
        tome(rtefte, "PROV_RETEFTE");
        tome(rteiva, "PROV_RTEIVA");
        tome(rteica, "PROV_RTEICA");
        simplificado = texto(st, "PROV_SIMPLIFICADO");
        nombre = texto(st, "TERC_NOM");
    });
    // For a supplier with simplificado "S", the IVA retention is replaced by the configured rate
    // with four decimals, or by "0" when the setting does not parse, whatever value was passed in.
    if (!nombre.isEmpty() && simplificado == QLatin1String("S")) {
        const auto tasa = Currency::parse(fdm->configuracion(conf::retencion_iva_simplificado));
        rteiva = tasa ? tasa->toPlainString(4) : QStringLiteral("0");
    }
    return nombre;
}

QString Tfdmter::valide_retenciones(const QString &nit, QString &rtefte, QString &rteiva,
                                    QString &rteica) {
    QString nombre;
    // Cleared first, so a NIT that is not a supplier leaves all three empty, unlike
    // valide_proveedor_ret.
    rtefte.clear();
    rteiva.clear();
    rteica.clear();
    lea(sqlProveedor, nit, [&](const db::Statement &st) {
        rtefte = texto(st, "PROV_RETEFTE");
        rteiva = texto(st, "PROV_RTEIVA");
        rteica = texto(st, "PROV_RTEICA");
        nombre = texto(st, "TERC_NOM");
    });
    return nombre;
}

QString Tfdmter::valide_clientCartera(const QString &nit, QString &cobrador) {
    QString rtefte, rteiva, rteica;
    return valide_retenCartera(nit, rtefte, rteiva, rteica, cobrador);
}

QString Tfdmter::valide_retenCartera(const QString &nit, QString &rtefte, QString &rteiva,
                                     QString &rteica, QString &cobrador) {
    QString nombre;
    rtefte.clear();
    rteiva.clear();
    rteica.clear();
    cobrador.clear();
    lea(sqlCartera, nit, [&](const db::Statement &st) {
        rtefte = texto(st, "CLIE_RTEFTE");
        rteiva = texto(st, "CLIE_RTEIVA");
        rteica = texto(st, "CLIE_RTEICA");
        // The collector is returned only when it is marked "S"; an unknown or inactive collector
        // leaves the output empty.
        if (texto(st, "COBR_ESTADO") == QLatin1String("S"))
            cobrador = texto(st, "COBR_COD");
        nombre = texto(st, "TERC_NOM");
    });
    return nombre;
}

bool Tfdmter::valide_tercero(const QString &nit) {
    // Asks the existe_tercero procedure; any answer but "S", null included, counts as not found
    // and is reported to the user.
    const bool ok = fdm->Talmera
                        .queryValue(QStringLiteral("select ok from existe_tercero(:nit)"),
                                    {{QStringLiteral("nit"), nit}})
                        .toString() == QLatin1String("S");
    if (!ok)
        fdm->dialogs().information(QStringLiteral("Tercero no encontrado."));
    return ok;
}

Currency Tfdmter::base_rtfte(const QString &nit) {
    Currency base;
    lea(sqlProveedor, nit, [&](const db::Statement &st) { base = dinero(st, "PROV_RTFTEBASE"); });
    return base;
}

Currency Tfdmter::base_rtfte_cli(const QString &nit) {
    Currency base;
    lea(sqlCliente, nit, [&](const db::Statement &st) { base = dinero(st, "CLIE_RTFTEBASE"); });
    return base;
}

double Tfdmter::descuento_max(const QString &nit) {
    double descuento = 0;
    lea(sqlCliente, nit, [&](const db::Statement &st) {
        const db::Value &v = st.value(QStringLiteral("CLIE_DTOMAX"));
        descuento = v.isNull() ? 0 : v.toDouble();
    });
    return descuento;
}

Currency Tfdmter::cupo_credito(const QString &nit) {
    Currency cupo;
    lea(sqlCliente, nit, [&](const db::Statement &st) { cupo = dinero(st, "CLIE_CUPO"); });
    return cupo;
}

Currency Tfdmter::cartera_vencida_cliente(const QString &nit, const QDate &fecha) {
    // An empty NIT returns a default Currency without querying; a sum over no rows comes back
    // null, which gives the same result.
    if (nit.isEmpty())
        return {};
    const db::Value saldo = fdm->Talmera.queryValue(
        QStringLiteral("select sum(saldo) from vencido_cliente(:nit, :fecha, 0, 'S')"),
        {{QStringLiteral("nit"), nit}, {QStringLiteral("fecha"), fecha}});
    return saldo.isNull() ? Currency() : saldo.toCurrency();
}

Currency Tfdmter::precio_proveedor(const QString &nit, const QString &articulo,
                                   const QDate &fecha) {
    // If either argument is empty, the method returns a default Currency without querying; a null
    // cost gives the same result.
    if (nit.isEmpty() || articulo.isEmpty())
        return {};
    const db::Value costo = fdm->Talmera.queryValue(
        QStringLiteral("select costo from costo_proveedor(:nit, :articulo, :fecha)"),
        {{QStringLiteral("nit"), nit},
         {QStringLiteral("articulo"), articulo},
         {QStringLiteral("fecha"), fecha}});
    return costo.isNull() ? Currency() : costo.toCurrency();
}
