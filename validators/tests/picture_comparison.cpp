/*
 * Gives the differential tests a reference answer by running the interpreter directly on one
 * picture and text, with helpers for settings and failure messages.
 */
#include "picture_comparison.h"

#include <cstdlib>

#include "picture/picture_matcher.h"
#include "short_string.h"

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    // Parsing stops at the first non-digit: "20k" gives 20, and "x" gives 0 rather than fallback.
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative; the casts make 0xe9 print as
        // \xe9.
        if (c == '\'' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
            static_cast<unsigned char>(c) > 0x7e) {
            static const char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            shown += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            shown += c;
        }
    }
    return "'" + shown + "'";
}

Interpreted Interpret(const PictureAnalysis& picture, const std::string& text, bool fill) {
    ShortString matched(text);
    if (!picture.PassesSyntaxCheck()) {
        return {PictureResult::BadPicture, matched.ToString(), 0, false};
    }
    // Tested after the syntax check, so an empty text still gets BadPicture from a malformed
    // picture.
    if (matched.Empty()) {
        return {PictureResult::Empty, matched.ToString(), 0, false};
    }
    const PictureStepCharges charges(picture);
    PictureMatcher matcher(picture, charges, matched);
    const PictureResult result = matcher.MatchWhole(fill);
    return {result, matched.ToString(), matcher.StepsSpent(), matcher.BudgetExhausted()};
}
