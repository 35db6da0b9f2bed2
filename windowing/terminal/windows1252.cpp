/*
 * Converts between bytes and code points with one 32-entry table for both directions: decoding
 * indexes it by the byte less 0x80, encoding searches it for the code point. Values that stand for
 * themselves never reach the table.
 */
#include "windows1252.h"

#include <array>

namespace terminal {

namespace {

// The code points of the bytes 0x80 to 0x9F; 0 marks an unused code.
constexpr std::array<char32_t, 32> highControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

}  // namespace

std::optional<unsigned char> Windows1252::FromCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < highControls.size(); ++i) {
        if (highControls[i] != 0 && highControls[i] == codePoint) {
            // U+2122 is found at index 25 and gives 0x99.
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::optional<char32_t> Windows1252::ToCodePoint(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xA0) {
        return byte;
    }
    // Byte 0x93 reads index 19, which holds U+201C.
    const char32_t codePoint = highControls[byte - 0x80u];
    if (codePoint == 0) {
        return std::nullopt;
    }
    return codePoint;
}

}  // namespace terminal
