#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

// A set over the 256 character codes, one bit each.
class CharSet {
public:
    // One character, or the inclusive range first to last (empty when first
    // comes after last).
    struct Range {
        constexpr Range(char only) : first(only), last(only) {}
        constexpr Range(char from, char to) : first(from), last(to) {}
        char first;
        char last;
    };

    CharSet() = default;
    // Holds the characters of every range: CharSet{'.', {'0', '9'}}.
    CharSet(std::initializer_list<Range> members);

    bool Contains(char c) const {
        const auto code = static_cast<unsigned char>(c);
        return (words_[code / 64] >> (code % 64) & 1u) != 0;
    }
    void Add(char c);
    void Remove(char c);

private:
    std::array<std::uint64_t, 4> words_{};
};
