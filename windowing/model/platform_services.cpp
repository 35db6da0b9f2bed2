// Formatting, memory and program end of platform.h for the in-process model.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model_state.h"
#include "platform.h"

namespace platform {

// Cuts the text to fit and ends it with a null: a bufferSize of 4 turns "hello" into "hel" and
// returns 3. A null or zero-sized buffer gets nothing.
int FormatText(char* buffer, std::size_t bufferSize, const char* format,
               std::initializer_list<long> arguments) {
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    std::size_t written = 0;
    const auto put = [&](char c) {
        if (written + 1 < bufferSize) {
            buffer[written++] = c;
        }
    };
    const auto putNumber = [&](long value) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%ld", value);
        for (const char* c = digits; *c != '\0'; ++c) {
            put(*c);
        }
    };
    const long* argument = arguments.begin();
    // Missing arguments read as 0 rather than past the list's end.
    const auto next = [&]() -> long { return argument != arguments.end() ? *argument++ : 0; };
    for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        if (*p != '%') {
            put(*p);
        } else if (p[1] == '%') {
            put('%');
            ++p;
        } else if (p[1] == 'd') {
            // %d is 16 bits wide, so 40000 comes out as -25536.
            putNumber(static_cast<std::int16_t>(static_cast<std::uint16_t>(next() & 0xFFFF)));
            ++p;
        } else if (p[1] == 'l' && p[2] == 'd') {
            putNumber(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(static_cast<unsigned long>(next()) & 0xFFFFFFFFul)));
            p += 2;
        } else {
            // An unknown sequence is copied as it stands and uses up no argument.
            put(*p);
        }
    }
    buffer[written] = '\0';
    return static_cast<int>(written);
}

void* AllocateMemory(std::size_t size) {
    model::ModelState& state = model::State();
    if (state.failingAllocations > 0) {
        --state.failingAllocations;
        return nullptr;
    }
    // malloc(0) may return null, which a caller could take for a failure.
    return std::malloc(size != 0 ? size : 1);
}

void ReleaseMemory(void* block) {
    std::free(block);
}

void EndProgram(int exitCode) {
    // The copy keeps the handler alive while it runs, even if it replaces programEndHandler.
    const std::function<void(int)> handler = model::State().programEndHandler;
    if (handler) {
        handler(exitCode);
    }
    // _Exit need not flush streams, so buffered output has to be written first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

}  // namespace platform
