#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture_analysis.h"
#include "picture_form.h"
#include "picture_result.h"
#include "short_string.h"

// What the matcher charges in steps when it first looks up the end of an
// element or of an alternative in a match, beyond the walk itself
// (PictureAnalysis::WalkSteps): made once per picture, where the
// interpreter serves it. The compiled forms need none of it.
class PictureStepCharges {
public:
    // A set of picture positions, one bit each (positions 0 to 255).
    using PositionSet = std::array<std::uint64_t, 4>;

    // The analysis is read only while the charges are made.
    explicit PictureStepCharges(const PictureAnalysis& picture);

    // Finding the end of the element that starts at position for the first
    // time in a match walks its characters (PictureAnalysis::WalkSteps),
    // and the repetitions' elements it contains (Children) are walked and
    // recorded with it unless already recorded. FreshSteps and FreshWalked
    // are the total charge and the set of recorded element starts when none
    // of them is recorded yet.
    std::uint32_t FreshSteps(int position) const { return Walk(position).freshSteps; }
    const PositionSet& FreshWalked(int position) const { return Walk(position).freshWalked; }
    const std::int16_t* ChildrenBegin(int position) const {
        return children_.data() + Walk(position).firstChild;
    }
    const std::int16_t* ChildrenEnd(int position) const {
        return ChildrenBegin(position) + Walk(position).childCount;
    }
    bool HasChildren(int position) const { return Walk(position).childCount != 0; }

    // Finding the end of the alternative that starts at position for the
    // first time looks up the end of each of its elements: ChainFreshSteps
    // and ChainFreshWalked are the charge and the recorded element starts
    // when none of them is recorded yet.
    std::uint32_t ChainFreshSteps(int position) const {
        return chains_[static_cast<std::size_t>(position)].freshSteps;
    }
    const PositionSet& ChainFreshWalked(int position) const {
        return chains_[static_cast<std::size_t>(position)].freshWalked;
    }
    // The starts of the alternative's own elements (not those inside them):
    // each look-up costs a step, and the walk of each one not yet recorded
    // is charged on top.
    const PositionSet& ChainElements(int position) const {
        return chains_[static_cast<std::size_t>(position)].elements;
    }

    // For a group or optional group closed in the picture whose
    // alternatives hold only elements that match one character each: a
    // bound on the steps a match of the group can take (0 for any other
    // element).
    std::uint32_t SimpleGroupSteps(int position) const {
        return simpleGroupSteps_[static_cast<std::size_t>(position)];
    }
    // Whether such a group's alternatives are each one element or empty.
    bool OneCharacterGroup(int position) const {
        return oneCharacterGroups_[static_cast<std::size_t>(position)] != 0;
    }

private:
    struct WalkCharge {
        std::uint32_t freshSteps = 0;
        std::uint32_t firstChild = 0;
        std::uint32_t childCount = 0;
        PositionSet freshWalked{};
    };
    struct ChainCharge {
        std::uint32_t freshSteps = 0;
        PositionSet freshWalked{};
        PositionSet elements{};
    };

    const WalkCharge& Walk(int position) const {
        return walks_[static_cast<std::size_t>(position)];
    }

    std::vector<WalkCharge> walks_;
    std::vector<std::int16_t> children_;
    std::vector<ChainCharge> chains_;
    std::vector<std::uint32_t> simpleGroupSteps_;
    std::vector<std::uint8_t> oneCharacterGroups_;
};

// The state of matching one text against one analysed picture
// (picture_analysis.h): the picture (read only), the text (read, and
// written in place by StoreChar), the picture position I and the text
// position J. Both positions count from 1; one past the last character
// stands for the end. Every step works within a scope end: a picture
// position at which the current part of the picture stops (the whole
// picture ends at its length + 1, a group at its closing bracket, the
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
//   element's end is first looked up in the match, every count digit read
//   and every later look-up of an element's or alternative's end) the match
//   gives up and answers Mismatch. Pictures that nest repetitions of
//   alternatives which re-read the same text could otherwise need time
//   exponential in the picture's length. A picture without repetitions
//   nested in repetitions takes at most one pass of its alternatives per
//   character of the text and stays well below the budget (under 90,000
//   steps for the costliest such pictures of 254 characters against 255
//   characters; the time field's picture takes a few dozen).
//   The ends themselves are known from the analysis; the steps are charged
//   as if they were found by walking the picture, so that the budget, and
//   with it every answer, stays the same whatever is known in advance.
class PictureMatcher {
public:
    // The number of steps after which a match gives up with Mismatch.
    static constexpr std::size_t StepBudget = 250000;

    // Starts at I = 1, J = 1. The references must outlive the matcher;
    // charges are the picture's.
    PictureMatcher(const PictureAnalysis& picture, const PictureStepCharges& charges,
                   ShortString& text);

    // The whole match of a text that is not empty against a picture that
    // passed the syntax check: the match, the check for text left over and,
    // when fill is true and the text is incomplete, the literals appended
    // and a second match of the lengthened text. Answers Complete,
    // Incomplete or Mismatch (Mismatch also when the budget ran out).
    PictureResult MatchWhole(bool fill);

    // Sets I and J back to 1 for a fresh match over the whole picture (and
    // takes note of the text's length again); the steps already spent stay
    // spent.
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
    int ElementEnd(int scopeEnd) { return SkipElement(i_, scopeEnd); }

    // Moves I past the rest of the current alternative and its ","; true when
    // another alternative starts before scopeEnd.
    bool NextAlternative(int scopeEnd);

    // The scope end of the whole picture: its length + 1.
    int PictureEnd() const { return picture_.End(); }
    int PicturePosition() const { return i_; }
    int TextPosition() const { return j_; }

    // True once the match ran out of steps; its answer is then Mismatch.
    bool BudgetExhausted() const { return stepsLeft_ == 0; }

    // The steps spent so far, at most StepBudget.
    std::size_t StepsSpent() const { return StepBudget - stepsLeft_; }

private:
    using PositionSet = PictureStepCharges::PositionSet;

    // The body of NextAlternative, inlined where alternatives are tried.
    bool ToNextAlternative(int scopeEnd);
    // The body of MatchSequence.
    PictureResult Sequence(int scopeEnd);
    // The sequence loop's shortcut for a group of one-character
    // alternatives.
    enum class Choice { NotHandled, GoOn, Fails };
    Choice OneCharacterChoice(int scopeEnd, PictureResult& mark);
    // MatchAlternatives for a group whose alternatives hold only
    // one-character elements, with enough steps left for all of them.
    PictureResult MatchSimpleAlternatives(int scopeEnd);
    // Matches a run of one-character elements from I in one go.
    bool MatchRun(int scopeEnd);
    // MatchRepeat of an element that matches one character, the "*" and
    // its count already read and the element's end looked up.
    PictureResult RepeatOneCharacter(int elementStart, int count);
    // SkipElement that also tells whether the element is a group closed
    // before scopeEnd.
    int ScanElement(int position, int scopeEnd, bool& closed);
    // Charges the first look-up of the end of the element at position in
    // this match and records it, with the repetitions' elements inside;
    // false when the budget ran out.
    bool ChargeWalk(int position);
    // The charge of walking the element at position and the unrecorded
    // elements it contains, recording them.
    std::uint32_t WalkCharge(int position);
    // Charges the first look-up of the end of the alternative at position.
    bool ChargeChain(int position);
    // Spends steps; false, with the budget used up, when fewer are left.
    bool Charge(std::uint32_t steps);
    // Spends one step; false once the budget is used up.
    bool Spend();
    bool Walked(int position) const { return Contains(walked_, position); }

    static bool Contains(const PositionSet& set, int position) {
        const auto at = static_cast<unsigned>(position);
        return ((set[at / 64] >> (at % 64)) & 1) != 0;
    }
    static void Insert(PositionSet& set, int position) {
        const auto at = static_cast<unsigned>(position);
        set[at / 64] |= std::uint64_t{1} << (at % 64);
    }

    const PictureAnalysis& picture_;
    const PictureStepCharges& charges_;
    const PictureAnalysis::Cell* cells_;  // picture_'s cells, one load away
    ShortString& textString_;
    char* text_;  // the text's characters, text_[1] to text_[textLength_]
    int textLength_;
    int i_ = 1;
    int j_ = 1;
    std::size_t stepsLeft_ = StepBudget;
    std::size_t spaceFills_ = 0;  // StoreChar calls that put a literal in place of a space
    // The element starts whose ends and the alternative starts whose ends
    // this match has looked up.
    PositionSet walked_{};
    PositionSet alternativesKnown_{};
};

// The interpreter as a form of the engine: a PictureMatcher for every match,
// on the caller's text or on a copy of it, with the picture's step charges
// made once.
class PictureInterpreter : public PictureForm {
public:
    // The analysis must outlive the interpreter.
    explicit PictureInterpreter(const PictureAnalysis& picture)
        : picture_(picture), charges_(picture) {}

    PictureResult MatchWhole(ShortString& text, bool fill) const override;
    bool MatchesCompletely(const ShortString& text) const override;

private:
    const PictureAnalysis& picture_;
    const PictureStepCharges charges_;
};
