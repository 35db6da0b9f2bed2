#pragma once

#include <cstdint>
#include <memory>

#include "picture_analysis.h"
#include "picture_form.h"
#include "picture_position_table.h"
#include "picture_result.h"
#include "short_string.h"

class PictureTree;
class PictureAutomaton;
class PictureInterpreter;

// The last stage of the picture engine: the picture analysed once
// (picture_analysis.h), compiled where that is exact (picture_tree.h,
// picture_automaton.h, picture_position_table.h), and the choice of the form that serves every
// match (Choose). The interpreter (picture_matcher.h) is the general form and the reference that
// every compiled form answers as.
class PictureEngine {
public:
    enum class Form : std::uint8_t { Interpreter, Tree, Automaton, PositionTable };

    explicit PictureEngine(const ShortString& picture);
    ~PictureEngine();
    PictureEngine(const PictureEngine&) = delete;
    PictureEngine& operator=(const PictureEngine&) = delete;

    // PictureValidator::MatchPicture for a picture that is not empty:
    // BadPicture when it fails the syntax check, Empty for an empty text,
    // else the whole match (Complete, Incomplete or Mismatch) with the text
    // written and, when fill is true and the text is incomplete, literals
    // appended.
    // One call to the chosen form; the position table, which serves the
    // commonest pictures, is called directly and its checks are inline, so
    // that there the whole check is the caller's one call.
    PictureResult Match(ShortString& text, bool fill) const {
        if (text.Empty()) {
            return emptyAnswer_;
        }
        if (positionTable_ != nullptr) {
            return positionTable_->MatchWhole(text, fill);
        }
        return form_->MatchWhole(text, fill);
    }

    // Whether the match without filling, on a copy of text, answers
    // Complete or Empty (never for a picture that fails the syntax check).
    bool Complete(const ShortString& text) const {
        if (text.Empty()) {
            return emptyAnswer_ == PictureResult::Empty;
        }
        if (positionTable_ != nullptr) {
            return positionTable_->MatchesCompletely(text);
        }
        return form_->MatchesCompletely(text);
    }

    Form Chosen() const { return chosen_; }
    const PictureAnalysis& Analysis() const { return analysis_; }
    // The compiled tree, where the picture has one (the other compiled
    // forms are made from it); none where the interpreter serves.
    const PictureTree* Tree() const { return tree_.get(); }

private:
    // Makes the forms that can serve the picture and chooses one.
    void Choose();

    const PictureAnalysis analysis_;
    std::unique_ptr<const PictureInterpreter> interpreter_;
    std::unique_ptr<const PictureTree> tree_;
    std::unique_ptr<const PictureAutomaton> automaton_;
    // Kept only where it is the chosen form: Match and Complete call it
    // directly wherever it is there.
    std::unique_ptr<const PicturePositionTable> positionTable_;
    Form chosen_ = Form::Interpreter;
    // The chosen form, or for a picture that fails the syntax check one
    // that answers BadPicture; and the answer for an empty text.
    const PictureForm* form_ = nullptr;
    PictureResult emptyAnswer_ = PictureResult::Empty;
};
