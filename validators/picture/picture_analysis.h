#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "short_string.h"

// A picture analysed once, so that matching never reads the picture text
// again: the syntax check's verdict and, for every picture position, what
// the matcher needs there (the kind of element, its characters, where the
// element and the alternative that start there end within the whole
// picture, a repetition's count, the literals that filling appends) and
// the steps a walk over each element takes. What the interpreter charges
// on top (PictureStepCharges, picture_matcher.h) is made only where the
// interpreter serves.
//
// Positions count from 1 as in the picture; End() is the length + 1. Every
// table answers for the positions 1 to End() (End() itself as the end).
class PictureAnalysis {
public:
    // The kinds up to Literal match one character of the text.
    enum class Kind : std::uint8_t {
        Digit,          // "#"
        Letter,         // "?"
        UpperLetter,    // "&"
        UpperAny,       // "!"
        Any,            // "@"
        Literal,        // any other character, "}" and "]" included
        Escape,         // ";"
        Repeat,         // "*"
        Group,          // "{"
        OptionalGroup,  // "["
        Comma,          // "," between alternatives
        End,            // the position just past the picture
    };

    // The upper case that pictures store and compare by: a to z become A to
    // Z, every other character stays as it is.
    static char ToUpper(char c) {
        return static_cast<unsigned char>(c - 'a') <= 'z' - 'a' ? static_cast<char>(c - 0x20) : c;
    }

    // For the kinds that match one character: which characters they take.
    enum class Test : std::uint8_t { Digit, Letter, Any, Literal };

    struct Cell {
        Kind kind;
        Test test;
        // What a matched character becomes: the picture's own character
        // (a literal), the text's character in upper case, or the text's
        // character as typed.
        bool storesOwn;
        bool storesUpper;
        char character;  // the picture's character at this position
        char upper;      // that character in upper case, for literal tests
        // For an element start: the element is a group closed before the
        // end of the picture.
        bool closed;
        // For the kinds that match one character, the test as arithmetic:
        // a character c passes when (c | fold) - low, as an 8-bit number, is
        // at most span, or when it is a space and spaceMatches (literals).
        std::uint8_t fold;
        std::uint8_t low;
        std::uint8_t span;
        bool spaceMatches;
        std::uint8_t countDigits;  // for "*": the number of digits after it
        // The number of elements that match one character each (the kinds
        // up to Literal) in a row from here, at most 255.
        std::uint8_t run;
        // For "*": the count those digits give, stopped from growing past 65535.
        std::uint16_t count;
        // The position just past the element that starts here.
        std::int16_t elementEnd;
        // The position of the "," that ends the alternative starting here,
        // or End().
        std::int16_t alternativeEnd;
    };

    explicit PictureAnalysis(const ShortString& picture);

    // Whether the picture passes PictureValidator::CheckPictureSyntax.
    bool PassesSyntaxCheck() const { return passesSyntaxCheck_; }

    int End() const { return end_; }
    int Length() const { return end_ - 1; }
    const Cell& At(int position) const { return cells_[static_cast<std::size_t>(position)]; }
    // The cells of positions 0 to End() + 1, for walking without bounds checks.
    const Cell* Cells() const { return cells_.data(); }

    // Literal filling from position: the number of characters appended,
    // the first of them and, for each, the position where the next one is
    // found (0 when none is appended there).
    int FillCount(int position) const {
        return trails_[static_cast<std::size_t>(position)].fillCount;
    }
    char FillCharacter(int position) const {
        return trails_[static_cast<std::size_t>(position)].fillCharacter;
    }
    int FillNext(int position) const {
        return trails_[static_cast<std::size_t>(position)].fillNext;
    }
    // Appends to text the literals filling puts where a match stopped at
    // position, as many as it takes; false, with nothing appended, where
    // filling puts none there (position past the picture included).
    bool AppendFill(ShortString& text, int position) const;

    // The steps that finding the end of the element that starts at
    // position charges itself when it walks the element: one for every
    // character, one for every count digit and one for every look-up of a
    // contained repetition's element (the repetitions' own walks not
    // included).
    std::uint32_t WalkSteps(int position) const {
        return trails_[static_cast<std::size_t>(position)].walkSteps;
    }
    // The number of elements of the alternative that starts at position
    // (not those inside them), up to its "," or the end.
    std::uint32_t ChainLength(int position) const {
        return trails_[static_cast<std::size_t>(position)].chainLength;
    }

private:
    // What follows from a position: the walk over its element, the chain
    // of its alternative and the literals filling appends from it. Apart
    // from the cells, which the matchers read on every step.
    struct Trail {
        std::uint16_t walkSteps = 0;
        std::uint16_t chainLength = 0;
        std::int16_t fillCount = 0;
        std::int16_t fillNext = 0;
        char fillCharacter = 0;
    };

    // For each position analysed: whether the walk of its element closed
    // without either bracket count going below zero.
    using NestedWalks = std::array<bool, ShortString::MaxLength + 3>;
    void AnalyseElement(const ShortString& picture, int position, NestedWalks& nested);

    bool passesSyntaxCheck_;
    int end_;
    std::vector<Cell> cells_;
    std::vector<Trail> trails_;
};
