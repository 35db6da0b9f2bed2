#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture_analysis.h"
#include "picture_form.h"
#include "picture_result.h"
#include "picture_tree.h"
#include "short_string.h"

// A compiled tree (picture_tree.h) flattened into a deterministic automaton:
// a state per point between two characters, a transition per class of
// characters, each carrying what is stored, and a loop over the text that
// takes one transition per character; where the states are few, one
// look-up per run of up to four characters first (steps_), which writes
// nothing: a run where a character is stored as another goes one character
// at a time. Made for a picture that is one
// alternative of characters, one-character groups, repetitions of one
// character and groups of one alternative of those; not where an optional
// group that took text and then rejects a character has something after it
// (what follows reads that text again), nor where it would grow past the
// builder's limits on its states, classes and transitions.
// PictureAutomatonBuilder in picture_automaton.cpp tells why it answers,
// writes and fills as the tree does.
class PictureAutomaton : public PictureForm {
public:
    // The automaton for the tree, or none where it cannot serve it.
    static std::unique_ptr<const PictureAutomaton> Make(const PictureTree& tree);

    // The tree's MatchWhole: the text written and, when fill is true and
    // the text is incomplete, literals appended.
    PictureResult MatchWhole(ShortString& text, bool fill) const override;
    bool MatchesCompletely(const ShortString& text) const override;

    // The match without filling on the characters text[1] to text[length],
    // only read: the automaton reads each character once, before it would
    // write there, so writing changes none of its decisions.
    PictureResult MatchWithoutWriting(const char* text, int length) const;

    // A state is a row of 1 << classShift_ transitions, one for each class
    // of characters (classOf_) and unused ones after them; a transition
    // holds the next row in its low 16 bits (MismatchRow, LeftoverRow: the
    // match ends), and what is stored for the character c as
    // (c & bits 16-23) | bits 24-31.
    static constexpr std::uint32_t MismatchRow = 0xFFFF;
    static constexpr std::uint32_t LeftoverRow = 0xFFFE;
    // A step of several characters (steps_) that ends the match: with a
    // Mismatch, with text left over; or that goes one character at a time
    // instead (StepStop and above: not a state).
    static constexpr std::uint8_t StepMismatch = 0xFF;
    static constexpr std::uint8_t StepLeftover = 0xFE;
    static constexpr std::uint8_t StepStop = 0xFD;
    static constexpr std::size_t MaxStepLength = 4;

private:
    // The run over text[1] to text[length]: the answer of the state it
    // ends in (state), or Mismatch, or Empty where the match ended with
    // text left over. Run takes Steps characters a step first (steps_
    // made for that length), RunSingle one from text[j] and the state at.
    template <bool Writes, int Steps>
    PictureResult Run(char* text, int length, std::uint32_t& state) const;
    template <bool Writes>
    PictureResult RunSingle(char* text, int j, int length, std::uint32_t at,
                            std::uint32_t& state) const;
    // The answer of the tree's Alternatives over the whole picture, and
    // with whole of its Whole (text left over a Mismatch); state as Run's.
    template <bool Writes>
    PictureResult Answer(char* text, int length, bool whole, std::uint32_t& state) const;

    const PictureAnalysis* picture_ = nullptr;
    std::vector<std::uint32_t> transitions_;
    std::array<std::uint8_t, 256> classOf_{};
    unsigned classShift_ = 0;
    // Each state's answer where the text ends, and the picture position
    // where literal filling starts.
    std::vector<PictureResult> endResult_;
    std::vector<std::int16_t> endStop_;
    // The fewest characters of a text that can be complete, where made
    // (with the steps; else 0).
    std::uint16_t shortestComplete_ = 0;
    // For a state whose answer is Incomplete: the literals filling
    // appends (length characters of fillCharacters_ from start, as the
    // second match leaves them) and that match's answer (length 0 and
    // Incomplete where filling appends nothing); not made where filling
    // matches again (see MakeFills).
    struct Fill {
        std::uint16_t start = 0;
        std::uint8_t length = 0;
        PictureResult filled = PictureResult::Incomplete;
        bool made = false;
    };
    std::vector<Fill> fills_;
    std::string fillCharacters_;
    // Several characters a step, where made: for m from 1 to stepLength_,
    // a run of m characters of the classes k1, k2, ... (tuple k1 <<
    // classShift_ | k2 ...) and the state s, steps_[stepOffset_[m] +
    // tuple * states + s] holds the state those characters lead to, each
    // stored as it is; StepMismatch or StepLeftover where the last of them
    // ends the match; StepStop where an earlier one does or one is stored
    // as another character: the run goes one character at a time there.
    // The state's place comes last, so that the look-up waits for the
    // state only in its final addition.
    std::vector<std::uint8_t> steps_;
    std::array<std::uint16_t, MaxStepLength + 1> stepOffset_{};
    std::uint8_t stepLength_ = 0;
    // For each place p of a step of stepLength_ characters and each
    // character c: stepClass_[p * 256 + c] is c's class at that place in
    // the tuple times the states, so that an entry is found by adding.
    std::vector<std::uint16_t> stepClass_;

    friend class PictureAutomatonBuilder;
};
