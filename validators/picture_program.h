#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "compiled_picture.h"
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
// Where the picture is one alternative of characters, one-character groups,
// repetitions of one character and groups of one alternative of those, and
// not of characters alone, the tree is flattened further into a
// deterministic automaton: a state per point between two characters, a
// transition per class of characters, each carrying what is stored, and a
// loop over the text that takes one transition per character (Flattened).
// It is not made where an optional group that took text and then rejects
// a character has something after it (what follows reads that text
// again), nor where it would grow past PictureAutomatonBuilder's limits
// on its states, classes and transitions; the tree serves those.
//
// Only some pictures can be compiled (see Compile); PictureValidator keeps
// the interpreter (picture_matcher.h) for the others.
class PictureProgram {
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
    static std::unique_ptr<const PictureProgram> Compile(const CompiledPicture& picture);

    // The whole match of a text that is not empty, as PictureMatcher's
    // MatchWhole: Complete, Incomplete or Mismatch, the text written and,
    // when fill is true and the text is incomplete, literals appended.
    PictureResult MatchWhole(ShortString& text, bool fill) const;

    // The same match without filling on the characters text[1] to
    // text[length], written in place (text[0] is not used).
    PictureResult MatchCharacters(char* text, int length) const;
    // The same again without writing them, on characters that hold no
    // space, or on any where the program is Flattened (the automaton reads
    // each character once, before it writes there).
    PictureResult MatchWithoutSpaces(const char* text, int length) const;

    // Whether the program runs as a deterministic automaton rather than by
    // walking its tree (see PictureAutomatonBuilder in picture_program.cpp).
    bool Flattened() const { return !transitions_.empty(); }

    // A bound on the steps the interpreter spends on any text of up to 255
    // characters, with or without filling; below PictureMatcher::StepBudget.
    std::uint32_t StepBound() const { return stepBound_; }

    // Public for the builder in picture_program.cpp.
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

private:
    struct Run;
    // The automaton's run over text[1] to text[length]: the answer and stop
    // of the state it ends in, or Mismatch, or Empty where the match ended
    // with text left over.
    template <bool Writes>
    PictureResult Automaton(char* text, int length, int& stop) const;
    // The answer of Alternatives over the whole picture, and with whole of
    // Whole (text left over a Mismatch); stop as Run's.
    template <bool Writes>
    PictureResult RunAutomaton(char* text, int length, bool whole, int& stop) const;
    // Writes false: the text is only read (see MatchWithoutSpaces).
    template <bool Writes>
    PictureResult Alternatives(std::uint16_t first, std::uint16_t end, Run& run) const;
    template <bool Writes>
    PictureResult Sequence(const Alternative& alternative, Run& run) const;
    template <bool Writes>
    PictureResult Whole(Run& run) const;

    const CompiledPicture* picture_ = nullptr;
    std::vector<std::array<std::int16_t, 256>> tables_;
    std::vector<Node> nodes_;
    std::vector<Alternative> alternatives_;
    std::uint16_t topEnd_ = 0;  // the whole picture's alternatives are [0, topEnd_)
    std::uint32_t stepBound_ = 0;

    // The tree flattened into a deterministic automaton, where that is
    // exact (see PictureAutomatonBuilder in picture_program.cpp); empty
    // otherwise. A state is a row of 1 << classShift_ transitions, one for
    // each class of characters (classOf_) and unused ones after them; a
    // transition holds the next row in its low 16 bits (MismatchRow,
    // LeftoverRow: the match ends), and what is stored for the character c
    // as (c & bits 16-23) | bits 24-31. Each state's answer where the text
    // ends, and the picture position where literal filling starts.
    static constexpr std::uint32_t MismatchRow = 0xFFFF;
    static constexpr std::uint32_t LeftoverRow = 0xFFFE;
    std::vector<std::uint32_t> transitions_;
    std::array<std::uint8_t, 256> classOf_{};
    unsigned classShift_ = 0;
    std::vector<PictureResult> endResult_;
    std::vector<std::int16_t> endStop_;

    friend class PictureProgramBuilder;
    friend class PictureAutomatonBuilder;
};
