#pragma once

#include <memory>
#include <optional>

#include "picture/picture_engine.h"
#include "picture/picture_result.h"
#include "short_string.h"
#include "validator.h"

// Checks a text against a picture: a pattern that says, position by position,
// which characters may stand in the text, with optional parts, alternatives
// and repetitions:
//   "#" a digit, "?" a letter, "&" a letter stored in upper case, "!" any
//   character stored in upper case, "@" any character, "*" count element a
//   repetition (no count or 0: as often as it matches), "{...}" a group,
//   "[...]" an optional group, "," between alternatives, ";" c the literal c,
//   any other character a literal (letters match either case, a space stands
//   for any literal; the text gets the picture's character).
// While the user types it accepts every text that can still grow into a
// matching one and, when filling is on, appends the literal characters the
// picture requires next. A finished value must match fully, or be empty.
// How the matcher treats malformed pictures is told in
// picture/picture_matcher.h. The picture is analysed once, when the
// validator is made, and compiled wherever that gives the interpreter's
// answers; every check then runs the form that PictureEngine chose.
class PictureValidator : public Validator {
public:
    // Keeps its own copy of picture (none when it is empty). Sets
    // ValidatorOption::CheckAtEnd, and ValidatorOption::FillLiterals when
    // fill is true. status becomes ValidatorStatus::SetupError when the
    // picture fails the syntax check (an empty picture does).
    PictureValidator(const ShortString& picture, bool fill);
    ~PictureValidator() override;

    // Shows "Input does not conform to picture:\n    " followed by the picture.
    void ShowError() override;

    // Matches the text in place, filling literals when the options ask for it
    // and suppressFill is false. False only for a mismatch; the text keeps
    // what the match wrote into it either way. True when there is no picture.
    bool CheckPartial(ShortString& text, bool suppressFill) override;

    // Matches the text as if on a copy, without filling; true for a complete
    // match or an empty text, and when there is no picture.
    bool CheckComplete(const ShortString& text) override;

    // Matches text against the picture, writing stored characters into it
    // and, when fill is true and the text is incomplete, appending the run of
    // literals that comes next (the text is cut at 255 characters). Answers
    // Complete, Incomplete, Empty, Mismatch or BadPicture (any picture that
    // fails the syntax check, including none).
    virtual PictureResult MatchPicture(ShortString& text, bool fill);

    // True when picture is not empty, does not end in ";", ends in "*" only
    // when ";" stands before it, and holds as many "[" as "]" and as many "{"
    // as "}", not counting characters escaped by ";".
    static bool CheckPictureSyntax(const ShortString& picture);

    // The validator's copy of the picture, or nullptr when it has none.
    const ShortString* Picture() const { return picture.get(); }

    // The form that serves the checks (PictureEngine::Choose says which);
    // the interpreter when there is no picture.
    PictureEngine::Form Form() const {
        return engine ? engine->Chosen() : PictureEngine::Form::Interpreter;
    }
    // Whether that form is a compiled one rather than the interpreter.
    bool Compiled() const { return Form() != PictureEngine::Form::Interpreter; }

private:
    // The checks for a class that replaces MatchPicture: through it.
    [[gnu::noinline]] bool PartialByMatchPicture(ShortString& text, bool fill);
    [[gnu::noinline]] bool CompleteByMatchPicture(const ShortString& text);

    std::unique_ptr<ShortString> picture;
    // The picture analysed and compiled, made with it; none when there is
    // no picture. Held in place, so that a check reaches the chosen form
    // with one load less.
    std::optional<const PictureEngine> engine;
};
