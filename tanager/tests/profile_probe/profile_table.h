#pragma once
// The measured profile table: one line per call made on a prepared file,
// with the platform's answer. Shared by the Win32 probe that measures the
// answers and the test that replays them on the host backend.
//
//   file "contents"                               a fresh profile file
//   get "section" "key" "default" size = result "buffer"
//   write "section" "key" "value" = result
//   contents = length "bytes"                     the file as it now stands
//                                                 (length -1: there is none)
//   win.ini "contents"                            the prefix's WIN.INI
//   registry "name" "value"                       a value of the user's
//                                                 [windows] registry key
//   registry-delete "name"
//   profile-get "section" "key" "default" size = result "buffer"   WIN.INI
//   # ...                                         a comment, kept as it is
//
// A string is one or more pieces joined by '+': a quoted text with the
// escapes \\ \" \r \n \t \v \f \0 and \xHH, optionally repeated "*N" times.
// The part after " = " is the answer; a request without one is unmeasured.

#include <optional>
#include <string>
#include <string_view>

namespace tanager::profile_table {

enum class request_kind {
    file,
    get,
    write,
    contents,
    win_ini,
    registry,
    registry_delete,
    profile_get
};

struct row {
    request_kind kind = request_kind::file;
    std::string request_text;  // the line up to the answer
    std::string contents;      // file, win.ini
    std::string section;       // get, write; registry: the value name
    std::string key;           // get, write
    std::string value;         // get: the default; write, registry: the value
    int size = 0;              // get
    bool measured = false;
    int result = 0;
    std::string buffer;  // get; contents: the file's bytes
};

// The row of `line`, or nothing for a comment, a blank or a line that cannot
// be read (`error` then says why, and is empty for comments and blanks).
std::optional<row> parse_row(std::string_view line, std::string& error);

// `bytes` as a string of the table, runs of 16 or more of one byte written as
// a repetition.
std::string quoted(std::string_view bytes);

// The answer part of a line: " = result" and, but for write, " \"buffer\"".
std::string answer_text(const row& measured);

}  // namespace tanager::profile_table
