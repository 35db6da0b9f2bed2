#include "win_ini_text.h"

#include <algorithm>

#include "windows_1252.h"

namespace tanager {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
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

std::string_view up_to_nul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

bool same_name(std::string_view left, std::string_view right) {
    left = up_to_nul(left);
    right = up_to_nul(right);
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

bool is_quoted(std::string_view text) {
    return text.size() >= 2 && is_quote(text.front()) && text.back() == text.front();
}

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// One line of the file: `begin` to `content_end` is the text without its line
// end, `next` is where the following line starts.
struct line_span {
    std::size_t begin;
    std::size_t content_end;
    std::size_t next;
};

line_span line_at(std::string_view contents, std::size_t begin) {
    std::size_t end = begin;
    while (end < contents.size() && contents[end] != '\r' && contents[end] != '\n') {
        ++end;
    }
    if (end == contents.size()) {
        return {begin, end, end};
    }
    const bool cr_lf =
        contents[end] == '\r' && end + 1 < contents.size() && contents[end + 1] == '\n';
    return {begin, end, end + (cr_lf ? 2 : 1)};
}

// Whether the line can be a section header: its first non-blank is '['.
bool may_be_header(std::string_view contents, const line_span& line) {
    std::size_t at = line.begin;
    while (at < line.content_end && is_blank(contents[at])) {
        ++at;
    }
    return at < line.content_end && contents[at] == '[';
}

enum class line_kind { other, section_header, entry };

struct parsed_line {
    line_kind kind = line_kind::other;
    std::string_view name;        // section or key name
    bool has_value = false;       // entries: the line has an '='
    std::size_t value_begin = 0;  // entries: offsets of the value without blanks, or
    std::size_t value_end = 0;    // where "=value" would go
};

parsed_line parse(std::string_view contents, const line_span& line) {
    const std::string_view text = contents.substr(line.begin, line.content_end - line.begin);
    parsed_line parsed;
    const std::string_view content = trimmed(text);
    if (!content.empty() && content.front() == '[') {
        const std::size_t close = content.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            parsed.kind = line_kind::section_header;
            parsed.name = trimmed(content.substr(1, close - 1));
            return parsed;
        }
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        // A key without a value, which reads as missing.
        if (!content.empty()) {
            parsed.kind = line_kind::entry;
            parsed.name = content;
            const std::size_t name_end =
                static_cast<std::size_t>(content.data() + content.size() - contents.data());
            parsed.value_begin = parsed.value_end = name_end;
        }
        return parsed;
    }
    parsed.kind = line_kind::entry;
    parsed.has_value = true;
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

// The start of the first line at or after `begin` (a line start) whose first
// non-blank is '[', or the end of `contents`.
std::size_t next_possible_header(std::string_view contents, std::size_t begin) {
    for (std::size_t from = begin; from < contents.size();) {
        const std::size_t bracket = contents.find('[', from);
        if (bracket == std::string_view::npos) {
            break;
        }
        std::size_t line_begin = bracket;
        while (line_begin > begin && is_blank(contents[line_begin - 1])) {
            --line_begin;
        }
        if (line_begin == begin || contents[line_begin - 1] == '\r' ||
            contents[line_begin - 1] == '\n') {
            return line_begin;
        }
        from = bracket + 1;
    }
    return contents.size();
}

// Where `key` of `section` is, or where it would go.
struct location {
    bool section_found = false;
    bool key_found = false;
    bool has_value = false;       // key found: its line has an '='
    std::size_t value_begin = 0;  // key found: the value's offsets
    std::size_t value_end = 0;
    line_span last_line{};  // section found, key missing: the line to add after
};

location locate(std::string_view contents, std::string_view section, std::string_view key) {
    section = profile_name(section);
    key = profile_name(key);
    location found;
    std::size_t begin = contents.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
    // The nameless section opens the file.
    bool inside = section.empty();
    if (inside) {
        found.section_found = true;
        found.last_line = {begin, begin, begin};
    }
    while (begin < contents.size()) {
        const line_span line = line_at(contents, begin);
        // Outside the section only headers matter: go on to the next line
        // that can be one.
        if (!inside && !may_be_header(contents, line)) {
            begin = next_possible_header(contents, line.next);
            continue;
        }
        const parsed_line parsed = parse(contents, line);
        if (parsed.kind == line_kind::section_header) {
            if (found.section_found) {
                break;
            }
            if (same_name(parsed.name, section)) {
                inside = true;
                found.section_found = true;
                found.last_line = line;
            }
        } else if (inside && parsed.kind == line_kind::entry) {
            // New keys go after the last line with a value, so that notes
            // above the next section stay with it.
            if (parsed.has_value) {
                found.last_line = line;
            }
            if (same_name(parsed.name, key)) {
                found.key_found = true;
                found.has_value = parsed.has_value;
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
    const std::size_t end = contents.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        return "\r\n";
    }
    if (contents[end] == '\n') {
        return "\n";
    }
    return end + 1 < contents.size() && contents[end + 1] == '\n' ? "\r\n" : "\r";
}

// A line end that, put before `next`, cannot join with it into another line
// end: a CR followed by the LF of an empty LF line would swallow that line.
std::string_view line_end_before(std::string_view line_end, std::string_view contents,
                                 std::size_t next) {
    if (line_end == "\r" && next < contents.size() && contents[next] == '\n') {
        return "\r\n";
    }
    return line_end;
}

bool ends_with_line_end(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

std::string_view profile_name(std::string_view name) {
    return trimmed(up_to_nul(name));
}

std::optional<profile_value> find_profile_value(std::string_view contents, std::string_view section,
                                                std::string_view key) {
    // A UTF-8 file is searched for the names in UTF-8 and hands its value
    // out in Windows-1252.
    const bool utf8 = contents.starts_with(byte_order_mark);
    const location found = utf8 ? locate(contents, utf8_from_windows_1252(profile_name(section)),
                                         utf8_from_windows_1252(profile_name(key)))
                                : locate(contents, section, key);
    if (!found.key_found || !found.has_value) {
        return std::nullopt;
    }
    std::string_view text = contents.substr(found.value_begin, found.value_end - found.value_begin);
    std::string decoded;
    if (utf8) {
        decoded = windows_1252_from_utf8(text);
        text = decoded;
    }
    // The value ends at a NUL before its quotes are looked at.
    text = up_to_nul(text);
    profile_value value;
    if (is_quoted(text)) {
        value.quoted = true;
        text = text.substr(1, text.size() - 2);
    }
    value.text = std::string(text);
    return value;
}

profile_value profile_default(std::string_view default_value) {
    std::string_view text = up_to_nul(default_value);
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    profile_value value;
    if (is_quoted(text)) {
        value.quoted = true;
        text = text.substr(1, text.size() - 2);
    }
    value.text = std::string(text);
    return value;
}

int copy_profile_value(const profile_value& value, char* buffer, int size) {
    if (size <= 0) {
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(size - 1);
    std::size_t copied = std::min(value.text.size(), room);
    if (value.quoted && copied == value.text.size() && copied == room && copied > 0) {
        --copied;
    }
    std::copy_n(value.text.data(), copied, buffer);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

std::string with_profile_value(std::string_view contents, std::string_view section,
                               std::string_view key, std::string_view value) {
    // Into a UTF-8 file the names and the value go in UTF-8.
    std::string utf8_section, utf8_key, utf8_value;
    if (contents.starts_with(byte_order_mark)) {
        utf8_section = utf8_from_windows_1252(profile_name(section));
        utf8_key = utf8_from_windows_1252(profile_name(key));
        utf8_value = utf8_from_windows_1252(value);
        section = utf8_section;
        key = utf8_key;
        value = utf8_value;
    }
    const location found = locate(contents, section, key);
    const std::string_view line_end = line_end_of(contents);
    // The new text is `contents` with `added` put in at `at` in place of
    // `removed` bytes, built in one piece of the final size: a large file is
    // held only twice, as it was read and as it will be.
    std::size_t at = contents.size();
    std::size_t removed = 0;
    std::string added;
    const std::string entry = std::string(profile_name(key)) + "=" + std::string(value);
    if (found.key_found) {
        at = found.value_begin;
        removed = found.value_end - found.value_begin;
        added = (found.has_value ? "" : "=") + std::string(value);
    } else if (found.section_found) {
        const line_span& after = found.last_line;
        at = after.next;
        if (after.next == after.content_end && after.next == contents.size() && after.next > 0 &&
            !ends_with_line_end(contents)) {
            // The line has no line end: the file ends there, and still does.
            added = std::string(line_end) + entry;
        } else {
            added = entry + std::string(line_end_before(line_end, contents, after.next));
        }
    } else {
        const std::size_t text_begin =
            contents.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
        if (contents.size() > text_begin) {
            std::size_t last_begin = text_begin;
            for (std::size_t begin = text_begin; begin < contents.size();) {
                last_begin = begin;
                begin = line_at(contents, begin).next;
            }
            const line_span last = line_at(contents, last_begin);
            const bool last_blank =
                trimmed(contents.substr(last.begin, last.content_end - last.begin)).empty();
            if (last.next == last.content_end) {
                // The last line has no line end: end it first.
                added += line_end;
            }
            // Separate the new section from the text above it by one blank
            // line, whose end must not join the lone CR before it into one
            // CR LF.
            if (!last_blank) {
                added += line_end.front() == '\n' && contents.back() == '\r' && added.empty()
                             ? std::string_view("\r\n")
                             : line_end;
            }
        }
        added += "[" + std::string(profile_name(section)) + "]" + std::string(line_end) + entry +
                 std::string(line_end);
    }
    std::string result;
    result.reserve(contents.size() - removed + added.size());
    result.append(contents.substr(0, at));
    result.append(added);
    result.append(contents.substr(at + removed));
    return result;
}

}  // namespace tanager
