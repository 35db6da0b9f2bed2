/*
 * Finds one plain string value in the text of a registry file and returns it as Windows-1252
 * bytes. The search goes line by line in a single pass: a key line turns matching on or off for
 * the lines below it, and under the wanted key each line's quoted name is decoded and compared.
 * The first line with that name settles the answer. Names and data share one quoted-text reader,
 * which yields Unicode characters; conversion to the code page comes only afterwards.
 */
#include "user_registry.h"

#include <algorithm>

#include "windows_1252.h"

namespace tanager {

namespace {

constexpr std::string_view registry_signature = "WINE REGISTRY Version 2";

// Folds ASCII letters only, whatever the locale; bytes from 0x80 up pass through unchanged, so
// parts of UTF-8 sequences stay intact.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Passing both end iterators makes names of different lengths unequal without reading past the
// shorter one.
bool same_name(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The byte of `code` in Windows-1252, or '?' where the code page has none
// (the C1 controls that stand for its five undefined bytes included).
char to_windows_1252(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    // Only these 32 bytes differ from Unicode's numbering, so a short search is enough: U+20AC is
    // found at byte 0x80.
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
        const char32_t character = windows_1252_character(static_cast<unsigned char>(byte));
        if (character == code && character > 0x9F) {
            return static_cast<char>(byte);
        }
    }
    return '?';
}

// Reads the quoted text that starts at `text[at]` into Unicode characters;
// `at` ends after the closing quote. Answers false for an unterminated text.
// The file itself is UTF-8 outside the escapes.
bool read_quoted(std::string_view text, std::size_t& at, std::u32string& out) {
    // Characters are appended to `out`, so callers pass it empty; after a false answer it may hold
    // the part read so far.
    if (at >= text.size() || text[at] != '"') {
        return false;
    }
    ++at;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at++]);
        if (c == '"') {
            return true;
        }
        if (c != '\\') {
            if (c < 0x80) {
                out += static_cast<char32_t>(c);
                continue;
            }
            // A UTF-8 sequence; a broken one counts byte by byte.
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // The mask keeps the lead byte's payload bits. For E2 82 AC, `extra` is 2 and the mask
            // 0x0F, giving 2; the loop then makes 0x82 and finally 0x20AC.
            char32_t code = c & (0x3F >> extra);
            // Checking the length first keeps the loop inside the text. `at` moves only once the
            // sequence proves whole, so after a broken one the following bytes are read afresh.
            bool whole = extra > 0 && at + static_cast<std::size_t>(extra) <= text.size();
            for (int i = 0; whole && i < extra; ++i) {
                const unsigned char next = static_cast<unsigned char>(text[at + i]);
                whole = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            if (whole) {
                at += static_cast<std::size_t>(extra);
                out += code;
            } else {
                out += static_cast<char32_t>(c);
            }
            continue;
        }
        if (at >= text.size()) {
            return false;
        }
        const char escape = text[at++];
        switch (escape) {
            case 'n':
                out += U'\n';
                break;
            case 'r':
                out += U'\r';
                break;
            case 't':
                out += U'\t';
                break;
            case 'a':
                out += U'\a';
                break;
            case 'b':
                out += U'\b';
                break;
            case 'e':
                out += U'\x1b';
                break;
            case 'f':
                out += U'\f';
                break;
            case 'v':
                out += U'\v';
                break;
            case 'x': {
                char32_t code = 0;
                int digits = 0;
                // Stops at four digits, so a hexadecimal digit that follows as plain text is not
                // swallowed: \x00e9a is U+00E9 and then "a".
                while (digits < 4 && at < text.size() && hex_digit(text[at]) >= 0) {
                    code = code * 16 + static_cast<char32_t>(hex_digit(text[at++]));
                    ++digits;
                }
                out += digits > 0 ? code : U'x';
                break;
            }
            default:
                if (escape >= '0' && escape <= '7') {
                    char32_t code = static_cast<char32_t>(escape - '0');
                    // Counting starts at 1 because the first digit is already in `code`: \101 goes
                    // 1, 8, 65, which is "A".
                    for (int digits = 1;
                         digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7';
                         ++digits) {
                        code = code * 8 + static_cast<char32_t>(text[at++] - '0');
                    }
                    out += code;
                } else {
                    // \\, \" and any other escaped character stand for
                    // themselves.
                    out += static_cast<char32_t>(static_cast<unsigned char>(escape));
                }
                break;
        }
    }
    return false;
}

// The key path of a "[...]" line, its doubled backslashes made single.
std::optional<std::string> key_path_of(std::string_view line) {
    std::string path;
    // Starts after the "[" that the caller has checked; whatever follows the closing bracket is
    // ignored.
    for (std::size_t at = 1; at < line.size(); ++at) {
        if (line[at] == ']') {
            return path;
        }
        if (line[at] == '\\' && at + 1 < line.size()) {
            ++at;
        }
        path += line[at];
    }
    return std::nullopt;
}

// Compares decoded characters with Windows-1252 bytes. The lengths can be compared directly
// because each character converts to exactly one byte.
bool same_value_name(const std::u32string& stored, std::string_view wanted) {
    if (stored.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char32_t code = stored[i];
        const char byte = code < 0x80 ? lower(static_cast<char>(code)) : '\0';
        if (code >= 0x80 || byte != lower(wanted[i])) {
            // An ASCII mismatch is final. Other characters are compared after conversion and with
            // case: stored U+00E9 matches byte 0xE9 but not 0xC9.
            if (code < 0x80 || to_windows_1252(code) != wanted[i]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> find_registry_string(std::string_view registry_text,
                                                std::string_view key_path, std::string_view name) {
    // Without the signature nothing is parsed, so empty text also ends here.
    if (!registry_text.starts_with(registry_signature)) {
        return std::nullopt;
    }
    bool inside = false;
    for (std::size_t begin = 0; begin < registry_text.size();) {
        std::size_t end = registry_text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = registry_text.size();
        }
        std::string_view line = registry_text.substr(begin, end - begin);
        // For a last line without a newline this lands past the end, which stops the loop.
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with("[")) {
            const std::optional<std::string> path = key_path_of(line);
            // Set anew at each key line, so a key that appears twice is searched in both places; a
            // line without a closing bracket matches nothing.
            inside = path && same_name(*path, key_path);
            continue;
        }
        if (!inside) {
            continue;
        }
        std::u32string stored_name;
        std::size_t at = 0;
        if (line.starts_with("@=")) {
            // Leaves `at` on the "=" and the stored name empty, so the default value is found by
            // asking for an empty name.
            at = 1;
        } else if (!read_quoted(line, at, stored_name)) {
            continue;
        }
        if (at >= line.size() || line[at] != '=' || !same_value_name(stored_name, name)) {
            continue;
        }
        ++at;
        std::u32string data;
        if (at >= line.size() || line[at] != '"' || !read_quoted(line, at, data)) {
            // The name matched but its data is not a complete quoted string, so the search ends
            // here and later lines are not tried.
            return std::nullopt;
        }
        std::string converted;
        for (const char32_t code : data) {
            if (code == 0) {
                break;
            }
            converted += to_windows_1252(code);
        }
        // May be an empty string, which differs from no value: the profile falls back to the
        // caller's default only for the latter.
        return converted;
    }
    return std::nullopt;
}

}  // namespace tanager
