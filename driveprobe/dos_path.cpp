/*
 * Splits a DOS path into a drive number and the rest, then resolves that rest against the drive's
 * current directory by text alone, without looking at any disk. Call split_drive first and hand
 * its rest to join_directory; the rest is a view into the caller's path and must not outlive it.
 */
#include "dos_path.h"

#include <vector>

#include "dos_services.h"

std::optional<drive_and_rest> split_drive(std::string_view path, int default_drive) {
    if (path.size() >= 2 && path[1] == ':') {
        const char letter = path[0];
        int drive = -1;
        if (letter >= 'A' && letter <= 'Z') {
            drive = letter - 'A';
        } else if (letter >= 'a' && letter <= 'z') {
            drive = letter - 'a';
        } else {
            return std::nullopt;
        }
        return drive_and_rest{drive, path.substr(2)};
    }
    return drive_and_rest{default_drive, path};
}

std::optional<std::string> join_directory(std::string_view current, std::string_view rest) {
    std::vector<std::string_view> components;
    auto add_components = [&components](std::string_view text) {
        std::size_t start = 0;
        // Running up to start == size() ends the loop after the last component; the empty pieces
        // made by doubled or trailing slashes are dropped below.
        while (start <= text.size()) {
            std::size_t end = text.find_first_of("\\/", start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            const std::string_view component = text.substr(start, end - start);
            if (component == "..") {
                if (components.empty()) {
                    return false;
                }
                components.pop_back();
            } else if (!component.empty() && component != ".") {
                components.push_back(component);
            }
            start = end + 1;
        }
        return true;
    };
    // A rest that starts with a slash ignores current. Otherwise current's components come first:
    // "\A\B" with "..\C" pops B and gives "\A\C".
    const bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (!absolute && !add_components(current)) {
        return std::nullopt;
    }
    if (!add_components(rest)) {
        return std::nullopt;
    }
    if (components.empty()) {
        return std::string(1, '\\');
    }
    std::string directory;
    for (const std::string_view component : components) {
        directory += '\\';
        directory += component;
    }
    // Get Current Directory answers it without the leading backslash.
    if (directory.size() - 1 > dos_current_directory_size - 1) {
        return std::nullopt;
    }
    return directory;
}
