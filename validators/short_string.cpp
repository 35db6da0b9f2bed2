/*
 * Copies text into and out of the length-prefixed buffer, cutting what does not fit.
 */
#include "short_string.h"

#include <algorithm>
#include <cstring>

ShortString::ShortString(std::string_view text) : bytes_{} {
    // Must precede the copy, which takes its count from Length(): 300 characters are cut to 255,
    // filling bytes 1 to 255.
    SetLength(text.size());
    std::copy_n(text.data(), Length(), bytes_.data() + 1);
}

bool ShortString::Append(char character) {
    if (Length() == MaxLength) {
        return false;
    }
    bytes_[Length() + 1] = character;
    SetLength(Length() + 1);
    return true;
}

void ShortString::CopyTo(char* buffer, std::size_t bufferSize) const {
    if (bufferSize == 0) {
        return;
    }
    const std::size_t count = std::min(Length(), bufferSize - 1);
    std::memcpy(buffer, bytes_.data() + 1, count);
    buffer[count] = '\0';
}
