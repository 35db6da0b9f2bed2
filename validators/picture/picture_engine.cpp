#include "picture_engine.h"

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
namespace {

// A picture that fails the syntax check: every match answers BadPicture.
class BadPicture : public PictureForm {
public:
    PictureResult MatchWhole(ShortString& /*text*/, bool /*fill*/) const override {
        return PictureResult::BadPicture;
    }
    bool MatchesCompletely(const ShortString& /*text*/) const override { return false; }
};

const BadPicture badPicture;

}  // namespace

void PictureEngine::Choose() {
    if (!analysis_.PassesSyntaxCheck()) {
        form_ = &badPicture;
        emptyAnswer_ = PictureResult::BadPicture;
        return;
    }
    tree_ = PictureTree::Compile(analysis_);
    if (tree_ == nullptr) {
        interpreter_ = std::make_unique<const PictureInterpreter>(analysis_);
        form_ = interpreter_.get();
        chosen_ = Form::Interpreter;
        return;
    }
    positionTable_ = PicturePositionTable::Make(*tree_);
    if (positionTable_ != nullptr) {
        form_ = positionTable_.get();
        chosen_ = Form::PositionTable;
        return;
    }
    automaton_ = PictureAutomaton::Make(*tree_);
    if (automaton_ != nullptr) {
        form_ = automaton_.get();
        chosen_ = Form::Automaton;
        return;
    }
    form_ = tree_.get();
    chosen_ = Form::Tree;
}
