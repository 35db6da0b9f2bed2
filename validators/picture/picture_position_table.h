#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "picture_form.h"
#include "picture_result.h"
#include "short_string.h"

class PictureTree;

// A compiled tree (picture_tree.h) whose texts have a fixed shape, turned
// into a table per text position: a picture that is one alternative of
// characters, groups of one-character alternatives without an empty one
// and counted repetitions of one character, possibly ending in a
// repetition of one character without a count (the time, the phone number,
// '*#', '&*?'). There the place in the picture is decided by the position
// in the text alone, so each character is checked and stored with one
// look-up of its own, which waits for no other: the table of its position
// (what each character is stored as, or -1 where it is refused), read in
// place. For each length at which the text may end, the table also holds
// the answer there and, where that is Incomplete, the literals filling
// appends and the answer of the match after filling.
//
// Why that is the tree's answer (Make checks each condition):
// - Every element before the last repetition is required and takes exactly
//   one character (a counted repetition one per pass), so the n-th
//   character is always matched by the same element, and the first that
//   its element refuses ends the match with a Mismatch, the characters
//   before it written, as in the tree. A group of one-character
//   alternatives is taken only where no alternative is empty (an empty one
//   would take no character).
// - The repetition without a count, only as the last element, takes every
//   character after the fixed ones until one is refused; the text left
//   over is then a Mismatch, as the tree's check for text left over finds.
// - Where the text ends, the tree's answer depends on the element it ends
//   before alone: Incomplete before a required element, stopping at its
//   position (at the repeated element inside a counted repetition that
//   made a pass already), Complete after the last one, and before the last
//   repetition without a count Complete where the tree may leave it out
//   (no count digits) and Incomplete otherwise.
// - The match after filling reads the characters already stored again;
//   Make takes only pictures where every table stores, for a character it
//   stored, that same character again (true of every test but a group
//   whose later alternative stores a character that an earlier one would
//   store differently, such as '{&,a}' for a space), so those decisions
//   are unchanged and the answer depends on the length and the appended
//   literals alone, which the table works out in advance as the tree's
//   second match does: with no check for text left over.
class PicturePositionTable final : public PictureForm {
public:
    // The table for the tree, or none where its texts have no fixed shape.
    static std::unique_ptr<const PicturePositionTable> Make(const PictureTree& tree);

    // The tree's MatchWhole: the text written and, when fill is true and
    // the text is incomplete, literals appended. Inline, as the complete
    // check: PictureEngine calls this form directly, so that a check of
    // such a picture is one call from the field into the validator.
    PictureResult MatchWhole(ShortString& text, bool fill) const override {
        // One loop for every length: past the fixed positions the tables
        // are the last repetition's, or refuse all, so the loop needs no
        // test of where the fixed part ends. Two characters a step, with
        // one test for both: no look-up waits for another.
        const std::size_t length = text.Length();
        char* const characters = &text[1] - 1;
        std::size_t j = 1;
        for (; j < length; j += 2) {
            const std::int16_t first = Stored(j, characters[j]);
            const std::int16_t second = Stored(j + 1, characters[j + 1]);
            if ((first | second) < 0) {
                // The characters before the refused one are written.
                if (first >= 0) {
                    characters[j] = static_cast<char>(first);
                }
                return PictureResult::Mismatch;
            }
            characters[j] = static_cast<char>(first);
            characters[j + 1] = static_cast<char>(second);
        }
        if (j == length) {
            const std::int16_t last = Stored(j, characters[j]);
            if (last < 0) {
                return PictureResult::Mismatch;
            }
            characters[j] = static_cast<char>(last);
        }
        const End& end = ends_[length];
        if (!fill || end.fillLength == 0) {
            return end.result;
        }
        std::memcpy(characters + length + 1, fills_.data() + end.fillStart, end.fillLength);
        text.SetLength(length + end.fillLength);
        return end.filled;
    }

    bool MatchesCompletely(const ShortString& text) const override {
        const std::size_t length = text.Length();
        // A length at which the text is not complete even where every
        // character passes needs no look at the characters.
        if (ends_[length].result != PictureResult::Complete) {
            return false;
        }
        const char* const characters = text.View().data() - 1;
        std::size_t j = 1;
        for (; j < length; j += 2) {
            if ((Stored(j, characters[j]) | Stored(j + 1, characters[j + 1])) < 0) {
                return false;
            }
        }
        if (j == length && Stored(j, characters[j]) < 0) {
            return false;
        }
        return true;
    }

private:
    // What position j stores character c as, or -1 where it refuses it.
    std::int16_t Stored(std::size_t j, char c) const {
        return tables_[j][static_cast<unsigned char>(c)];
    }

    // Where the text of a given length ends: the answer, and where it is
    // Incomplete, what filling appends (fillLength characters of fills_
    // from fillStart, already as the second match stores them) and the
    // answer after filling. No default member initialisers, so that ends_{}
    // zero-fills the entries in one go (no fill, fillStart 0); Make writes
    // every answer.
    struct End {
        PictureResult result;
        PictureResult filled;
        std::uint8_t fillLength;
        std::uint16_t fillStart;
    };

    // tables_[j] for every text position j from 1 (tables_[0] is unused):
    // the fixed positions' tables, then the last repetition's, or where
    // there is none one that refuses every character.
    std::array<const std::int16_t*, ShortString::MaxLength + 1> tables_{};
    // ends_[L] for every length L from 1: past the fixed positions
    // Complete where the last repetition takes the rest, else Mismatch.
    std::array<End, ShortString::MaxLength + 1> ends_{};
    std::string fills_;
};
