/*
 * Checks that db::packet encodes a list of Values into one Buffer and that read returns any one of
 * them by index, with its type, value and decimals intact.
 */
#include "db/rowpacket.h"

#include <gtest/gtest.h>

#include <limits>

using db::Value;

// Every kind of value comes back from a packet as it went in, at its own position.
TEST(RowPacket, ValuesRoundTripAtTheirPosition) {
    // Edge values: null, the int64 limits, currencies with their decimals, an empty string, text
    // beyond the Basic Multilingual Plane, 300 characters, year 1, a leap day, millisecond time,
    // UTC date-time and bytes with NUL and 0xff.
    const std::vector<Value> values = {
        Value(),
        Value(int64_t(0)),
        Value(int64_t(-1)),
        Value(std::numeric_limits<int64_t>::min()),
        Value(std::numeric_limits<int64_t>::max()),
        Value(Currency::fromRaw(-123456789)).withDecimals(2),
        Value(Currency::fromRaw(std::numeric_limits<int64_t>::min())).withDecimals(4),
        Value(-0.1),
        Value(QString()),
        Value(QStringLiteral("Compañía \"ñ\" ✓ 😀")),
        Value(QString(300, QLatin1Char('x'))),
        Value(QDate(1, 1, 1)),
        Value(QDate(2024, 2, 29)),
        Value(QTime(23, 59, 59, 999)),
        Value(QDateTime(QDate(2024, 3, 10), QTime(2, 30), Qt::UTC)),
        Value(QByteArray("\0\1\xff", 3)),
    };
    db::packet::Buffer buffer;
    db::packet::encode(buffer, values);
    for (int i = 0; i < int(values.size()); ++i) {
        const Value read = db::packet::read(buffer.data(), i);
        EXPECT_EQ(read.type(), values[i].type()) << i;
        EXPECT_TRUE(read == values[i]) << i << ": " << read.toString().toStdString();
        EXPECT_EQ(read.decimals(), values[i].decimals()) << i;
    }
    // Reading past the last index, or from a null pointer, gives a null Value instead of failing.
    EXPECT_TRUE(db::packet::read(buffer.data(), int(values.size())).isNull());
    EXPECT_TRUE(db::packet::read(nullptr, 0).isNull());
}
