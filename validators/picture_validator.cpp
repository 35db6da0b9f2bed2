#include "picture_validator.h"

#include <string>
#include <typeinfo>

#include "picture/picture_syntax.h"

PictureValidator::PictureValidator(const ShortString& pictureText, bool fill) {
    if (!pictureText.Empty()) {
        picture = std::make_unique<ShortString>(pictureText);
        engine.emplace(*picture);
    }
    options = ValidatorOption::CheckAtEnd;
    if (fill) {
        options |= ValidatorOption::FillLiterals;
    }
    ShortString empty;
    if (MatchPicture(empty, false) != PictureResult::Empty) {
        status = ValidatorStatus::SetupError;
    }
}

PictureValidator::~PictureValidator() = default;

void PictureValidator::ShowError() {
    std::string message = "Input does not conform to picture:\n    ";
    if (picture) {
        message += picture->View();
    }
    ShowValidatorMessage(message.c_str());
}

// The checks go straight to the engine's form unless the validator is of
// a class derived from this one, which may replace MatchPicture; that case
// is kept out of line, so the usual one is a test and one call. The test
// compares the type's identity by address: the class's type_info is made
// once, beside its destructor, and were a copy ever met the check would
// only take the path through MatchPicture, which answers the same.
namespace {

bool OfThisClassOnly(const PictureValidator& validator) {
    return &typeid(validator) == &typeid(PictureValidator);
}

}  // namespace

bool PictureValidator::CheckPartial(ShortString& text, bool suppressFill) {
    if (!engine) {
        return true;
    }
    const bool fill = (options & ValidatorOption::FillLiterals) != 0 && !suppressFill;
    if (!OfThisClassOnly(*this)) {
        return PartialByMatchPicture(text, fill);
    }
    return engine->Match(text, fill) != PictureResult::Mismatch;
}

bool PictureValidator::CheckComplete(const ShortString& text) {
    if (!engine) {
        return true;
    }
    // The engine's form matches without a copy of the whole text.
    if (!OfThisClassOnly(*this)) {
        return CompleteByMatchPicture(text);
    }
    return engine->Complete(text);
}

bool PictureValidator::PartialByMatchPicture(ShortString& text, bool fill) {
    return MatchPicture(text, fill) != PictureResult::Mismatch;
}

bool PictureValidator::CompleteByMatchPicture(const ShortString& text) {
    // A class that replaces MatchPicture gets its own match on a copy, as
    // always.
    ShortString copy = text;
    const PictureResult r = MatchPicture(copy, false);
    return r == PictureResult::Complete || r == PictureResult::Empty;
}

bool PictureValidator::CheckPictureSyntax(const ShortString& pictureText) {
    return PictureSyntaxPasses(pictureText);
}

PictureResult PictureValidator::MatchPicture(ShortString& text, bool fill) {
    if (!engine) {
        return PictureResult::BadPicture;
    }
    return engine->Match(text, fill);
}
