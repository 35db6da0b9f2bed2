#pragma once
// The record of every platform call a model backend answers, in the order in
// which they were made, one readable line per call, for example
//   MessageBox(17, "Reset paper orientation to Portrait?", "Office Laser,LPT1", 0x0004) = 6

#include <string>
#include <vector>

namespace tanager {

class call_record {
public:
    // Appends `line`. When `echo_to_standard_error` is set, the line is also
    // written to standard error at once, unbuffered, so that a process that
    // ends abruptly still shows its calls.
    void add(std::string line);

    const std::vector<std::string>& lines() const { return recorded_lines; }

    bool echo_to_standard_error = false;

private:
    std::vector<std::string> recorded_lines;
};

// `text` as a double-quoted string, or null for a null pointer.
std::string quoted(const char* text);

}  // namespace tanager
