#include "sorted_string_list.h"

#include <algorithm>

int CompareTexts(const ShortString& a, const ShortString& b) {
    const std::size_t shorter = std::min(a.Length(), b.Length());
    for (std::size_t k = 1; k <= shorter; ++k) {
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
    texts_.reserve(capacity_);
}

SortedStringList::~SortedStringList() = default;

bool SortedStringList::Add(const ShortString& text) {
    if (text.Empty()) {
        return false;
    }
    const FindResult place = Find(text);
    if (place.found) {
        return true;
    }
    if (texts_.size() == capacity_) {
        if (capacity_ >= MaxCount || growthStep_ == 0) {
            return false;
        }
        // The vector itself grows geometrically; capacity_ is the list's own limit.
        capacity_ = std::min(capacity_ + growthStep_, MaxCount);
    }
    texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(place.index), text);
    return true;
}

SortedStringList::FindResult SortedStringList::Find(const ShortString& text) const {
    std::size_t low = 0;
    std::size_t high = texts_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = CompareTexts(texts_[middle], text);
        if (order == 0) {
            return {true, middle};
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return {false, low};
}
