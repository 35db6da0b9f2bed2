#include "picture_engine.h"

#include <cstring>
#include <string_view>

#include "picture_automaton.h"
#include "picture_matcher.h"
#include "picture_tree.h"

PictureEngine::PictureEngine(const ShortString& picture) : analysis_(picture) {
    Choose();
}

PictureEngine::~PictureEngine() = default;

// Every form answers, writes and fills exactly as the interpreter, which is
// the reference (the differential tests hold each form to it):
// - The tree, where PictureTree::Compile makes one: it takes the
//   interpreter's decisions in the interpreter's order, and the step
//   budget, the interpreter's one other way to answer, cannot run out there
//   (Compile's comment gives the bound).
// - The automaton, where PictureAutomaton::Make makes one from the tree and
//   the tree is not of characters alone: it is the tree's rules run ahead
//   for every point between two characters and every class of characters
//   (PictureAutomatonBuilder gives the reasoning). A picture of characters
//   alone keeps the tree, whose run of characters tests them without
//   waiting for one transition before the next look-up (measured faster).
// - The interpreter for every other picture.
void PictureEngine::Choose() {
    tree_ = PictureTree::Compile(analysis_);
    if (tree_ == nullptr) {
        form_ = Form::Interpreter;
        return;
    }
    bool charactersOnly = tree_->TopEnd() == 1;
    if (charactersOnly) {
        const PictureTree::Alternative& top = tree_->AlternativeList()[0];
        for (std::uint16_t n = top.firstNode; n < top.endNode; ++n) {
            charactersOnly = charactersOnly && tree_->Nodes()[n].op == PictureTree::Op::Char;
        }
    }
    if (!charactersOnly) {
        automaton_ = PictureAutomaton::Make(*tree_);
    }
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
