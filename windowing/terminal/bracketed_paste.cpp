#include "bracketed_paste.h"

#include <optional>

#include "windows1252.h"

namespace terminal {

bool BracketedPaste::Feed(unsigned char byte) {
    if (static_cast<char>(byte) == closing[closingMatched_]) {
        ++closingMatched_;
        if (closingMatched_ < closing.size()) {
            return false;
        }
        closingMatched_ = 0;
        return true;
    }
    // Only the closing sequence's first byte is Escape, so a byte that breaks
    // the match can only begin a new one when it is Escape.
    for (std::size_t i = 0; i < closingMatched_; ++i) {
        Append(static_cast<unsigned char>(closing[i]));
    }
    closingMatched_ = 0;
    if (static_cast<char>(byte) == closing[0]) {
        closingMatched_ = 1;
        return false;
    }
    Append(byte);
    return false;
}

void BracketedPaste::Append(unsigned char byte) {
    if (full_) {
        return;
    }
    if (byte == '\n' && afterReturn_) {
        return;  // the LF of a CR LF that already ended the line
    }
    afterReturn_ = byte == '\r';
    if (byte == '\r' || byte == '\n') {
        if (decoder_.InSequence()) {
            AppendCharacter('?');
        }
        decoder_.Reset();
        text_ += "\r\n";
        full_ = true;
        return;
    }
    const bool inSequence = decoder_.InSequence();
    switch (decoder_.Feed(byte)) {
        case Utf8Decoder::Step::NeedMore:
            return;
        case Utf8Decoder::Step::Invalid:
            AppendCharacter('?');
            // A byte that broke a sequence off, rather than ending it, begins
            // a character of its own.
            if (inSequence && (byte & 0xC0) != 0x80) {
                Append(byte);
            }
            return;
        case Utf8Decoder::Step::Complete:
            break;
    }
    const std::optional<unsigned char> character = Windows1252::FromCodePoint(decoder_.CodePoint());
    AppendCharacter(static_cast<char>(character.value_or('?')));
}

void BracketedPaste::AppendCharacter(char character) {
    if (full_) {
        return;
    }
    text_ += character;
    if (text_.size() >= longestText) {
        full_ = true;
    }
}

}  // namespace terminal
