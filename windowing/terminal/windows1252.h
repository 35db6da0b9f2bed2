#pragma once

#include <optional>

namespace terminal {

// The program's 8-bit character set, Windows-1252, against Unicode.
//
// Bytes 0x00 to 0x7F and 0xA0 to 0xFF stand for the code points of the same
// value; 0x80 to 0x9F hold the typographic characters of Windows-1252 (the
// euro sign, quotation marks, dashes ...), except the five codes 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D, which stand for no character.
class Windows1252 {
public:
    // The byte for the code point, or none when the character set lacks it
    // (the C1 control codes U+0080 to U+009F included).
    static std::optional<unsigned char> FromCodePoint(char32_t codePoint);

    // The code point that the byte stands for, or none for the five unused
    // codes.
    static std::optional<char32_t> ToCodePoint(unsigned char byte);
};

}  // namespace terminal
