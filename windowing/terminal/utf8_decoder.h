#pragma once

#include <optional>

namespace terminal {

// Assembles code points from the bytes of UTF-8 input, one byte at a time.
class Utf8Decoder {
public:
    enum class Step {
        NeedMore,  // the byte began or continued a sequence that is not complete yet
        Complete,  // the byte completed a character: see CodePoint()
        Invalid,   // the byte cannot stand here; the sequence so far is dropped
    };

    // Takes the next byte. After Invalid the decoder starts afresh, so the
    // next byte may begin a new character.
    Step Feed(unsigned char byte);

    // The character that the last Complete step finished.
    char32_t CodePoint() const { return codePoint_; }

    // True while a sequence has begun and is not complete.
    bool InSequence() const { return remaining_ > 0; }

    // Drops a sequence in progress.
    void Reset();

private:
    char32_t codePoint_ = 0;
    char32_t minimum_ = 0;  // the smallest code point the sequence's length may encode
    int remaining_ = 0;
};

}  // namespace terminal
