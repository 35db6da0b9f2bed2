#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture_analysis.h"
#include "picture_form.h"
#include "picture_result.h"
#include "short_string.h"

// A picture compiled into a program that matches without the step budget:
// a tree of the picture's elements (characters to test and store, groups
// of alternatives, repetitions of one character or of a group), each
// character test a table of what is stored for each character, each
// alternative with the test of its first character, each element knowing
// whether what follows it in its scope may be left out. Matching walks the
// tree once per match of the whole picture, forward over the text; the only
// text read twice is what an alternative or an optional group read before
// it failed, which the next alternative (or what follows the group) reads
// again, as the rules require. Every element is tried at most once per
// match of the whole picture, except a repeated element once per pass.
//
// Only some pictures can be compiled (see Compile); the interpreter
// (picture_matcher.h) serves the others. The tree is also what the
// automaton (picture_automaton.h) and the position table
// (picture_position_table.h) are made from.
// Whether table is a literal's table, one of those the tree shares between
// all pictures, and if so the literal's own character (which the table
// stores for that character in either case and for a space, and refuses
// every other character).
bool IsLiteralTable(const std::int16_t* table, int& own);

class PictureTree : public PictureForm {
public:
    // The program for the analysed picture, or none when the interpreter must
    // answer for it. A fast path beside the general one: a picture is
    // compiled exactly when
    // - it passes the syntax check;
    // - every group is closed inside the scope that holds it, every ";" has
    //   its character inside its scope, and every repetition's count and
    //   element lie inside its scope;
    // - no literal "]" or "}" stands where the analysis runs the element on
    //   past it (the sequence takes such a literal as one character, the
    //   search for an element's or alternative's end does not);
    // - every repetition repeats one element that matches one character
    //   ("#", "?", "&", "!", "@", a literal or ";" and a character) or a
    //   group with no repetition inside: no repetition of a repetition, and
    //   no repetition inside a repeated group;
    // - a repeated group that can match without taking text holds no
    //   literal other than the space (a pass that takes no text ends the
    //   repetition only when it put no literal in place of a space, and the
    //   program does not count those);
    // - the steps the interpreter could spend on it, counted from the
    //   picture alone (StepBound), stay below the step budget.
    // Then the program gives the interpreter's answers, writes and fills:
    // it takes the same decisions in the same order (the alternatives in
    // turn, the first complete one winning, the first incomplete one
    // remembered, an optional group left out with the text back where it
    // began, literal filling from where the match stopped and a second
    // match), and it skips an alternative only where its first character
    // rejects the text's character, where the interpreter's attempt ends at
    // once with nothing written. The interpreter's step budget, the one
    // place where it answers otherwise, cannot run out: with no repetition
    // nested in a repetition, each element outside repetitions is tried at
    // most once per match of the whole picture and a repeated element at
    // most once per pass, and a repetition makes at most one pass per text
    // character and one more (a pass that takes no text ends it; with the
    // rule above, one that takes none never fills a space), so the
    // steps are bounded by the picture's length, its repetitions' lengths
    // and the one-time charges of walking its elements, and StepBound is
    // that bound. Where the program is also flattened into an automaton,
    // the automaton is the tree's rules run ahead for every point between
    // two characters and every class of characters, so it answers, writes
    // and fills as the tree does (PictureAutomatonBuilder tells why).
    static std::unique_ptr<const PictureTree> Compile(const PictureAnalysis& picture);

    // The whole match of a text that is not empty, as PictureMatcher's
    // MatchWhole: Complete, Incomplete or Mismatch, the text written and,
    // when fill is true and the text is incomplete, literals appended.
    PictureResult MatchWhole(ShortString& text, bool fill) const override;

    // On the text's own characters: in place where the text holds no space
    // (MatchWithoutSpaces), else on a copy of just those characters.
    bool MatchesCompletely(const ShortString& text) const override;

    // The same match without filling on the characters text[1] to
    // text[length], written in place (text[0] is not used).
    PictureResult MatchCharacters(char* text, int length) const;
    // The same again without writing them, on characters that hold no
    // space.
    PictureResult MatchWithoutSpaces(const char* text, int length) const;

    // A bound on the steps the interpreter spends on any text of up to 255
    // characters, with or without filling; below PictureMatcher::StepBudget.
    std::uint32_t StepBound() const { return stepBound_; }

    // The tree itself, for the forms made from it. Public for the builders.
    enum class Op : std::uint8_t { Char, OneOf, Group, OptionalGroup, Repeat, RepeatGroup };
    enum class Store : std::uint8_t { AsTyped, Upper, Own };
    // A test of one character, as the analysis gives it: c passes when
    // (c | fold) - low, as an 8-bit number, is at most span, or when it is a
    // space and spaceMatches.
    struct Test {
        std::uint8_t fold = 0;
        std::uint8_t low = 0;
        std::uint8_t span = 255;
        bool spaceMatches = false;
        Store store = Store::AsTyped;
        char own = 0;  // what Store::Own writes
        // For each character: what the element stores, or -1 where the test
        // fails (one of the program's tables).
        const std::int16_t* map = nullptr;
    };
    struct Node {
        Op op = Op::Char;
        // The rest of the alternative from this element on may be left out
        // when the text has run out (only optional groups and repetitions
        // without a count follow).
        bool restOptional = false;
        // Char: the number of Char elements in a row from this one in its
        // alternative, at most 255.
        std::uint8_t chars = 0;
        Test test;                      // Char, and Repeat's element
        std::uint16_t count = 0;        // Repeat: 0 for none
        std::int16_t position = 0;      // where the element starts in the picture
        std::int16_t elementStart = 0;  // repetitions: where the element starts
        std::int16_t repeatEnd = 0;     // RepeatGroup: where the repetition ends
        // Groups: alternatives [first, end); RepeatGroup: the alternative
        // that one pass matches (the group alone).
        std::uint16_t firstAlternative = 0;
        std::uint16_t endAlternative = 0;
    };
    struct Alternative {
        std::uint16_t firstNode = 0;  // nodes [first, end)
        std::uint16_t endNode = 0;
        bool firstIsChar = false;  // the first node is a Char, with this test
        Test first;
    };

    // In a group of one-character alternatives' table: an empty
    // alternative decides, taking nothing.
    static constexpr std::int16_t OneOfEmpty = -2;
    // Whether the test takes c (its table holds what is stored, or -1).
    [[gnu::always_inline]] static bool Accepts(const Test& test, char c) {
        return test.map[static_cast<unsigned char>(c)] >= 0;
    }

    const PictureAnalysis& Analysis() const { return *picture_; }
    const std::vector<Node>& Nodes() const { return nodes_; }
    const std::vector<Alternative>& AlternativeList() const { return alternatives_; }
    // The whole picture's alternatives are [0, TopEnd()).
    std::uint16_t TopEnd() const { return topEnd_; }

private:
    struct Run;
    // Writes false: the text is only read (see MatchWithoutSpaces).
    template <bool Writes>
    PictureResult Alternatives(std::uint16_t first, std::uint16_t end, Run& run) const;
    template <bool Writes>
    PictureResult Sequence(const Alternative& alternative, Run& run) const;
    template <bool Writes>
    PictureResult Whole(Run& run) const;

    const PictureAnalysis* picture_ = nullptr;
    std::vector<std::array<std::int16_t, 256>> tables_;
    std::vector<Node> nodes_;
    std::vector<Alternative> alternatives_;
    std::uint16_t topEnd_ = 0;  // the whole picture's alternatives are [0, topEnd_)
    std::uint32_t stepBound_ = 0;

    friend class PictureTreeBuilder;
};
