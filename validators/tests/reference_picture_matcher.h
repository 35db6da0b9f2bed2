#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "picture/picture_result.h"
#include "short_string.h"

// The matcher as it was first written: it reads the picture text directly,
// and every match checks the syntax and finds the ends of elements and
// alternatives anew. Kept for the tests only, as the reference that the
// analysed matcher (picture_matcher.h) must agree with in every answer, in
// every character it writes and in every step it spends.
//
// The state of matching one text against one picture: the picture (read
// only), the text (read, and written in place by StoreChar), the picture
// position I and the text position J. Both positions count from 1; one past
// the last character stands for the end. Every step works within a scope end:
// a picture position at which the current part of the picture stops (the
// whole picture ends at its length + 1, a group at its closing bracket, the
// element of a repetition just after that element).
//
// The matcher never reads or writes outside the picture or the text, for any
// picture and text of up to 255 characters, whatever their syntax:
// - A picture of 255 characters is matched like a shorter one: positions are
//   wide integers, so the end position 256 needs no special case.
// - A group whose opening bracket has no matching closing bracket after it
//   (possible because the syntax check compares only totals) runs to the end
//   of the scope that holds it, as if it were closed there.
// - A ";" that stands last in its scope matches itself as a literal.
// - A repetition count is taken as written, not cut to 8 bits (reading stops
//   growing it past 65535). A count above 255 thus asks for more passes than
//   a 255-character text can supply unless the element matches without
//   consuming text.
// - A pass of a repetition that completes without consuming text and without
//   putting a literal in place of a space would be repeated identically
//   forever (the only other changes a pass makes are to the case of letters,
//   which no element's test looks at, so the next pass takes the same path
//   and leaves the same text), so it ends the repetition: a counted one
//   answers that pass's result (exactly what the remaining passes would
//   give), one without a count answers CompleteOpen. Nothing turns a
//   character into a space, so a repetition makes at most 511 passes.
// - The work of one match is bounded: after StepBudget steps (a step for
//   every element tried, every picture character walked over when an
//   element's end is first found, every count digit read and every later
//   look-up of an element's or alternative's end) the match gives up and
//   answers Mismatch. Pictures that nest repetitions of alternatives which
//   re-read the same text could otherwise need time exponential in the
//   picture's length. A picture without repetitions nested in repetitions
//   takes at most one pass of its alternatives per character of the text and
//   stays well below the budget (under 90,000 steps for the costliest such
//   pictures of 254 characters against 255 characters; the time field's
//   picture takes a few dozen).
class ReferencePictureMatcher {
public:
    // The number of steps after which a match gives up with Mismatch.
    static constexpr std::size_t StepBudget = 250000;

    // Starts at I = 1, J = 1. Both references must outlive the matcher.
    ReferencePictureMatcher(const ShortString& picture, ShortString& text);

    // Sets I and J back to 1 for a fresh match over the whole picture; the
    // steps already spent stay spent.
    void Restart();

    // Matches the alternatives that start at I, in order, within scopeEnd;
    // the first one that matches completely wins.
    PictureResult MatchAlternatives(int scopeEnd);

    // Matches the elements of one alternative, from I up to scopeEnd or the
    // next ",".
    PictureResult MatchSequence(int scopeEnd);

    // Decides what a sequence whose text ran out before the element at I
    // answers, given its mark; I is not moved.
    PictureResult SettleRest(PictureResult mark, int scopeEnd);

    // Matches the repetition whose "*" stands at I.
    PictureResult MatchRepeat(int scopeEnd);

    // Matches the group or optional group whose opening bracket stands at I.
    PictureResult MatchGroup(int scopeEnd);

    // The position just past the element that starts at position, never past
    // scopeEnd.
    int SkipElement(int position, int scopeEnd);

    // SkipElement from I, without moving I.
    int ElementEnd(int scopeEnd);

    // Moves I past the rest of the current alternative and its ","; true when
    // another alternative starts before scopeEnd.
    bool NextAlternative(int scopeEnd);

    // Writes character into the text at J (never changing its length) and
    // steps I and J on by one.
    void StoreChar(char character);

    // The scope end of the whole picture: its length + 1.
    int PictureEnd() const { return pictureEnd_; }
    int PicturePosition() const { return i_; }
    int TextPosition() const { return j_; }

    // True once the match ran out of steps; its answer is then Mismatch.
    bool BudgetExhausted() const { return stepsLeft_ == 0; }

    // The steps spent so far, at most StepBudget.
    std::size_t StepsSpent() const { return StepBudget - stepsLeft_; }

private:
    static constexpr std::int16_t Unknown = -1;
    static constexpr std::size_t Positions = ShortString::MaxLength + 2;

    // SkipElement that also tells whether the element is a group closed
    // before scopeEnd.
    int ScanElement(int position, int scopeEnd, bool& closed);
    // Walks the element at position to its end within the whole picture and
    // records it; false when the budget ran out first.
    bool WalkElement(int position);
    char PictureAt(int position) const { return picture_[static_cast<std::size_t>(position)]; }
    bool TextEnded() const { return j_ > static_cast<int>(text_.Length()); }
    // Spends one step; false once the budget is used up.
    bool Spend();

    const ShortString& picture_;
    ShortString& text_;
    int pictureEnd_;  // the picture's length + 1
    int i_ = 1;
    int j_ = 1;
    std::size_t stepsLeft_ = StepBudget;
    std::size_t spaceFills_ = 0;  // StoreChar calls that put a literal in place of a space
    // By start position, once known: where an element ends and whether it is
    // a closed group, and where an alternative ends (at its "," or the end),
    // all within the whole picture.
    std::array<std::int16_t, Positions> elementEnd_;
    std::array<bool, Positions> elementClosed_;
    std::array<std::int16_t, Positions> alternativeEnd_;
};

// PictureValidator::MatchPicture as it was first written, for a validator
// whose picture copy is picture (nullptr for none): the syntax check, the
// match, the literal filling and the second match, all on the picture text.
// Sets stepsSpent, when given, to the steps the match took (0 when it did
// not run the matcher).
PictureResult ReferenceMatchPicture(const ShortString* picture, ShortString& text, bool fill,
                                    std::size_t* stepsSpent = nullptr);

// PictureValidator::CheckPictureSyntax as it was first written.
bool ReferenceCheckPictureSyntax(const ShortString& picture);
