#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "short_string.h"

// Orders two texts by their characters as unsigned codes 0 to 255, pair by
// pair from the first; when one text is the start of the other, the shorter
// sorts first. No case folding, no trimming. Answers a negative number when a
// sorts before b, 0 when they are equal and a positive number otherwise.
int CompareTexts(const ShortString& a, const ShortString& b);

// A list of non-empty texts kept in ascending CompareTexts order without
// duplicates. The list owns its copies of the texts. Its capacity starts at
// the given count and grows by the growth step whenever a text is added to a
// full list, never beyond MaxCount texts.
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

    std::size_t Count() const { return texts_.size(); }
    std::size_t Capacity() const { return capacity_; }
    // The text at index 0 to Count() - 1.
    const ShortString& At(std::size_t index) const { return texts_[index]; }

private:
    std::vector<ShortString> texts_;
    std::size_t capacity_;
    std::size_t growthStep_;
};
