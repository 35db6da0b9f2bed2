#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "short_string.h"

// Orders two texts by their characters as unsigned codes 0 to 255, pair by
// pair from the first; when one text is the start of the other, the shorter
// sorts first. No case folding, no trimming. Answers a negative number when a
// sorts before b, 0 when they are equal and a positive number otherwise.
int CompareTexts(const ShortString& a, const ShortString& b);

// A list of non-empty texts kept in ascending CompareTexts order without
// duplicates. The list owns its copies of the texts, each kept in the space
// its characters need (all of them back to back in one buffer, plus an
// 8-byte entry per text that holds the text's first four characters for
// quick comparison). Its capacity starts at the given count and grows by the
// growth step whenever a text is added to a full list, never beyond MaxCount
// texts.
class SortedStringList {
public:
    static constexpr std::size_t MaxCount = 16380;

    struct FindResult {
        bool found;
        // The number of listed texts that sort before the key: the key's
        // position when found, else where Add would insert it.
        std::size_t index;
    };

    // The capacity is cut to MaxCount.
    SortedStringList(std::uint16_t capacity, std::uint16_t growthStep);
    SortedStringList(const SortedStringList&) = delete;
    SortedStringList& operator=(const SortedStringList&) = delete;
    virtual ~SortedStringList();

    // Inserts a copy of text in its place. A text that is already listed
    // leaves the list unchanged and answers true. Answers false, leaving the
    // list unchanged, for the empty text and when the list is full and
    // cannot grow (it holds MaxCount texts, or the growth step is 0).
    bool Add(const ShortString& text);

    // Binary search for text.
    FindResult Find(const ShortString& text) const;

    std::size_t Count() const { return entries_.size(); }
    std::size_t Capacity() const { return capacity_; }
    // The text at index 0 to Count() - 1; the view is valid until the next Add.
    std::string_view At(std::size_t index) const { return TextOf(entries_[index]); }

private:
    struct Entry {
        // The first four characters, the first in the highest byte, zeros
        // after a shorter text: comparing two of these as numbers orders
        // the texts as far as those characters go.
        std::uint32_t prefix;
        // Where the characters start in characters_ (the low 24 bits: a full
        // list of the longest texts needs 22) and the length (the high 8).
        std::uint32_t place;
    };

    static std::uint32_t PrefixOf(std::string_view text);
    std::string_view TextOf(const Entry& entry) const {
        return {characters_.data() + (entry.place & 0xffffff), entry.place >> 24};
    }
    // CompareTexts of the listed entry and the text whose prefix is given.
    int Compare(const Entry& entry, std::uint32_t prefix, std::string_view text) const;

    std::vector<Entry> entries_;
    std::vector<char> characters_;
    std::size_t capacity_;
    std::size_t growthStep_;
};
