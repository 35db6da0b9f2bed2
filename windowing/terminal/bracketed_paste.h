#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "utf8_decoder.h"

namespace terminal {

// The text of one bracketed paste: a terminal in bracketed-paste mode sends
// a paste as ESC [ 200 ~, the text, and ESC [ 201 ~. This takes the bytes
// after the opening sequence, one at a time, until the closing one, and turns
// them into the program's Windows-1252 text as a clipboard holds it.
//
// A character that Windows-1252 lacks, or a byte that is not UTF-8, becomes a
// question mark, as the platform's clipboard turns Unicode text into 8-bit
// text. A line end (CR, as terminals send it, LF or CR LF) becomes CR LF.
// Only the text up to and with the first line end is kept, and at most
// longestText characters of it: the program's edit fields are single lines,
// which take no more from a paste; the rest is read and dropped.
class BracketedPaste {
public:
    // The sequence that opens a paste, after its Escape; and the one that closes it.
    static constexpr std::string_view opening = "[200~";
    static constexpr std::string_view closing = "\x1b[201~";
    static constexpr std::size_t longestText = 1 << 20;

    // Takes the next byte; true when it completed the closing sequence, which
    // is not text.
    bool Feed(unsigned char byte);

    // The text so far. Bytes that may begin the closing sequence are held
    // back until the next byte tells; a sequence cut short by the end of the
    // input is not text.
    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }

private:
    void Append(unsigned char byte);
    void AppendCharacter(char character);

    std::string text_;
    Utf8Decoder decoder_;
    std::size_t closingMatched_ = 0;  // bytes of the closing sequence seen so far
    bool afterReturn_ = false;        // the last byte was a CR
    bool full_ = false;               // the first line has ended, or the text is as long as kept
};

}  // namespace terminal
