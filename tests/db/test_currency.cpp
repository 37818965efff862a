/*
 * Exercises Currency, a fixed-point money type whose raw() is the amount times 10,000 held in a
 * signed 64-bit integer, so 1234567890123.45 gives 12345678901234500. Values are built through
 * parse, fromUnits, fromRaw and fromScaled, combined with arithmetic, and read back through raw,
 * toScaled, rounded, toPlainString and format. Each rounding case checks half away from zero on
 * both signs. The failure cases pin the outcome: domain_error for a zero divisor, overflow_error
 * carrying Currency::OverflowMessage for a result outside the int64 range, and an empty parse
 * result for malformed text.
 */
#include "db/currency.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// Turns a literal into a Currency or throws invalid_argument naming the text, so a mistyped
// fixture fails the test loudly instead of dereferencing an empty parse result.
Currency money(const char *text) {
    const auto c = Currency::parse(QString::fromUtf8(text));
    if (!c)
        throw std::invalid_argument(text);
    return *c;
}

// Renders with four decimals, every digit raw() holds, so comparisons through this string catch a
// difference of one raw unit and failures print readably.
std::string str(Currency c) {
    return c.toPlainString(4).toStdString();
}

} // namespace

TEST(Currency, LargeAmountsStayExact) {
    const Currency big = money("1234567890123.45");
    EXPECT_EQ(big.raw(), 12345678901234500);
    EXPECT_EQ(big.toPlainString(), "1234567890123.45");
    EXPECT_EQ(Currency::fromScaled(123456789012345, -2), big);
    EXPECT_EQ(big.toScaled(-2), 123456789012345);
    EXPECT_EQ(big * money("1.0000"), big);
    EXPECT_EQ(big / money("1"), big);
    // The product is 3703703670370.35, whose raw value of about 3.7e16 is still well inside the
    // int64 range.
    EXPECT_EQ(big * money("3"), money("3703703670370.35"));
}

TEST(Currency, DecimalSumsAreExact) {
    EXPECT_EQ(money("0.10") + money("0.20"), money("0.30"));
    Currency sum;
    for (int i = 0; i < 10000; ++i)
        sum += money("0.10");
    // Ten thousand additions of raw 1000 give raw 10,000,000, exactly 1000 units, with no drift.
    EXPECT_EQ(sum, Currency::fromUnits(1000));
    EXPECT_EQ(sum.format(), "1,000.00");
}

TEST(Currency, MultiplicationRoundsHalfAwayFromZero) {
    const struct {
        const char *a, *b, *expected;
    } cases[] = {
        {"2.5", "0.0001", "0.0003"},  {"-2.5", "0.0001", "-0.0003"}, {"1.2345", "1.1", "1.358"},
        {"-1.2345", "1.1", "-1.358"}, {"0.0001", "0.4", "0"},        {"0.0001", "-0.5", "-0.0001"},
        {"1.2344", "1.1", "1.3578"},  {"-3", "-0.5", "1.5"},
    };
    // First case traced: raw 25000 times raw 1 is 25000, divided by 10,000 gives 2.5 raw units,
    // which rounds away from zero to 3, that is 0.0003; 0.0001 * 0.4 gives 0.4 raw units and
    // rounds to 0.
    for (const auto &c : cases)
        EXPECT_EQ(str(money(c.a) * money(c.b)), str(money(c.expected))) << c.a << " * " << c.b;
}

TEST(Currency, DivisionRoundsHalfAwayFromZero) {
    const struct {
        const char *a, *b, *expected;
    } cases[] = {
        {"1", "3", "0.3333"},        {"2", "3", "0.6667"},   {"-2", "3", "-0.6667"},
        {"2", "-3", "-0.6667"},      {"-2", "-3", "0.6667"}, {"0.0001", "2", "0.0001"},
        {"-0.0001", "2", "-0.0001"}, {"0.0001", "3", "0"},   {"10", "4", "2.5"},
    };
    // 2/3 is 0.66666..., rounding up to 0.6667; 0.0001/3 is a third of a raw unit and becomes 0,
    // while 0.0001/2 is exactly half a unit and rounds away to 0.0001.
    for (const auto &c : cases)
        EXPECT_EQ(str(money(c.a) / money(c.b)), str(money(c.expected))) << c.a << " / " << c.b;

    // An integer divisor divides the raw value directly: raw 3 / 2 = 1.5 rounds to 2, so 0.0003 /
    // 2 gives 0.0002 and 0.0003 / -2 gives -0.0002.
    const struct {
        const char *a;
        int64_t n;
        const char *expected;
    } byInt[] = {
        {"1", 3, "0.3333"},      {"0.0001", 2, "0.0001"},   {"-0.0001", 2, "-0.0001"},
        {"0.0003", 2, "0.0002"}, {"0.0003", -2, "-0.0002"}, {"100", 8, "12.5"},
    };
    for (const auto &c : byInt)
        EXPECT_EQ(str(money(c.a) / c.n), str(money(c.expected))) << c.a << " / " << c.n;
}

TEST(Currency, RoundedAndScaledRoundHalfAwayFromZero) {
    const struct {
        const char *value;
        int decimals;
        const char *expected;
    } rounding[] = {
        {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"},  {"2.3449", 2, "2.34"},
        {"0.5", 0, "1"},        {"-0.5", 0, "-1"},       {"-2.4999", 0, "-2"},
        {"1.2345", 3, "1.235"}, {"1.2345", 4, "1.2345"}, {"-1.2345", 3, "-1.235"},
    };
    // Only an exact half moves away from zero, so -2.4999 rounded to 0 decimals stays -2.
    for (const auto &c : rounding)
        EXPECT_EQ(str(money(c.value).rounded(c.decimals)), str(money(c.expected)))
            << c.value << " to " << c.decimals;

    // toScaled(scale) returns an integer count of 10^scale units, rounding when the scale is
    // coarser than four decimals: 12.345 at -2 is 1234.5 cents and becomes 1235; at -6 it
    // multiplies, so 1.5 gives 1500000.
    const struct {
        const char *value;
        int scale;
        int64_t expected;
    } toScaled[] = {
        {"12.345", -2, 1235},  {"-12.345", -2, -1235}, {"12.3449", -2, 1234}, {"0.005", -2, 1},
        {"-0.005", -2, -1},    {"0.0049", -2, 0},      {"12.5", 0, 13},       {"-12.5", 0, -13},
        {"1.2345", -4, 12345}, {"1.5", -6, 1500000},
    };
    for (const auto &c : toScaled)
        EXPECT_EQ(money(c.value).toScaled(c.scale), c.expected) << c.value << " @ " << c.scale;

    // fromScaled reads the integer as a count of 10^scale units and rounds to four decimals when
    // the scale is finer: 123455 at -6 is 0.123455, which becomes 0.1235.
    const struct {
        int64_t value;
        int scale;
        const char *expected;
    } fromScaled[] = {
        {12345, -2, "123.45"},  {-12345, -2, "-123.45"},  {5, 0, "5"},
        {123455, -6, "0.1235"}, {-123455, -6, "-0.1235"}, {123449, -6, "0.1234"},
    };
    for (const auto &c : fromScaled)
        EXPECT_EQ(str(Currency::fromScaled(c.value, c.scale)), str(money(c.expected)))
            << c.value << " @ " << c.scale;
}

TEST(Currency, ZeroDivisorAndOverflowThrow) {
    EXPECT_THROW(money("1") / Currency(), std::domain_error);
    EXPECT_THROW(money("1") / int64_t(0), std::domain_error);
    // 9e14 units times 100 is 9e16 units, far past the roughly 9.22e14 units the raw int64 can
    // hold.
    EXPECT_THROW(Currency::fromUnits(900000000000000) * money("100"), std::overflow_error);
    EXPECT_THROW(Currency::fromScaled(std::numeric_limits<int64_t>::max(), 0), std::overflow_error);
    // min / -1 would be -min, one raw unit above max.
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<int64_t>::min()) / int64_t(-1),
                 std::overflow_error);
}

// Every operation that leaves the 64-bit range throws; none wraps to the other end.
TEST(Currency, OverflowIsAnErrorNeverAWrappedValue) {
    const Currency max = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<int64_t>::min());
    const Currency tiny = Currency::fromRaw(1);
    const struct {
        const char *what;
        std::function<Currency()> operation;
    } overflows[] = {
        {"max + tiny", [&] { return max + tiny; }},
        {"min + -tiny", [&] { return min + (-tiny); }},
        {"min - tiny", [&] { return min - tiny; }},
        {"max - -tiny", [&] { return max - (-tiny); }},
        {"max += tiny",
         [&] {
             Currency c = max;
             return c += tiny;
         }},
        {"min -= tiny",
         [&] {
             Currency c = min;
             return c -= tiny;
         }},
        {"-min", [&] { return -min; }},
        {"max * 2", [&] { return max * int64_t(2); }},
        {"min * -1", [&] { return min * int64_t(-1); }},
        {"big * -3", [&] { return money("400000000000000") * int64_t(-3); }},
        {"max * 1.0001", [&] { return max * money("1.0001"); }},
        {"max / 0.5", [&] { return max / money("0.5"); }},
        {"fromUnits(max / 10^4 + 1)",
         [&] { return Currency::fromUnits(std::numeric_limits<int64_t>::max() / 10000 + 1); }},
        {"fromUnits(min)",
         [&] { return Currency::fromUnits(std::numeric_limits<int64_t>::min()); }},
        {"fromScaled 10^17 @ -1", [&] { return Currency::fromScaled(100000000000000000, -1); }},
        {"toScaled(max, -6)", [&] { return Currency::fromRaw(max.toScaled(-6)); }},
    };
    // A case that returns instead of throwing is recorded by ADD_FAILURE with the value it
    // produced, and the loop goes on to the next case.
    for (const auto &c : overflows) {
        try {
            const Currency wrapped = c.operation();
            ADD_FAILURE() << c.what << " gave " << str(wrapped);
        } catch (const std::overflow_error &e) {
            // All overflow paths share one message text, checked by string equality.
            EXPECT_EQ(std::string(e.what()), Currency::OverflowMessage) << c.what;
        }
    }
    // The edges themselves still work.
    EXPECT_EQ(max - max + min + max, Currency::fromRaw(-1));
    // The int64 range is asymmetric: negating max gives min plus one raw unit, while -min is in
    // the overflow list above.
    EXPECT_EQ(-max, min + tiny);
    // 922337203685477 is the largest whole-unit count that fits: times 10,000 it stays below
    // 9223372036854775807.
    EXPECT_EQ(Currency::fromUnits(922337203685477).raw(), 9223372036854770000);
    EXPECT_EQ(Currency::fromUnits(-922337203685477) * int64_t(-1),
              Currency::fromUnits(922337203685477));
}

// A '#' slot drops leading zeros, so zero renders as '.00' under #,###.00, while a '0' before the
// point keeps a 0; an amount that rounds to zero at the picture's decimals, like -0.004, loses its
// minus sign.
TEST(Currency, FormatsWithPicture) {
    const struct {
        const char *value, *picture, *expected;
    } cases[] = {
        {"1234567.5", "#,###.00", "1,234,567.50"},
        {"-1234.5", "#,###.00", "-1,234.50"},
        {"0", "#,###.00", ".00"},
        {"0.5", "#,###.00", ".50"},
        {"-0.5", "#,###.00", "-.50"},
        {"0.5", "#,##0.00", "0.50"},
        {"-0.004", "#,###.00", ".00"},
        {"-0.004", "#,##0.00", "0.00"},
        {"0.005", "#,###.00", ".01"},
        {"-0.005", "#,###.00", "-.01"},
        {"999.995", "#,###.00", "1,000.00"},
        {"123", "#,###.00", "123.00"},
        {"1234.5", "#,###", "1,235"},
        {"1234.5", "0.00", "1234.50"},
        {"5", "0000", "0005"},
        {"1234.5", "#,###.##", "1,234.5"},
        {"1234", "#,###.##", "1,234"},
        {"1.5", "0.000000", "1.500000"},
        {"-922337203685477.5808", "#,##0.0000", "-922,337,203,685,477.5808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(money(c.value).format(QString::fromUtf8(c.picture)).toStdString(), c.expected)
            << c.value << " as " << c.picture;
    EXPECT_EQ(Currency::fromUnits(1234567).format(), "1,234,567.00");

    // toPlainString(decimals) writes no grouping and rounds half away from zero: -1234567.125
    // becomes -1234567.13, and -0.004 drops its sign once rounded to 0.00.
    const struct {
        const char *value;
        int decimals;
        const char *expected;
    } plain[] = {
        {"1234.5", 2, "1234.50"}, {"-0.004", 2, "0.00"}, {"-0.005", 2, "-0.01"},
        {"2.5", 0, "3"},          {"0", 2, "0.00"},      {"-1234567.125", 2, "-1234567.13"},
        {"1.2345", 4, "1.2345"},
    };
    for (const auto &c : plain)
        EXPECT_EQ(money(c.value).toPlainString(c.decimals).toStdString(), c.expected)
            << c.value << " with " << c.decimals;
}

TEST(Currency, ParsesWellFormedText) {
    // Accepted: surrounding spaces, one leading + or -, no digits on one side of the point, and
    // comma groups of exactly three. Digits past the fourth decimal round half away from zero, so
    // 0.00005 becomes raw 1 and 0.000049999 becomes 0.
    const struct {
        const char *text;
        int64_t raw;
    } cases[] = {
        {"1,234.56", 12345600},
        {"1234.56", 12345600},
        {"-12", -120000},
        {" 12.5 ", 125000},
        {"+3", 30000},
        {".5", 5000},
        {"-.5", -5000},
        {"5.", 50000},
        {"007", 70000},
        {"1,234,567", 12345670000},
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.000049999", 0},
        {"1.23456", 12346},
        {"922337203685477.5807", std::numeric_limits<int64_t>::max()},
        {"-922337203685477.5808", std::numeric_limits<int64_t>::min()},
    };
    for (const auto &c : cases) {
        const auto parsed = Currency::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->raw(), c.raw) << c.text;
    }
}

// Text parsed for a column of fewer decimals is rounded once, to that column.
TEST(Currency, ParsesToFewerDecimalsRoundingOnce) {
    const struct {
        const char *text;
        int decimals;
        int64_t raw;
    } cases[] = {
        {"0.00495", 2, 0},           {"0.005", 2, 100}, {"-0.125", 2, -1300}, {"2.345", 2, 23500},
        {"1,234.5649", 2, 12345600}, {"1.5", 0, 20000}, {"-2.5", 0, -30000},  {"0.00495", 4, 50},
    };
    // 0.00495 to two decimals gives 0 because it lies below the half-cent; rounding first to four
    // decimals (0.0050) and then to two would give 0.01.
    for (const auto &c : cases) {
        const auto parsed = Currency::parse(QString::fromUtf8(c.text), c.decimals);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->raw(), c.raw) << c.text << " a " << c.decimals;
    }
}

TEST(Currency, RejectsMalformedText) {
    // Rejected: inner spaces, signs after the digits or doubled, exponents, non-ASCII digits,
    // commas not followed by groups of exactly three, and values one raw unit beyond either int64
    // end.
    const char *cases[] = {
        "",
        "   ",
        "abc",
        "1.2.3",
        "12-",
        "1,2,,3",
        "-",
        ".",
        "+-1",
        "- 5",
        "1 234",
        "12,50",
        ",123",
        "1,23",
        "1234,567",
        "1,234,",
        "1,234.5,6",
        "1e5",
        "٣",
        "922337203685477.5808",
        "-922337203685477.5809",
        "99999999999999999999999",
        "1,23,456",
    };
    for (const char *text : cases)
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(text))) << text;
}
