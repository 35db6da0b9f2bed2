/*
 * Keeps texts sorted through small entries, while their characters lie in one buffer in the order
 * they were added. Add calls Find first, and the index Find gives for a missing text is where the
 * new entry goes, which keeps the entries ready for the next binary search. Compare reads the
 * character buffer only when the packed prefixes are equal.
 */
#include "sorted_string_list.h"

#include <algorithm>
#include <cstring>

int CompareTexts(const ShortString& a, const ShortString& b) {
    const std::size_t shorter = std::min(a.Length(), b.Length());
    for (std::size_t k = 1; k <= shorter; ++k) {
        // Where char is signed, codes from 128 up would sort before the letters without these
        // casts.
        const auto ca = static_cast<unsigned char>(a[k]);
        const auto cb = static_cast<unsigned char>(b[k]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.Length() == b.Length()) {
        return 0;
    }
    return a.Length() < b.Length() ? -1 : 1;
}

SortedStringList::SortedStringList(std::uint16_t capacity, std::uint16_t growthStep)
    : capacity_(std::min<std::size_t>(capacity, MaxCount)), growthStep_(growthStep) {
    entries_.reserve(capacity_);
}

SortedStringList::~SortedStringList() = default;

std::uint32_t SortedStringList::PrefixOf(std::string_view text) {
    std::uint32_t prefix = 0;
    const std::size_t shown = std::min<std::size_t>(text.size(), 4);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto c = k < shown ? static_cast<unsigned char>(text[k]) : 0u;
        // "ab" gives 0x61620000 and "abc" 0x61626300, so the zero padding puts the shorter text
        // first.
        prefix = (prefix << 8) | c;
    }
    return prefix;
}

int SortedStringList::Compare(const Entry& entry, std::uint32_t prefix,
                              std::string_view text) const {
    if (entry.prefix != prefix) {
        return entry.prefix < prefix ? -1 : 1;
    }
    // Equal prefixes: the first four characters agree (or a shorter text
    // ended in them), so the whole texts decide.
    const std::string_view listed = TextOf(entry);
    const std::size_t shorter = std::min(listed.size(), text.size());
    const int order = std::memcmp(listed.data(), text.data(), shorter);
    if (order != 0) {
        return order;
    }
    // Lengths can still differ here: "ab" and "ab" followed by a NUL character share the prefix
    // 0x61620000.
    if (listed.size() == text.size()) {
        return 0;
    }
    return listed.size() < text.size() ? -1 : 1;
}

bool SortedStringList::Add(const ShortString& text) {
    if (text.Empty()) {
        return false;
    }
    const FindResult place = Find(text);
    if (place.found) {
        return true;
    }
    if (entries_.size() == capacity_) {
        if (capacity_ >= MaxCount || growthStep_ == 0) {
            // With capacity 16000 and step 1000 the limit becomes 16380, not 17000.
            return false;
        }
        // The vectors themselves grow geometrically; capacity_ is the list's own limit.
        capacity_ = std::min(capacity_ + growthStep_, MaxCount);
    }
    const std::string_view characters = text.View();
    // The offset is the buffer's size before the characters are appended: 5 characters added after
    // 10 give place 0x0500000a. Later additions only append, so stored offsets stay right.
    const Entry entry{PrefixOf(characters),
                      static_cast<std::uint32_t>(characters_.size() | (characters.size() << 24))};
    characters_.insert(characters_.end(), characters.begin(), characters.end());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(place.index), entry);
    return true;
}

SortedStringList::FindResult SortedStringList::Find(const ShortString& text) const {
    const std::string_view key = text.View();
    const std::uint32_t prefix = PrefixOf(key);
    std::size_t low = 0;
    std::size_t high = entries_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = Compare(entries_[middle], prefix, key);
        if (order == 0) {
            return {true, middle};
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // The range is empty: entries before low sort before the key, those from low on after it.
    return {false, low};
}
