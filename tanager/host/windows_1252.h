#pragma once
// Windows-1252, the ANSI code page of the profile calls, and UTF-8, the text
// of a profile file that starts with a UTF-8 byte order mark.

#include <string>
#include <string_view>

namespace tanager {

// `utf8` in Windows-1252, as the platform converts it: a character the code
// page has becomes its byte, one it lacks its nearest byte where the code
// page gives one ("\xC4\x9F", U+011F, as 'g') and '?' otherwise, a
// character beyond U+FFFF two '?'. Bytes that are not UTF-8 become '?': each
// byte that cannot start a character, each lead byte with no continuation
// after it, and a lead byte with its first continuation when that one is out
// of the lead's range or the sequence is cut short after it.
std::string windows_1252_from_utf8(std::string_view utf8);

// `text`, in Windows-1252, as UTF-8. Each byte is one character: 0x80 to 0x9F
// the code page's own (0x80 is U+20AC), the five the code page leaves
// undefined and every other byte the character of its own number.
std::string utf8_from_windows_1252(std::string_view text);

// The character of `byte`, as utf8_from_windows_1252 writes it.
char32_t windows_1252_character(unsigned char byte);

}  // namespace tanager
