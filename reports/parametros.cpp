/*
 * Turns the raw texts of the report windows' fields into checked ranges, a kind mask and default
 * titles, without touching widgets. The range functions rewrite their argument in place, so a
 * caller that keeps the struct keeps the completed values. A check returns a message, and an empty
 * QString means the range passed. clases() is the one table read by both mascara() and palabras(),
 * so its order fixes which bit and which title word each position of a list of ticks stands for.
 */
#include "parametros.h"

namespace parametros {

namespace {

// True only for one to 18 ASCII digits; the length cap keeps toLongLong() below overflow, since
// eighteen nines still fit in a signed 64-bit value.
bool digitos(const QString &t) {
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int caja(const QString &t, int vacia) {
    bool ok = false;
    // Surrounding spaces are ignored; a text that is not an integer, such as letters or an empty
    // field, yields the given default.
    const qlonglong n = t.trimmed().toLongLong(&ok);
    if (!ok)
        return vacia;
    // Negatives become 0 and anything above the int range becomes kUltimaCaja, so " -3" gives
    // register 0.
    return int(std::clamp<qlonglong>(n, 0, kUltimaCaja));
}

} // namespace

QString complete_cajas_saldo(RangoCajas &r) {
    r.desde = r.desde.trimmed();
    r.hasta = r.hasta.trimmed();
    // "5" and "" become the range 5...5, one register; "" and "" stay open as 0...kUltimaCaja.
    if (!r.desde.isEmpty() && r.hasta.isEmpty())
        r.hasta = r.desde;
    r.primera = caja(r.desde, 0);
    r.ultima = caja(r.hasta, kUltimaCaja);
    // Only a lower bound above the upper one fails, as with "9" and "3"; an empty or unreadable
    // bound always takes the widest value.
    return r.primera > r.ultima ? kCajasInconsistente : QString();
}

void complete_cajas(RangoCajas &r) {
    r.desde = r.desde.trimmed();
    r.hasta = r.hasta.trimmed();
    if (!r.desde.isEmpty() && r.hasta.isEmpty())
        r.hasta = r.desde;
    r.primera = caja(r.desde, 0);
    r.ultima = caja(r.hasta, kUltimaCaja);
}

QString valide_fechas(const QDate &desde, const QDate &hasta) {
    return hasta < desde ? kFechasInconsistente : QString();
}

const QList<Clase> &clases() {
    static const QList<Clase> c = {
        {QStringLiteral("Recibos de caja"), 1, QStringLiteral("Recibos,")},
        {QStringLiteral("Egresos"), 2, QStringLiteral("Egresos,")},
        {QStringLiteral("Cambios de documento"), 4, QStringLiteral("Cambios,")},
        {QStringLiteral("Consignación de tarjetas"), 8, QStringLiteral("C.Tarjetas,")},
        {QStringLiteral("Recibos provisionales"), 16, QStringLiteral("R.Provisional,")},
        {QStringLiteral("Traslados entre cajas"), 32, QStringLiteral("Traslados,")},
    };
    return c;
}

int mascara(const QList<bool> &marcadas) {
    int m = 0;
    // Bounded by both lengths, so extra ticks or a short list are ignored; ticking the first and
    // third kinds gives 1 + 4 = 5.
    for (qsizetype i = 0; i < marcadas.size() && i < clases().size(); ++i)
        if (marcadas[i])
            m += clases()[i].bit;
    return m;
}

QString palabras(const QList<bool> &marcadas) {
    QString t;
    // Each word carries its own comma, so the first and third kinds give "Recibos,Cambios,".
    for (qsizetype i = 0; i < marcadas.size() && i < clases().size(); ++i)
        if (marcadas[i])
            t += clases()[i].palabra;
    return t;
}

QString complete_consecutivos(RangoConsecutivos &r) {
    // Filled only when both bounds are empty; a single empty bound stays empty and is compared as
    // it is.
    if (r.prefijo_desde.isEmpty() && r.prefijo_hasta.isEmpty()) {
        r.prefijo_desde = QStringLiteral("0");
        r.prefijo_hasta = QStringLiteral("zz");
    }
    if (r.numero_desde.isEmpty() && r.numero_hasta.isEmpty()) {
        r.numero_desde = QStringLiteral("0");
        r.numero_hasta = QStringLiteral("zz");
    }
    if (QString::compare(r.prefijo_desde, r.prefijo_hasta, Qt::CaseSensitive) > 0)
        return kPrefijosInconsistente;
    // "9" and "10" pass as numbers although "9" sorts after "10" as text; "A9" with "A10" falls
    // back to text and fails.
    if (digitos(r.numero_desde) && digitos(r.numero_hasta)) {
        if (r.numero_desde.toLongLong() > r.numero_hasta.toLongLong())
            return kNumerosInconsistente;
    } else if (QString::compare(r.numero_desde, r.numero_hasta, Qt::CaseSensitive) > 0) {
        return kNumerosInconsistente;
    }
    return {};
}

QString fecha(const QDate &d) {
    // Four-digit year, then month and day, zero-padded and slash-separated.
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

QString titulo_saldo(const QDate &f) {
    return QStringLiteral("Fecha: ") + fecha(f);
}

QString titulo_resumen(const QDate &desde, const QDate &hasta) {
    return QStringLiteral("Resumen : ") + fecha(desde) + QStringLiteral("...") + fecha(hasta);
}

QString titulo_cajas(const QString &desde, const QString &hasta) {
    return QStringLiteral("Cajas : ") + desde + QStringLiteral("...") + hasta;
}

QString titulo_movimiento(const QString &caja_desde, const QString &caja_hasta, const QDate &desde,
                          const QDate &hasta) {
    return QStringLiteral("Cajas:") + caja_desde + QStringLiteral("...") + caja_hasta +
           QStringLiteral(" Fechas: ") + fecha(desde) + QStringLiteral("...") + fecha(hasta);
}

QString titulo_cronologico(const QList<bool> &marcadas, const QString &pref_desde,
                           const QString &pref_hasta, const QDate &desde, const QDate &hasta) {
    return QStringLiteral("Comprobantes:") + palabras(marcadas) + QStringLiteral("Pref: ") +
           pref_desde + QLatin1Char(':') + pref_hasta + QStringLiteral(",Fechas: ") + fecha(desde) +
           QLatin1Char(':') + fecha(hasta);
}

QString titulo_consecutivos(const QList<bool> &marcadas, const RangoConsecutivos &r) {
    return QStringLiteral("Comprobantes:") + palabras(marcadas) + QStringLiteral("Numeros: ") +
           r.prefijo_desde + r.numero_desde + QStringLiteral("...") + r.prefijo_hasta +
           r.numero_hasta;
}

QString titulo_egresos(const QString &pref_desde, const QString &pref_hasta, const QDate &desde,
                       const QDate &hasta) {
    return QStringLiteral("Egresos:") + QStringLiteral("Pref: ") + pref_desde + QLatin1Char(':') +
           pref_hasta + QStringLiteral(",Fechas: ") + fecha(desde) + QLatin1Char(':') +
           fecha(hasta);
}

QString filtro_caja(const QString &texto) {
    const QString t = texto.trimmed();
    // Spaces are dropped before the test, so a field of blanks also sends "0".
    return t.isEmpty() ? QStringLiteral("0") : t;
}

} // namespace parametros
