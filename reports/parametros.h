#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The rules of the report windows' parameters, callable without widgets: completion of empty
// fields, the checks and their messages, the default titles and the kind mask.
namespace parametros {

inline const QString kCajasInconsistente = QStringLiteral("Rango de cajas inconsistente.");
inline const QString kFechasInconsistente = QStringLiteral("Rango de fechas inconsistente.");
inline const QString kPrefijosInconsistente = QStringLiteral("Rango de prefijos inconsistente.");
inline const QString kNumerosInconsistente = QStringLiteral("Rango de numeros inconsistente.");
inline const QString kSinDatos =
    QStringLiteral("No hay datos que cumplan con los rangos especificados.");
inline const QString kGenerando = QStringLiteral("Generando informe. espere un momento...");

// The highest register id: an empty upper bound leaves the range open.
inline constexpr int kUltimaCaja = 2147483647;

// A range of registers as typed (empty: not given) and as completed.
struct RangoCajas {
    QString desde, hasta;
    int primera = 0, ultima = kUltimaCaja;
};
// "Saldo cajas": an empty bound is open; "Hasta" empty with "Desde" given is that register alone.
// The message of a failed check, empty when the range is good.
QString complete_cajas_saldo(RangoCajas &r);
// The other reports: an empty "Desde" is the first register; "Hasta" empty takes "Desde" when
// "Desde" was given, else the range is open. Never fails.
void complete_cajas(RangoCajas &r);

// "Rango de fechas inconsistente." when `hasta` is before `desde`.
QString valide_fechas(const QDate &desde, const QDate &hasta);

// The kinds of document of the registers, in mask-bit order.
struct Clase {
    QString casilla; // check box caption
    int bit;
    QString palabra; // word of the default title
};
const QList<Clase> &clases();
int mascara(const QList<bool> &marcadas);
QString palabras(const QList<bool> &marcadas);

// "Reporte consecutivos": both prefixes empty become "0" and "zz", both numbers likewise; then
// prefixes compare as texts, numbers as numbers when both are digits, else as texts.
struct RangoConsecutivos {
    QString prefijo_desde, prefijo_hasta, numero_desde, numero_hasta;
};
QString complete_consecutivos(RangoConsecutivos &r);

// Texts of dates in titles and statements.
QString fecha(const QDate &d);

// Default titles.
QString titulo_saldo(const QDate &fecha);
QString titulo_resumen(const QDate &desde, const QDate &hasta);
QString titulo_cajas(const QString &desde, const QString &hasta);
QString titulo_movimiento(const QString &caja_desde, const QString &caja_hasta, const QDate &desde,
                          const QDate &hasta);
QString titulo_cronologico(const QList<bool> &marcadas, const QString &pref_desde,
                           const QString &pref_hasta, const QDate &desde, const QDate &hasta);
QString titulo_consecutivos(const QList<bool> &marcadas, const RangoConsecutivos &r);
QString titulo_egresos(const QString &pref_desde, const QString &pref_hasta, const QDate &desde,
                       const QDate &hasta);

// The register filter of the registers: the text typed, or "0" when empty.
QString filtro_caja(const QString &texto);

} // namespace parametros
