/*
 * Reads and writes the one-line text form of a profile call and its answer. parse_row wraps a line
 * in a reader, a cursor whose methods move `at` past what they accept, and fills a row field by
 * field; a line with a fault yields no row, only the first error. In the other direction quoted
 * and answer_text turn bytes and results back into the same notation, with append_escaped choosing
 * the escapes. The two directions must agree: an escape or repetition written by one has to be
 * accepted by the other.
 */
#include "profile_table.h"

#include <cstdio>

namespace tanager::profile_table {

namespace {

// `text` is a view, so the bytes of the line must outlive the reader. `at` stays at or below
// text.size(); a read of text[at] needs a bounds check first.
struct reader {
    std::string_view text;
    std::size_t at = 0;
    std::string error;

    void skip_blanks() {
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
    }

    // Keeps the first message, because a caller may go on to report a vaguer one for the same
    // fault. It returns false so that a failing method can end in `return fail(...)`.
    bool fail(const char* why) {
        if (error.empty()) {
            error = why;
        }
        return false;
    }

    static int hex_digit(char c) {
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

    // Skips blanks, then takes an optional '-' and decimal digits. `out` is set only on success.
    bool number(long& out) {
        skip_blanks();
        const std::size_t start = at;
        bool negative = false;
        if (at < text.size() && text[at] == '-') {
            negative = true;
            ++at;
        }
        long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at] - '0');
            // Checked after each digit, so value is at most 100000000 before a step and 1000000009
            // after it, which fits even a 32-bit long. The limit also lets parse_row narrow the
            // number to int without loss.
            if (value > 100000000) {
                return fail("number too large");
            }
            ++at;
        }
        // No digit was read: either nothing matched at all, or a lone '-' moved `at` by one.
        if (at == start || (negative && at == start + 1)) {
            return fail("number expected");
        }
        out = negative ? -value : value;
        return true;
    }

    // Collects the text in `piece` and appends it to `out` only at the end, so a failure leaves
    // `out` as it was. Blanks are not skipped here, so a piece after '+' must follow it directly.
    bool quoted_piece(std::string& out) {
        if (at >= text.size() || text[at] != '"') {
            return fail("'\"' expected");
        }
        ++at;
        std::string piece;
        for (;;) {
            if (at >= text.size()) {
                return fail("unterminated string");
            }
            const char c = text[at++];
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                piece += c;
                continue;
            }
            if (at >= text.size()) {
                return fail("unterminated escape");
            }
            const char escape = text[at++];
            switch (escape) {
                case '\\':
                    piece += '\\';
                    break;
                case '"':
                    piece += '"';
                    break;
                case 'r':
                    piece += '\r';
                    break;
                case 'n':
                    piece += '\n';
                    break;
                case 't':
                    piece += '\t';
                    break;
                case 'v':
                    piece += '\v';
                    break;
                case 'f':
                    piece += '\f';
                    break;
                // Takes this one digit only: \012 is a NUL followed by the text 12, not an octal
                // escape.
                case '0':
                    piece += '\0';
                    break;
                case 'x': {
                    // Both positions are bounds-checked before the look, so a line ending in \x4
                    // fails instead of being read past its end. \x41 gives 4 * 16 + 1 = 65.
                    const int high = at < text.size() ? hex_digit(text[at]) : -1;
                    const int low = at + 1 < text.size() ? hex_digit(text[at + 1]) : -1;
                    if (high < 0 || low < 0) {
                        return fail("bad \\x escape");
                    }
                    piece += static_cast<char>(high * 16 + low);
                    at += 2;
                    break;
                }
                default:
                    return fail("unknown escape");
            }
        }
        // The repetition covers this piece alone: "ab"*3+"c" reads as abababc, and a count of 0
        // gives nothing.
        if (at < text.size() && text[at] == '*') {
            ++at;
            long count = 0;
            // When number fails, its own message is kept by fail; this one appears only for a
            // negative count.
            if (!number(count) || count < 0) {
                return fail("repeat count expected");
            }
            std::string repeated;
            repeated.reserve(piece.size() * static_cast<std::size_t>(count));
            for (long i = 0; i < count; ++i) {
                repeated += piece;
            }
            piece = std::move(repeated);
        }
        out += piece;
        return true;
    }

    bool string(std::string& out) {
        skip_blanks();
        out.clear();
        if (!quoted_piece(out)) {
            return false;
        }
        while (at < text.size() && text[at] == '+') {
            ++at;
            if (!quoted_piece(out)) {
                return false;
            }
        }
        return true;
    }

    // Only a space ends a word, so a quote or '=' written directly after it becomes part of it.
    bool word(std::string& out) {
        skip_blanks();
        out.clear();
        while (at < text.size() && text[at] != ' ') {
            out += text[at++];
        }
        return !out.empty() || fail("word expected");
    }

    bool at_end() {
        skip_blanks();
        return at == text.size();
    }
};

void append_escaped(std::string& out, char c) {
    switch (c) {
        case '\\':
            out += "\\\\";
            return;
        case '"':
            out += "\\\"";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\0':
            out += "\\0";
            return;
        default:
            break;
    }
    // Without the cast, a byte such as 0xe9 would be negative where char is signed and would print
    // as more than two digits.
    const unsigned char code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7f) {
        // Room for the backslash, the x, two digits and the terminating NUL.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", code);
        out += hex;
    } else {
        out += c;
    }
}

}  // namespace

std::optional<row> parse_row(std::string_view line, std::string& error) {
    error.clear();
    // Lines are split at '\n', so a file with CR LF endings leaves a '\r' here.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    reader in{line, 0, {}};
    in.skip_blanks();
    // `error` is still empty at this point, which is how a caller tells a comment or blank from a
    // bad line.
    if (in.at == line.size() || line[in.at] == '#') {
        return std::nullopt;
    }
    row parsed;
    std::string kind;
    // Cannot fail, since a character other than a blank was just seen.
    in.word(kind);
    long number = 0;
    bool ok = true;
    if (kind == "file") {
        parsed.kind = request_kind::file;
        ok = in.string(parsed.contents);
    } else if (kind == "win.ini") {
        parsed.kind = request_kind::win_ini;
        ok = in.string(parsed.contents);
    } else if (kind == "registry") {
        parsed.kind = request_kind::registry;
        ok = in.string(parsed.section) && in.string(parsed.value);
    } else if (kind == "registry-delete") {
        parsed.kind = request_kind::registry_delete;
        ok = in.string(parsed.section);
    } else if (kind == "get" || kind == "profile-get") {
        parsed.kind = kind == "get" ? request_kind::get : request_kind::profile_get;
        // The && chain reads the fields in the order they stand in the line and stops at the first
        // that fails.
        ok = in.string(parsed.section) && in.string(parsed.key) && in.string(parsed.value) &&
             in.number(number);
        parsed.size = static_cast<int>(number);
    } else if (kind == "write") {
        parsed.kind = request_kind::write;
        ok = in.string(parsed.section) && in.string(parsed.key) && in.string(parsed.value);
    } else if (kind == "contents") {
        parsed.kind = request_kind::contents;
    } else {
        ok = in.fail("unknown request");
    }
    if (ok) {
        // Taken before the blanks are skipped, so the text ends with the last field. `in.at` can
        // index `line` because the reader was given the same view, after the '\r' was dropped.
        parsed.request_text = std::string(line.substr(0, in.at));
        in.skip_blanks();
        // Other kinds have no answer; an '=' after them is left in place and reported below as
        // text after the row.
        if (in.at < line.size() && line[in.at] == '=' &&
            (parsed.kind == request_kind::get || parsed.kind == request_kind::write ||
             parsed.kind == request_kind::profile_get || parsed.kind == request_kind::contents)) {
            ++in.at;
            ok = in.number(number);
            parsed.result = static_cast<int>(number);
            if (ok && parsed.kind != request_kind::write) {
                ok = in.string(parsed.buffer);
            }
            parsed.measured = ok;
        }
        if (ok && !in.at_end()) {
            ok = in.fail("text after the row");
        }
    }
    if (!ok) {
        error = in.error.empty() ? "unreadable row" : in.error;
        return std::nullopt;
    }
    return parsed;
}

// Short stretches gather in `pending`, and a long run closes that piece and gets one of its own.
// For example ab, twenty spaces and c become "ab"+" "*20+"c".
std::string quoted(std::string_view bytes) {
    std::string out;
    std::string pending;  // a literal piece not yet closed
    auto flush = [&] {
        if (!pending.empty()) {
            if (!out.empty()) {
                out += '+';
            }
            out += '"';
            out += pending;
            out += '"';
            pending.clear();
        }
    };
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t run = 1;
        while (i + run < bytes.size() && bytes[i + run] == bytes[i]) {
            ++run;
        }
        // Runs are counted in raw bytes, before escaping, and are met at their first byte, so a
        // long one is never split. A shorter run goes byte by byte into `pending`.
        if (run >= 16) {
            flush();
            if (!out.empty()) {
                out += '+';
            }
            out += '"';
            append_escaped(out, bytes[i]);
            out += "\"*";
            out += std::to_string(run);
            i += run;
        } else {
            append_escaped(pending, bytes[i]);
            ++i;
        }
    }
    // The reader needs at least one piece, so empty input must still give a pair of quotes.
    if (out.empty() && pending.empty()) {
        return "\"\"";
    }
    flush();
    return out;
}

std::string answer_text(const row& measured) {
    std::string out = " = ";
    out += std::to_string(measured.result);
    if (measured.kind != request_kind::write) {
        out += ' ';
        out += quoted(measured.buffer);
    }
    return out;
}

}  // namespace tanager::profile_table
