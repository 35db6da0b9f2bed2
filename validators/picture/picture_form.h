#pragma once

#include "picture_result.h"
#include "short_string.h"

// What every form of the picture engine answers: the interpreter
// (picture_matcher.h) and each compiled form (picture_tree.h,
// picture_automaton.h, picture_position_table.h). PictureEngine calls the
// form it chose through this, one call per check.
class PictureForm {
public:
    virtual ~PictureForm() = default;

    // The whole match of a text that is not empty: Complete, Incomplete or
    // Mismatch (BadPicture for a picture that fails the syntax check), the
    // text written and, when fill is true and the text is incomplete,
    // literals appended.
    virtual PictureResult MatchWhole(ShortString& text, bool fill) const = 0;

    // Whether the match without filling of a text that is not empty, as on
    // a copy of it, answers Complete.
    virtual bool MatchesCompletely(const ShortString& text) const = 0;
};
