/*
 * Decodes UTF-8 through state kept between calls: a lead byte sets the first bits, the number of
 * bytes still due and the smallest value that length may carry, and each continuation byte adds
 * six bits. The value is checked once, after the last byte.
 */
#include "utf8_decoder.h"

namespace terminal {

Utf8Decoder::Step Utf8Decoder::Feed(unsigned char byte) {
    if (remaining_ == 0) {
        if (byte < 0x80) {
            codePoint_ = byte;
            return Step::Complete;
        }
        if ((byte & 0xE0) == 0xC0) {
            codePoint_ = byte & 0x1Fu;
            minimum_ = 0x80;
            remaining_ = 1;
        } else if ((byte & 0xF0) == 0xE0) {
            codePoint_ = byte & 0x0Fu;
            minimum_ = 0x800;
            remaining_ = 2;
        } else if ((byte & 0xF8) == 0xF0) {
            codePoint_ = byte & 0x07u;
            minimum_ = 0x10000;
            remaining_ = 3;
        } else {
            return Step::Invalid;
        }
        return Step::NeedMore;
    }
    if ((byte & 0xC0) != 0x80) {
        Reset();
        return Step::Invalid;
    }
    // E2 82 AC grows from 0x2 to 0x82 to 0x20AC, the euro sign.
    codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
    if (--remaining_ > 0) {
        return Step::NeedMore;
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (codePoint_ < minimum_ || codePoint_ > 0x10FFFF ||
        (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF)) {
        Reset();
        return Step::Invalid;
    }
    return Step::Complete;
}

void Utf8Decoder::Reset() {
    codePoint_ = 0;
    minimum_ = 0;
    remaining_ = 0;
}

}  // namespace terminal
