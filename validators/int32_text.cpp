/*
 * Converts between text and 32-bit integers. ParseInt32 moves one position through blanks, sign,
 * "$" and digits, gathers an unsigned magnitude and applies the sign last; Int32ToText writes
 * decimal text that ParseInt32 reads back.
 */
#include "int32_text.h"

#include <cinttypes>
#include <cstdio>

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(const ShortString& text) {
    const std::size_t length = text.Length();
    std::size_t k = 1;
    while (k <= length && text[k] == ' ') {
        ++k;
    }
    if (k > length) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[k] == '+' || text[k] == '-') {
        negative = text[k] == '-';
        ++k;
    }
    const bool hexadecimal = k <= length && text[k] == '$';
    if (hexadecimal) {
        ++k;
    }
    // Catches a sign or "$" with no digits after it.
    if (k > length) {
        return std::nullopt;
    }
    // Bounded so that it cannot overflow, whatever the number of digits.
    const std::uint64_t limit = hexadecimal ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    const unsigned base = hexadecimal ? 16 : 10;
    std::uint64_t magnitude = 0;
    for (; k <= length; ++k) {
        const int digit = hexadecimal ? HexDigitValue(text[k])
                                      : (text[k] >= '0' && text[k] <= '9' ? text[k] - '0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        // Checked after every digit, so the magnitude before a step is at most 0xFFFFFFFF and
        // times 16 plus 15 fits easily in 64 bits.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    auto pattern = static_cast<std::uint32_t>(magnitude);
    if (negative) {
        // Unsigned negation wraps instead of overflowing: for "-2147483648" the pattern 0x80000000
        // stays itself and reads as the lowest value.
        pattern = 0u - pattern;
    }
    return static_cast<std::int32_t>(pattern);
}

ShortString Int32ToText(std::int32_t value) {
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%" PRId32, value);
    // A failed conversion returns a negative count and gives an empty text.
    return ShortString(std::string_view(digits, count > 0 ? static_cast<std::size_t>(count) : 0));
}
