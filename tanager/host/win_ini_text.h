#pragma once
// The text of a WIN.INI file, read and edited by the Windows profile's rules.
//
// A line "[name]" opens a section; "key=value" lines belong to the section
// above them; lines whose first non-blank character is ';' are comments, and
// lines before the first section or without '=' carry no entry. Section and
// key names match without regard to ASCII case; blanks (spaces and tabs)
// around names and values are not part of them. Lines end in LF or CR LF.
// Where a name occurs more than once, the first occurrence counts.

#include <optional>
#include <string>
#include <string_view>

namespace tanager {

// The value of `key` in `section` of `contents`, or nothing when the section
// or the key is missing.
std::optional<std::string> find_profile_value(std::string_view contents, std::string_view section,
                                              std::string_view key);

// `contents` with `key` in `section` set to `value`, every other byte kept:
// an existing key has its value replaced within its line; a missing key gets
// a line "key=value" after the last entry line of its section (or after the
// section's header); a missing section is added at the end of the file,
// after a blank line, with the key as its one entry. New lines end like the
// file's first line, or in CR LF when the file has no line end at all.
std::string with_profile_value(std::string_view contents, std::string_view section,
                               std::string_view key, std::string_view value);

}  // namespace tanager
