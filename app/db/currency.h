#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// Fixed-point money: a signed 64-bit count of ten-thousandths. Addition, subtraction and
// comparison are exact; multiplication and division round once, half away from zero, to four
// decimals (see roundedDiv in currency.cpp, the only rounding policy of the type). Every
// operation is checked: a result that does not fit in 64 bits throws std::overflow_error (with
// a message a user can read), never a wrapped value.
class Currency {
public:
    static constexpr int64_t Scale = 10000;
    // The message of every overflow.
    static const char *const OverflowMessage;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths) { return Currency(tenThousandths); }
    static Currency fromUnits(int64_t units);
    // A scaled integer as a database column carries it (value * 10^scale, scale <= 0).
    // Digits beyond four decimals are rounded half away from zero.
    static Currency fromScaled(int64_t value, int scale);
    // Parses user or database text: optional sign, digits with optional "," thousands
    // separators, optional "." and decimals (more than four are rounded). A comma is accepted
    // only as a thousands separator ("1,234", not "12,50", which a Spanish user may mean as
    // 12.50). Surrounding spaces are ignored. Empty or malformed text, or a value outside the
    // 64-bit range, gives nullopt. The value is rounded once, to `decimals` (0 to 4): typing
    // 0.00495 into a two-decimal amount gives 0.00, not 0.0050 rounded again to 0.01.
    static std::optional<Currency> parse(const QString &text, int decimals = 4);

    constexpr int64_t raw() const { return m_value; }
    // The value as a scaled integer with the given scale (<= 0), rounded half away from zero.
    int64_t toScaled(int scale) const;
    double toDouble() const { return double(m_value) / Scale; }

    // Plain text with "." as decimal point and the given number of decimals (0..4), no
    // thousands separators, rounded half away from zero: 1234.5 -> "1234.50".
    QString toPlainString(int decimals = 2) const;
    // Formats with a picture such as "#,###.00", "#,##0.00", "0.00", "#,###": '#' optional digit,
    // '0' required digit, ',' anywhere in the integer part switches on thousands grouping, the
    // part after '.' gives the decimals ('0' always shown, '#' dropped when a trailing zero).
    // "#,###.00" shows 0.5 as ".50", as the picture says. A value that rounds to zero has no sign.
    QString format(const QString &picture = QStringLiteral("#,###.00")) const;

    // Rounds to the given number of decimals (0..4), half away from zero; four or more leave the
    // value as it is.
    Currency rounded(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    Currency operator*(int64_t n) const;
    Currency operator*(Currency o) const;
    // Division by zero throws std::domain_error.
    Currency operator/(Currency o) const;
    Currency operator/(int64_t n) const;

    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool isZero() const { return m_value == 0; }

private:
    constexpr explicit Currency(int64_t v) : m_value(v) {}
    int64_t m_value = 0;
};
