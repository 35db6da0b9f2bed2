#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/picture_analysis.h"
#include "picture/picture_result.h"

// What the picture comparisons (the differential tests) share: their
// settings from the environment, texts shown in failures, and the
// interpreter's run with what it spent.

// The number in the environment variable name, or fallback where it is
// unset or empty.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback);

// text in single quotes, with quotes, backslashes and characters outside
// printable ASCII as \xHH.
std::string Printable(const std::string& text);

struct Interpreted {
    PictureResult result;
    std::string text;
    std::size_t steps;
    bool exhausted;
};

// The interpreter (picture_matcher.h) as PictureValidator::MatchPicture ran
// it before pictures were compiled, with the steps it spent and whether its
// budget ran out.
Interpreted Interpret(const PictureAnalysis& picture, const std::string& text, bool fill);
