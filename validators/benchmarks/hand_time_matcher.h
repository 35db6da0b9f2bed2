#pragma once

// The floor for the picture validator's time picture: a matcher written by
// hand for "##:## {a,p}m" alone (one test per position, nothing carried
// from one character to the next, the literals filled from a table). The
// PCRE2 benchmark holds it to the validator in answers and written texts,
// then times it two ways: inline here, where the compiler folds it into
// the benchmark's loop, and called in a translation unit of its own
// (CalledHandTyping, CalledHandComplete), as the validator's checks are.

#include <array>
#include <cstddef>
#include <cstdint>

#include "picture/picture_result.h"
#include "short_string.h"

// "##:## {a,p}m" by hand: for each position what each character is stored
// as (or -1: refused), and what filling appends where the text ends.
class HandTimeMatcher {
public:
    HandTimeMatcher() {
        std::array<std::int16_t, 256> digit{};
        std::array<std::int16_t, 256> colon{};
        std::array<std::int16_t, 256> space{};
        std::array<std::int16_t, 256> meridiem{};
        std::array<std::int16_t, 256> m{};
        digit.fill(-1);
        colon.fill(-1);
        space.fill(-1);
        meridiem.fill(-1);
        m.fill(-1);
        for (int c = '0'; c <= '9'; ++c) {
            digit[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(c);
        }
        colon[':'] = colon[' '] = ':';
        space[' '] = ' ';
        meridiem['a'] = meridiem['A'] = meridiem[' '] = 'a';
        meridiem['p'] = meridiem['P'] = 'p';
        m['m'] = m['M'] = m[' '] = 'm';
        tables_ = {digit, digit, colon, digit, digit, space, meridiem, m};
    }

    // MatchPicture: the answer, the text written and, with fill, filled.
    PictureResult Match(ShortString& text, bool fill) const {
        const std::size_t length = text.Length();
        const std::size_t checked = length < 8 ? length : 8;
        for (std::size_t j = 1; j <= checked; ++j) {
            const std::int16_t stored = tables_[j - 1][static_cast<unsigned char>(text[j])];
            if (stored < 0) {
                return PictureResult::Mismatch;
            }
            text[j] = static_cast<char>(stored);
        }
        static constexpr char fills[9] = {0, 0, ':', 0, 0, ' ', 0, 'm', 0};
        static constexpr PictureResult answers[9] = {
            PictureResult::Empty,      PictureResult::Incomplete, PictureResult::Incomplete,
            PictureResult::Incomplete, PictureResult::Incomplete, PictureResult::Incomplete,
            PictureResult::Incomplete, PictureResult::Complete,   PictureResult::Complete};
        if (length > 8) {
            return PictureResult::Mismatch;
        }
        if (fill && fills[length] != 0) {
            text[length + 1] = fills[length];
            text.SetLength(length + 1);
        }
        return answers[length];
    }
    bool Typing(ShortString& text, bool fill) const {
        return Match(text, fill) != PictureResult::Mismatch;
    }
    bool Complete(const ShortString& text) const {
        if (text.Length() != 8) {
            return text.Length() == 0;
        }
        for (std::size_t j = 1; j <= 8; ++j) {
            if (tables_[j - 1][static_cast<unsigned char>(text[j])] < 0) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<std::array<std::int16_t, 256>, 8> tables_{};
};

// The same checks, compiled apart from their caller: a call, as the
// validator's CheckPartial and CheckComplete are.
bool CalledHandTyping(const HandTimeMatcher& hand, ShortString& text, bool fill);
bool CalledHandComplete(const HandTimeMatcher& hand, const ShortString& text);
