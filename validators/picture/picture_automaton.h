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
// takes one transition per character. Made for a picture that is one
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
    // A pair of characters (pairs_) whose transitions do not both go on.
    static constexpr std::uint64_t PairStop = 0xFFFF;

private:
    // The run over text[1] to text[length]: the answer of the state it
    // ends in (state), or Mismatch, or Empty where the match ended with
    // text left over.
    template <bool Writes>
    PictureResult Run(char* text, int length, std::uint32_t& state) const;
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
    // For a state whose answer is Incomplete: the literals filling
    // appends (length characters of fillCharacters_ from start, as the
    // second match leaves them) and that match's answer; none (length 0)
    // where filling appends nothing or matches again (see MakeFills).
    struct Fill {
        std::uint16_t start = 0;
        std::uint8_t length = 0;
        PictureResult filled = PictureResult::Incomplete;
    };
    std::vector<Fill> fills_;
    std::string fillCharacters_;
    // Two characters a step, where made: for the state s and the classes
    // k1 and k2 of two characters, pairs_[s * w * w + k1 * w + k2] (w the
    // row's width) holds the next state's index times w * w in its low 16
    // bits (PairStop where the first or the second transition ends the
    // match), and in bits 16-31 and 32-47 what each transition stores.
    std::vector<std::uint64_t> pairs_;

    friend class PictureAutomatonBuilder;
};
