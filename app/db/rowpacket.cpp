/*
 * Encodes a row of Values as a byte packet and reads single values back from it. A packet starts
 * with the value count as a varint, then each value as a tag byte followed by its payload.
 * Integers, dates and timestamp days use zigzag signed varints, and decimals carry their scale
 * inside the tag. read reaches a value by skipping every earlier one, so lookup cost grows with
 * the index.
 */
#include "db/rowpacket.h"

#include "db/dates.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace packet {

namespace {

// Base-128 varint with seven bits per byte, low bits first; a set high bit means more bytes
// follow. 300 is read from 0xAC 0x02.
uint64_t getVarint(const uint8_t *&p) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
}

int64_t getSigned(const uint8_t *&p) {
    const uint64_t v = getVarint(p);
    // Zigzag decoding: 3 gives -2, and 4 gives 2.
    return int64_t(v >> 1) ^ -int64_t(v & 1);
}

// Must step over exactly the bytes append writes for each tag; decimal tags fall to the default.
void skip(const uint8_t *&p) {
    const uint8_t tag = *p++;
    switch (tag) {
    case Null:
        return;
    case Double:
        p += sizeof(double);
        return;
    case Text:
    case Bytes:
        p += getVarint(p);
        return;
    case Timestamp:
        getVarint(p);
        getVarint(p);
        return;
    default: // Integer, Date, Time, Decimal: one varint
        getVarint(p);
        return;
    }
}

} // namespace

void append(Buffer &out, const Value &value) {
    switch (value.type()) {
    case Value::Type::Null:
        out.push_back(Null);
        return;
    case Value::Type::Integer:
        out.push_back(Integer);
        putSigned(out, value.toInt64());
        return;
    case Value::Type::Decimal:
        // The scale, capped at 15, is added to the tag; read recovers it as tag minus Decimal.
        out.push_back(uint8_t(Decimal + std::min(value.decimals(), 15)));
        putSigned(out, value.toCurrency().raw());
        return;
    case Value::Type::Double: {
        out.push_back(Double);
        const double d = value.toDouble();
        // The double is stored as its raw native bytes.
        const auto *b = reinterpret_cast<const uint8_t *>(&d);
        out.insert(out.end(), b, b + sizeof d);
        return;
    }
    case Value::Type::Text: {
        out.push_back(Text);
        const QByteArray utf8 = value.toString().toUtf8();
        putBytes(out, utf8.constData(), size_t(utf8.size()));
        return;
    }
    case Value::Type::Bytes: {
        out.push_back(Bytes);
        const QByteArray bytes = value.toBytes();
        putBytes(out, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case Value::Type::Date:
        out.push_back(Date);
        // Julian days are written signed so that dates before day zero still encode.
        putSigned(out, value.toDate().toJulianDay());
        return;
    case Value::Type::Time:
        out.push_back(Time);
        putVarint(out, uint64_t(value.toTime().msecsSinceStartOfDay()));
        return;
    case Value::Type::Timestamp: {
        const QDateTime ts = value.toDateTime();
        out.push_back(Timestamp);
        putSigned(out, ts.date().toJulianDay());
        putVarint(out, uint64_t(ts.time().msecsSinceStartOfDay()));
        return;
    }
    }
}

void encode(Buffer &out, const std::vector<Value> &values) {
    begin(out, int(values.size()));
    for (const Value &v : values)
        append(out, v);
}

Value read(const uint8_t *p, int index) {
    // A null packet, a negative index or an index at or past the count gives a null Value.
    if (!p || index < 0)
        return {};
    const int count = int(getVarint(p));
    if (index >= count)
        return {};
    for (int i = 0; i < index; ++i)
        skip(p);
    const uint8_t tag = *p++;
    switch (tag) {
    case Null:
        return {};
    case Integer:
        return Value(getSigned(p));
    case Double: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return Value(d);
    }
    case Text: {
        const auto size = qsizetype(getVarint(p));
        return Value(QString::fromUtf8(reinterpret_cast<const char *>(p), size));
    }
    case Bytes: {
        const auto size = qsizetype(getVarint(p));
        return Value(QByteArray(reinterpret_cast<const char *>(p), size));
    }
    case Date:
        return Value(QDate::fromJulianDay(getSigned(p)));
    case Time:
        return Value(QTime::fromMSecsSinceStartOfDay(int(getVarint(p))));
    case Timestamp: {
        const QDate date = QDate::fromJulianDay(getSigned(p));
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(getVarint(p)));
        return Value(dates::timestamp(date, time));
    }
    default:
        return Value(Currency::fromRaw(getSigned(p))).withDecimals(tag - Decimal);
    }
}

} // namespace packet

void Arena::grow(size_t size) {
    // Small stores (the lines of one document) stay small; large result sets take few blocks.
    const size_t block = std::max(size, std::min<size_t>(m_capacity ? m_capacity * 2 : 512, 65536));
    m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(block));
    // Allocation restarts at the new block, and whatever space was left in the previous block
    // stays unused.
    m_used = 0;
    m_capacity = block;
    m_total += block;
}

} // namespace db
