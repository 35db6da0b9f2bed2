#include "win_ini_text.h"

#include <algorithm>

namespace tanager {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool same_name(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

// One line of the file: `begin` to `content_end` is the text without its line
// end, `next` is where the following line starts.
struct line_span {
    std::size_t begin;
    std::size_t content_end;
    std::size_t next;
};

enum class line_kind { other, section_header, entry };

struct parsed_line {
    line_kind kind = line_kind::other;
    std::string_view name;        // section or key name
    std::size_t value_begin = 0;  // entries only: offsets of the trimmed value
    std::size_t value_end = 0;
};

line_span line_at(std::string_view contents, std::size_t begin) {
    const std::size_t newline = contents.find('\n', begin);
    line_span line{begin, contents.size(), contents.size()};
    if (newline != std::string_view::npos) {
        line.content_end = newline;
        line.next = newline + 1;
    }
    // A CR before the LF, or a lone CR that ends the file, is the line's end.
    if (line.content_end > begin && contents[line.content_end - 1] == '\r') {
        --line.content_end;
    }
    return line;
}

parsed_line parse(std::string_view contents, const line_span& line) {
    const std::string_view text = contents.substr(line.begin, line.content_end - line.begin);
    const std::string_view content = trimmed(text);
    parsed_line parsed;
    if (content.empty() || content.front() == ';') {
        return parsed;
    }
    if (content.front() == '[') {
        const std::string_view inside = content.substr(1);
        parsed.kind = line_kind::section_header;
        parsed.name = trimmed(inside.substr(0, inside.find(']')));
        return parsed;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return parsed;
    }
    parsed.kind = line_kind::entry;
    parsed.name = trimmed(text.substr(0, equals));
    std::size_t value_begin = equals + 1;
    std::size_t value_end = text.size();
    while (value_begin < value_end && is_blank(text[value_begin])) {
        ++value_begin;
    }
    while (value_end > value_begin && is_blank(text[value_end - 1])) {
        --value_end;
    }
    parsed.value_begin = line.begin + value_begin;
    parsed.value_end = line.begin + value_end;
    return parsed;
}

// Where `key` of `section` is, or where it would go.
struct location {
    bool section_found = false;
    bool key_found = false;
    std::size_t value_begin = 0;  // key found: the value's offsets
    std::size_t value_end = 0;
    line_span last_line{};  // section found, key missing: the line to add after
};

location locate(std::string_view contents, std::string_view section, std::string_view key) {
    location found;
    bool inside = false;
    for (std::size_t begin = 0; begin < contents.size();) {
        const line_span line = line_at(contents, begin);
        const parsed_line parsed = parse(contents, line);
        if (parsed.kind == line_kind::section_header) {
            if (inside) {
                break;
            }
            if (same_name(parsed.name, section)) {
                inside = true;
                found.section_found = true;
                found.last_line = line;
            }
        } else if (inside && parsed.kind == line_kind::entry) {
            found.last_line = line;
            if (same_name(parsed.name, key)) {
                found.key_found = true;
                found.value_begin = parsed.value_begin;
                found.value_end = parsed.value_end;
                break;
            }
        }
        begin = line.next;
    }
    return found;
}

std::string_view line_end_of(std::string_view contents) {
    const std::size_t newline = contents.find('\n');
    if (newline != std::string_view::npos && (newline == 0 || contents[newline - 1] != '\r')) {
        return "\n";
    }
    return "\r\n";
}

}  // namespace

std::optional<std::string> find_profile_value(std::string_view contents, std::string_view section,
                                              std::string_view key) {
    const location found = locate(contents, section, key);
    if (!found.key_found) {
        return std::nullopt;
    }
    return std::string(contents.substr(found.value_begin, found.value_end - found.value_begin));
}

std::string with_profile_value(std::string_view contents, std::string_view section,
                               std::string_view key, std::string_view value) {
    const location found = locate(contents, section, key);
    const std::string_view line_end = line_end_of(contents);
    std::string result(contents);
    if (found.key_found) {
        result.replace(found.value_begin, found.value_end - found.value_begin, value);
        return result;
    }
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (found.section_found) {
        const line_span& after = found.last_line;
        if (after.next == contents.size() && contents.back() != '\n') {
            // The line has no complete line end: the file ends there, and
            // still does.
            result.insert(after.content_end, std::string(line_end) + entry);
        } else {
            result.insert(after.next, entry + std::string(line_end));
        }
        return result;
    }
    if (!result.empty()) {
        if (result.back() == '\r') {
            result += '\n';
        } else if (result.back() != '\n') {
            result += line_end;
        }
        // Separate the new section from the text above it by one blank line.
        const std::size_t last_end = result.size() - 1;
        const std::size_t previous_newline =
            last_end == 0 ? std::string::npos : result.rfind('\n', last_end - 1);
        const std::size_t last_begin =
            previous_newline == std::string::npos ? 0 : previous_newline + 1;
        const line_span last = line_at(result, last_begin);
        if (!trimmed(std::string_view(result).substr(last.begin, last.content_end - last.begin))
                 .empty()) {
            result += line_end;
        }
    }
    result +=
        "[" + std::string(section) + "]" + std::string(line_end) + entry + std::string(line_end);
    return result;
}

}  // namespace tanager
