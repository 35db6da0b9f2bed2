#pragma once

// FormatText's rule, as rows that every backend must give alike: "%d" is a
// 16-bit value, "%ld" a 32-bit one, and the text is cut to the buffer.

#include <cstddef>
#include <initializer_list>

namespace format_text_cases {

struct Row {
    const char* format;
    std::initializer_list<long> arguments;
    std::size_t bufferSize;
    const char* expected;
};

inline const Row Rows[] = {
    {"Error code = %d. Continue?", {-5}, 32, "Error code = -5. Continue?"},
    {"%d", {32767}, 16, "32767"},
    {"%d", {32768}, 16, "-32768"},  // taken as a 16-bit value
    {"%d", {65535}, 16, "-1"},
    {"%ld", {70000}, 16, "70000"},
    {"%ld", {-2147483647L - 1}, 16, "-2147483648"},
    {"%d and %ld", {1, 2}, 16, "1 and 2"},
    {"100%%", {}, 16, "100%"},
    {"%x stays", {1}, 16, "%x stays"},
    {"%d", {}, 16, "0"},                                   // a missing argument counts as 0
    {"Error code = %d", {-32768}, 16, "Error code = -3"},  // cut to fit
    {"abc", {}, 1, ""},
};

}  // namespace format_text_cases
