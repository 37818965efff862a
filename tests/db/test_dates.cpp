/*
 * Tests the dates helpers: toText writes year/month/day with slashes whatever the default locale,
 * fromText reads only year-first text with one kind of separator, fromUserText also takes the
 * eight-digit and day/month/year forms, and fromCompact takes only eight digits. Each reading test
 * runs a table of inputs through the iso helper, so a refused input shows as an expected empty
 * string.
 */
#include "db/dates.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Readable on failure; an invalid date gives "".
std::string iso(const QDate &d) {
    return d.toString(Qt::ISODate).toStdString();
}
} // namespace

TEST(Dates, WritesSlashedText) {
    // Digits and separators must not follow the user's locale.
    const QLocale previous;
    // Egypt's Arabic locale has its own digits, so the expected ASCII text only comes out if
    // toText ignores the default locale.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(dates::toText(QDate(2024, 1, 5)).toStdString(), "2024/01/05");
    EXPECT_EQ(dates::toText(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3))).toStdString(),
              "2024/03/09 07:05:03");
    // Restores the locale before the next check so that later tests do not inherit it.
    QLocale::setDefault(previous);
    EXPECT_EQ(dates::toText(QDate()).toStdString(), "");
}

TEST(Dates, ReadsSlashedOrDashedText) {
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"2024/01/05", "2024-01-05"},
        {"2024-01-05", "2024-01-05"},
        {"2024/1/5", "2024-01-05"},
        {" 2024/12/31 ", "2024-12-31"},
        {"2024/02/29", "2024-02-29"},
        {"2023/02/29", ""},
        {"2024-01/05", ""},
        {"05/01/2024", ""},
        {"20240105", ""},
        {"2024/13/01", ""},
        {"", ""},
        {"2024/01/05x", ""},
        {"2024/001/05", ""},
        {"2024/01/05\n1", ""},
    };
    // Spaces around the text are dropped, but a trailing letter or an embedded newline is refused,
    // as are mixed separators, day-first order, a three-digit month and 29 February of a non-leap
    // year.
    for (const auto &c : cases)
        EXPECT_EQ(iso(dates::fromText(QString::fromUtf8(c.text))), c.expected) << c.text;
}

// What users type: the program's form, the eight digits and day/month/year.
TEST(Dates, ReadsTheFormsUsersType) {
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"2026/12/31", "2026-12-31"},
        {"2026-12-31", "2026-12-31"},
        {"20261231", "2026-12-31"},
        {"31/12/2026", "2026-12-31"},
        {"1-2-2026", "2026-02-01"},
        {" 5/1/2024 ", "2024-01-05"},
        {"31/02/2026", ""},
        {"2026123", ""},
        {"31/12-2026", ""},
        {"12/31/2026", ""},
        {"", ""},
    };
    // "12/31/2026" is refused because 31 cannot be a month, so the form read is day/month/year
    // only; "31/02/2026" reaches an invalid date and gives "".
    for (const auto &c : cases)
        EXPECT_EQ(iso(dates::fromUserText(QString::fromUtf8(c.text))), c.expected) << c.text;
}

TEST(Dates, ReadsEightDigitForm) {
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"20240105", "2024-01-05"}, {"20240229", "2024-02-29"},
        {"20230229", ""},           {"2024015", ""},
        {"202401055", ""},          {"2024/1/5", ""},
        {" 20240105", ""},          {"20240105\n", ""},
        {"2024010a", ""},
    };
    // Unlike fromText, nothing is trimmed here: a leading space or a trailing newline refuses the
    // text, as does a length other than eight or any non-digit.
    for (const auto &c : cases)
        EXPECT_EQ(iso(dates::fromCompact(QString::fromUtf8(c.text))), c.expected) << c.text;
}
