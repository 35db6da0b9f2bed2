#pragma once
// The user's registry as a Wine-style prefix keeps it on disk: the text file
// user.reg, which the Windows profile reads for WIN.INI's [windows] section.
//
// The file starts with the line "WINE REGISTRY Version 2". A key is a line
// "[path] ..." with the path's backslashes doubled; its values follow as
// lines "name"=data, where the name is quoted ("@" is the key's default
// value) and a plain string's data is quoted, with the escapes \\ \" \n \r
// \t \a \b \e \f \v, \0 to \777 and \x followed by up to four hexadecimal
// digits naming a Unicode character. Other data (str(2):, dword:, hex...:)
// is not a plain string. Key paths and value names match without regard to
// ASCII case.

#include <optional>
#include <string>
#include <string_view>

namespace tanager {

// The plain string value `name` of the key `key_path` (single backslashes,
// relative to the user's root) in the text of a user.reg, converted to the
// Windows-1252 code page (a character it lacks becomes '?') and ended at the
// first NUL. Nothing when the key or the value is missing, the value is not
// a plain string, or the text is not a registry file this reader knows.
std::optional<std::string> find_registry_string(std::string_view registry_text,
                                                std::string_view key_path, std::string_view name);

}  // namespace tanager
