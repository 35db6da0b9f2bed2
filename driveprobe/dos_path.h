#pragma once

#include <optional>
#include <string>
#include <string_view>

// Path arithmetic that both machines share: which drive a DOS path names and
// which directory of that drive it leads to.

// The drive of path (0 = A:) and the path without its drive letter. A path
// without a letter names default_drive. Answers nothing for a letter outside
// A: to Z:.
struct drive_and_rest {
    int drive = 0;
    std::string_view rest;
};
std::optional<drive_and_rest> split_drive(std::string_view path, int default_drive);

// The directory that rest leads to from current (both in the form "\" for the
// root and "\A\B" below it), resolving "." and "..", accepting either slash
// and a trailing one. Letters keep their case. Answers nothing when ".." would
// climb above the root or the result, without its leading
// backslash, would not fit in 63 characters.
std::optional<std::string> join_directory(std::string_view current, std::string_view rest);
