#pragma once
// The text of a WIN.INI file, read and edited by the Windows profile's rules.
//
// Lines end in CR LF, LF or a lone CR; a UTF-8 byte order mark at the start
// of the file is not part of its first line. Blanks are the space, the tab,
// VT, FF and Ctrl-Z. A line whose first non-blank character is '[' and that
// has a ']' is a section header: the name runs from the '[' to the last ']'
// of the line, and anything after that ']' is ignored. A line with an '=' is
// an entry: its key is the text before the first '=', its value the text
// after it. Names and values lose the blanks around them, and a value of two
// or more characters that begins and ends with the same quote (" or ') loses
// those two quotes, after a NUL has ended it. Any other line that is not
// blank is a key without a value, which reads as missing. There are no
// comment lines: ";key=value" is an entry with the key ";key". Entries above the first
// header belong to a section with the empty name, which is the first
// section of every file. Names match without regard to ASCII case, and a
// NUL byte ends a name or a value. Where a section or a key occurs more than
// once, the first occurrence counts.
//
// A file that starts with the byte order mark is UTF-8, and the names and
// values handed in and out are in Windows-1252 (windows_1252.h): names are
// looked for in UTF-8, values come out in the code page, and what is written
// goes in as UTF-8. The other bytes of the file stay as they are.

#include <optional>
#include <string>
#include <string_view>

namespace tanager {

// A value as the profile hands it out: the text and whether it was quoted,
// which changes how it is cut to a buffer.
struct profile_value {
    std::string text;
    bool quoted = false;
};

// `name` as the profile compares it: without blanks around it and cut at
// the first NUL.
std::string_view profile_name(std::string_view name);

// The value of `key` in `section` of `contents`, or nothing when the section
// or the key is missing.
std::optional<profile_value> find_profile_value(std::string_view contents, std::string_view section,
                                                std::string_view key);

// A default value as the profile hands it out: trailing spaces removed, then
// matching quotes around it.
profile_value profile_default(std::string_view default_value);

// Copies `value` into `buffer` of `size` bytes, NUL-terminated, and answers
// the number of characters copied. A value is cut to `size` - 1 characters;
// a quoted value that would fill the buffer exactly loses one more, as the
// platform's reader counts its closing quote. With `size` 0 nothing is
// copied and the answer is 0.
int copy_profile_value(const profile_value& value, char* buffer, int size);

// `contents` with `key` in `section` set to `value`, every other byte kept:
// an existing key has its value (with its quotes, without the blanks around
// it) replaced within its line; a missing key gets a line "key=value" after
// the last line with a value in its section (or after the section's header); a
// missing section is added at the end of the file, after a blank line, with
// the key as its one entry. Names are written without blanks around them.
// New lines end like the file's first line, or in CR LF when the file has no
// line end at all. An added line never changes how another line reads.
std::string with_profile_value(std::string_view contents, std::string_view section,
                               std::string_view key, std::string_view value);

}  // namespace tanager
