/*
 * Keeps the lines handed to it in memory in call order, and sends each to standard error first
 * when echoing is on.
 */
#include "call_record.h"

#include <unistd.h>

namespace tanager {

void call_record::add(std::string line) {
    if (echo_to_standard_error) {
        const std::string with_newline = line + "\n";
        const char* next = with_newline.data();
        std::size_t left = with_newline.size();
        while (left > 0) {
            const ssize_t written = write(STDERR_FILENO, next, left);
            // A partial write goes on from the first unsent byte; an error ends only the echo, and
            // the line is still recorded.
            if (written <= 0) {
                break;
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    recorded_lines.push_back(std::move(line));
}

std::string quoted(const char* text) {
    return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}

}  // namespace tanager
