#pragma once

#include "db/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// A row as read from the database, encoded in a few bytes per value and decoded on access: a
// count of values, then per value a tag and its payload (integers as zigzag varints, text and
// bytes as a varint length and their UTF8). Cached rows keep only this until they are edited.
namespace packet {

enum Tag : uint8_t {
    Null = 0,
    Integer = 1,
    Double = 2,
    Text = 3,
    Date = 4,
    Time = 5,
    Timestamp = 6,
    Bytes = 7,
    Decimal = 16, // + the value's decimals (0..15); payload: Currency::raw()
};

using Buffer = std::vector<uint8_t>;

inline void putVarint(Buffer &out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v) | 0x80);
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

inline void putSigned(Buffer &out, int64_t v) {
    putVarint(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63));
}

inline void putBytes(Buffer &out, const char *data, size_t size) {
    putVarint(out, size);
    out.insert(out.end(), reinterpret_cast<const uint8_t *>(data),
               reinterpret_cast<const uint8_t *>(data) + size);
}

// Starts a packet of `count` values.
inline void begin(Buffer &out, int count) {
    out.clear();
    putVarint(out, uint64_t(count));
}

void append(Buffer &out, const Value &value);
// Encodes values as a whole packet.
void encode(Buffer &out, const std::vector<Value> &values);
// The value at `index`; NULL beyond the packet's count.
Value read(const uint8_t *packet, int index);

} // namespace packet

// Memory for the rows of one result set: blocks that grow to 64 KB, freed all at once.
class Arena {
public:
    Arena() = default;
    Arena(Arena &&o) noexcept
        : m_blocks(std::move(o.m_blocks)), m_used(std::exchange(o.m_used, 0)),
          m_capacity(std::exchange(o.m_capacity, 0)), m_total(std::exchange(o.m_total, 0)) {}
    Arena &operator=(Arena &&o) noexcept {
        m_blocks = std::move(o.m_blocks);
        m_used = std::exchange(o.m_used, 0);
        m_capacity = std::exchange(o.m_capacity, 0);
        m_total = std::exchange(o.m_total, 0);
        return *this;
    }

    // Room for `size` bytes aligned to 8.
    void *allocate(size_t size) {
        size = (size + 7) & ~size_t(7);
        if (m_used + size > m_capacity)
            grow(size);
        void *p = m_blocks.back().get() + m_used;
        m_used += size;
        return p;
    }
    size_t bytes() const { return m_total; }

private:
    void grow(size_t size);
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_used = 0;
    size_t m_capacity = 0;
    size_t m_total = 0;
};

} // namespace db
