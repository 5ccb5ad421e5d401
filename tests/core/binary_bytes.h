/*
 * Encodes values as little-endian byte strings, low byte first, so reader tests can build file
 * contents in memory whatever the host's byte order. Each helper appends fixed-width records in
 * input order with no header or padding.
 */
#pragma once
// Building little-endian binary recordings in memory for reader tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace mirel::test {

inline std::string Int16Bytes(const std::vector<int16_t>& values) {
    std::string out;
    for (int16_t v : values) {
        // The cast to unsigned keeps the right shift from carrying the sign bit, so -2 becomes
        // 0xFFFE and is written as the bytes FE then FF.
        const auto u = static_cast<uint16_t>(v);
        out += static_cast<char>(u & 0xff);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

inline std::string FloatBytes(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        uint32_t u;
        // memcpy takes the float's bit pattern without a numeric conversion; four bytes per value
        // are then written lowest first.
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
    }
    return out;
}

}  // namespace mirel::test
