#include "picture_engine.h"

#include <cstring>
#include <string_view>

#include "picture_automaton.h"
#include "picture_matcher.h"
#include "picture_position_table.h"
#include "picture_tree.h"

PictureEngine::PictureEngine(const ShortString& picture) : analysis_(picture) {
    Choose();
}

PictureEngine::~PictureEngine() = default;

// The forms, from the most specialised to the general one; each answers,
// writes and fills exactly as the interpreter, which is the reference (the
// differential tests hold each form to it):
// - The position table, where PicturePositionTable::Make makes one from
//   the tree: a picture whose texts have a fixed shape (one alternative of
//   characters, groups of one-character alternatives without an empty one
//   and counted repetitions of one character, possibly ending in a
//   repetition of one character without a count, whose tables store again
//   what they stored). Each character is matched by the element of its
//   position alone, so a look-up per character in that position's table
//   takes the tree's decisions, and where the text ends the tree's answer
//   depends only on its length (Make's comment gives the reasoning). It
//   needs no transition before the next look-up and no second match after
//   filling, so it is taken first.
// - The automaton, where PictureAutomaton::Make makes one from the tree:
//   one alternative of characters, one-character groups, repetitions of
//   one character and groups of one alternative of those. It is the
//   tree's rules run ahead for every point between two characters and
//   every class of characters (PictureAutomatonBuilder gives the
//   reasoning).
// - The tree, where PictureTree::Compile makes one: it takes the
//   interpreter's decisions in the interpreter's order, and the step
//   budget, the interpreter's one other way to answer, cannot run out there
//   (Compile's comment gives the bound).
// - The interpreter for every other picture.
void PictureEngine::Choose() {
    tree_ = PictureTree::Compile(analysis_);
    if (tree_ == nullptr) {
        form_ = Form::Interpreter;
        return;
    }
    positionTable_ = PicturePositionTable::Make(*tree_);
    if (positionTable_ != nullptr) {
        form_ = Form::PositionTable;
        return;
    }
    automaton_ = PictureAutomaton::Make(*tree_);
    form_ = automaton_ != nullptr ? Form::Automaton : Form::Tree;
}

PictureResult PictureEngine::Match(ShortString& text, bool fill) const {
    if (!analysis_.PassesSyntaxCheck()) {
        return PictureResult::BadPicture;
    }
    if (text.Empty()) {
        return PictureResult::Empty;
    }
    switch (form_) {
        case Form::PositionTable:
            return positionTable_->MatchWhole(text, fill);
        case Form::Automaton:
            return automaton_->MatchWhole(text, fill);
        case Form::Tree:
            return tree_->MatchWhole(text, fill);
        case Form::Interpreter:
            break;
    }
    PictureMatcher matcher(analysis_, text);
    return matcher.MatchWhole(fill);
}

bool PictureEngine::Complete(const ShortString& text) const {
    if (!analysis_.PassesSyntaxCheck()) {
        return false;
    }
    if (text.Empty()) {
        return true;
    }
    // The compiled forms read and write only the text's own characters: a
    // copy of those, not of the whole 256-byte text, serves them, and
    // where writing changes no decision, none at all.
    const std::string_view view = text.View();
    const int length = static_cast<int>(view.size());
    PictureResult r = PictureResult::Mismatch;
    switch (form_) {
        case Form::PositionTable:
            r = positionTable_->MatchWithoutWriting(view.data() - 1, length);
            break;
        case Form::Automaton:
            r = automaton_->MatchWithoutWriting(view.data() - 1, length);
            break;
        case Form::Tree:
            if (std::memchr(view.data(), ' ', view.size()) == nullptr) {
                r = tree_->MatchWithoutSpaces(view.data() - 1, length);
            } else {
                // In blocks of 16 from the length byte on: never past the
                // text's 256 bytes, and quicker than a copy of any length.
                alignas(16) char characters[ShortString::MaxLength + 1];
                const char* from = view.data() - 1;
                for (int k = 0; k <= length; k += 16) {
                    std::memcpy(characters + k, from + k, 16);
                }
                r = tree_->MatchCharacters(characters, length);
            }
            break;
        case Form::Interpreter: {
            ShortString copy = text;
            PictureMatcher matcher(analysis_, copy);
            r = matcher.MatchWhole(false);
            break;
        }
    }
    return r == PictureResult::Complete;
}
