/*
 * Money arithmetic done in 128-bit intermediates: products, quotients and scale changes are
 * computed as __int128, rounded once by roundedDiv, then narrowed to int64, which throws on
 * overflow. Addition, subtraction and integer multiplication use the compiler's overflow builtins
 * instead. Scale conversions go through shifted. toPlainString and format both take their digits
 * from digitsOf. parse builds the value in tenths of the last kept decimal and rounds it once.
 */
#include "db/currency.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

Wide pow10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The type's single rounding policy: num / den, ties and above rounded half away from zero.
Wide roundedDiv(Wide num, Wide den) {
    if (den == 0)
        throw std::domain_error("Currency: division by zero");
    // A positive divisor makes r carry num's sign, so one test on |r| rounds both signs alike.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    Wide r = num % den; // same sign as num
    // Example: -25 / 10 gives q = -2 and r = -5; 2*5 >= 10, so q becomes -3 (-2.5 rounds away from
    // zero).
    if (2 * (r < 0 ? -r : r) >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

[[noreturn]] void overflow() {
    throw std::overflow_error(Currency::OverflowMessage);
}

int64_t narrow(Wide v) {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        overflow();
    return int64_t(v);
}

// v * 10^shift, rounded when shift is negative. Beyond 10^19 either the result overflows or,
// dividing, nothing of an int64 is left.
Wide shifted(Wide v, int shift) {
    // Zero returns before the shift bound, so a zero passes at any scale.
    if (shift >= 0) {
        if (v == 0)
            return 0;
        if (shift > 19)
            overflow();
        return v * pow10(shift);
    }
    if (shift < -19)
        return 0;
    // Example: shifted(12345, -2) = roundedDiv(12345, 100) = 123.
    return roundedDiv(v, pow10(-shift));
}

// The value rounded to `decimals` and split into sign and digit strings for display; decimals
// beyond four are zeros.
struct Digits {
    bool negative = false;
    QString integer;
    QString fraction;
};

// Example: raw 12345 (1.2345) with 2 decimals: kept 2, units 123, integer "1", fraction "23". With
// 6 decimals the fraction is "2345" then "00".
Digits digitsOf(int64_t raw, int decimals) {
    decimals = std::max(decimals, 0);
    const int kept = std::min(decimals, 4);
    const Wide units = roundedDiv(raw, pow10(4 - kept)); // count of 10^-kept
    const Wide mag = units < 0 ? -units : units;
    const Wide unit = pow10(kept);
    Digits d;
    d.negative = units < 0;
    d.integer = QString::number(quint64(mag / unit));
    // Padding keeps leading zeros: with kept 2, mag % unit = 5 gives "05".
    d.fraction = kept ? QString::number(quint64(mag % unit)).rightJustified(kept, u'0') : QString();
    d.fraction += QString(decimals - kept, u'0');
    return d;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

const char *const Currency::OverflowMessage =
    "El importe excede el valor máximo que se puede manejar (922,337,203,685,477.5807).";

Currency Currency::fromUnits(int64_t units) {
    int64_t v;
    if (__builtin_mul_overflow(units, Scale, &v))
        overflow();
    return Currency(v);
}

Currency Currency::operator-() const {
    // The minimum int64 has no positive counterpart.
    if (m_value == std::numeric_limits<int64_t>::min())
        overflow();
    return Currency(-m_value);
}

Currency Currency::operator+(Currency o) const {
    int64_t v;
    if (__builtin_add_overflow(m_value, o.m_value, &v))
        overflow();
    return Currency(v);
}

Currency Currency::operator-(Currency o) const {
    int64_t v;
    if (__builtin_sub_overflow(m_value, o.m_value, &v))
        overflow();
    return Currency(v);
}

Currency Currency::operator*(int64_t n) const {
    int64_t v;
    if (__builtin_mul_overflow(m_value, n, &v))
        overflow();
    return Currency(v);
}

Currency Currency::fromScaled(int64_t value, int scale) {
    // The columns' own scales (0 to 4 decimals), on the path of every fetched amount.
    if (scale <= 0 && scale >= -4) {
        // Index 4 + scale maps scales -4..0 to factors 10000..1. Example: 1234 at scale -2 gives
        // 1234 * 100 = 123400, that is 12.34.
        static constexpr int64_t factor[] = {1, 10, 100, 1000, 10000};
        int64_t v;
        if (__builtin_mul_overflow(value, factor[4 + scale], &v))
            overflow();
        return Currency(v);
    }
    // Positive scales and scales below -4 take the general path; at scale -6 the shift of -2
    // rounds two digits away.
    return Currency(narrow(shifted(value, 4 + scale)));
}

int64_t Currency::toScaled(int scale) const {
    // Example: 12.3456 at scale -2 shifts by -2: 123456 becomes 1235.
    return narrow(shifted(m_value, -scale - 4));
}

Currency Currency::operator*(Currency o) const {
    // Both operands are counted in ten-thousandths, so the product carries Scale twice. Example:
    // 1.5 * 2.0 gives 15000 * 20000 / 10000 = 30000.
    return Currency(narrow(roundedDiv(Wide(m_value) * o.m_value, Scale)));
}

Currency Currency::operator/(Currency o) const {
    // The dividend is scaled up first so the quotient stays in ten-thousandths.
    return Currency(narrow(roundedDiv(Wide(m_value) * Scale, o.m_value)));
}

Currency Currency::operator/(int64_t n) const {
    return Currency(narrow(roundedDiv(m_value, n)));
}

Currency Currency::rounded(int decimals) const {
    if (decimals >= 4)
        return *this;
    const int drop = 4 - decimals;
    // Example: 1.2355 to 2 decimals drops 2 digits, 12355 becomes 124, then 12400 (1.24).
    return Currency(narrow(shifted(shifted(m_value, -drop), drop)));
}

QString Currency::toPlainString(int decimals) const {
    const Digits d = digitsOf(m_value, decimals);
    QString s = d.negative ? QStringLiteral("-") : QString();
    s += d.integer;
    if (!d.fraction.isEmpty())
        s += u'.' + d.fraction;
    return s;
}

// Example: "#,##0.00" with 1234567.891 gives minInt 1, minFrac 2, maxFrac 2, digits "1234567" and
// "89", then "1,234,567.89".
QString Currency::format(const QString &picture) const {
    const qsizetype dot = picture.indexOf(u'.');
    const QString intPic = dot < 0 ? picture : picture.left(dot);
    const QString fracPic = dot < 0 ? QString() : picture.mid(dot + 1);
    const bool grouping = intPic.contains(u',');
    const int minInt = int(intPic.count(u'0'));
    const int minFrac = int(fracPic.count(u'0'));
    const int maxFrac = minFrac + int(fracPic.count(u'#'));

    const Digits d = digitsOf(m_value, maxFrac);
    // A zero integer part is emptied so a picture without '0' shows nothing there; the padding
    // restores one '0' per required digit.
    QString integer = d.integer == QLatin1String("0") ? QString() : d.integer;
    integer = integer.rightJustified(minInt, u'0');
    if (grouping)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    QString fraction = d.fraction;
    // Only the '#' positions beyond minFrac lose trailing zeros.
    while (fraction.size() > minFrac && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString s = d.negative ? QStringLiteral("-") : QString();
    s += integer;
    if (!fraction.isEmpty())
        s += u'.' + fraction;
    return s;
}

std::optional<Currency> Currency::parse(const QString &text, int decimals) {
    const int kept = std::clamp(decimals, 0, 4);
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';

    // Integer part; a comma must sit between groups of three digits.
    Wide integer = 0;
    int digits = 0;     // digits read in total
    int group = 0;      // digits since the last comma
    bool comma = false; // a comma has been read
    for (; i < t.size() && t[i] != u'.'; ++i) {
        if (isDigit(t[i])) {
            integer = integer * 10 + (t[i].unicode() - u'0');
            // A bound near 10^19 keeps the scaled arithmetic below the __int128 range; the exact
            // int64 limit is checked at the end.
            if (integer > pow10(19))
                return std::nullopt;
            ++digits;
            ++group;
        } else if (t[i] == u',') {
            // The first group may have one to three digits, each later group exactly three.
            // "12,50" ends on a group of two and fails at the check after the loop.
            if (group == 0 || group > 3 || (comma && group != 3))
                return std::nullopt;
            comma = true;
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    if (comma && group != 3)
        return std::nullopt;

    // Fraction: the digit after the last one kept is enough to round the rest half away from
    // zero.
    Wide fraction = 0;
    int read = 0;
    if (i < t.size()) {
        for (++i; i < t.size(); ++i) {
            if (!isDigit(t[i]))
                return std::nullopt;
            // Only kept + 1 digits are stored. Later digits are still counted and must be digits.
            if (read < kept + 1)
                fraction = fraction * 10 + (t[i].unicode() - u'0');
            ++read;
            ++digits;
        }
    }
    // Text such as "", "-" or "." has no digit and is rejected.
    if (digits == 0)
        return std::nullopt;

    // Example: "0.00495" with 2 decimals stores 004 (read 5, so a factor of 1). tenths is 4, which
    // rounds to 0. "1.5" gives 1000 + 500 = 1500, which becomes 150, then 15000.
    const Wide tenths =
        integer * pow10(kept + 1) + fraction * pow10(kept + 1 - std::min(read, kept + 1));
    // The sign is applied before rounding, so halves round away from zero on both sides.
    const Wide value = roundedDiv(negative ? -tenths : tenths, 10) * pow10(4 - kept);
    if (value > std::numeric_limits<int64_t>::max() || value < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return Currency(int64_t(value));
}
