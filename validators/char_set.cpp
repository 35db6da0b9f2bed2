/*
 * Edits the 256-bit set: a code's word is code / 64 and its bit code % 64, so 'A' (65) is bit 1 of
 * word 1.
 */
#include "char_set.h"

CharSet::CharSet(std::initializer_list<Range> members) {
    for (const Range& range : members) {
        const auto first = static_cast<unsigned char>(range.first);
        const auto last = static_cast<unsigned char>(range.last);
        // The counter is wider than a character, so a range ending at code 255 still ends the
        // loop.
        for (unsigned code = first; code <= last; ++code) {
            Add(static_cast<char>(code));
        }
    }
}

void CharSet::Add(char c) {
    const auto code = static_cast<unsigned char>(c);
    words_[code / 64] |= std::uint64_t{1} << (code % 64);
}

void CharSet::Remove(char c) {
    const auto code = static_cast<unsigned char>(c);
    words_[code / 64] &= ~(std::uint64_t{1} << (code % 64));
}
