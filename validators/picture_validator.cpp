#include "picture_validator.h"

#include <string>
#include <typeinfo>

#include "picture/picture_syntax.h"

PictureValidator::PictureValidator(const ShortString& pictureText, bool fill) {
    if (!pictureText.Empty()) {
        picture = std::make_unique<ShortString>(pictureText);
        engine = std::make_unique<const PictureEngine>(*picture);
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

bool PictureValidator::CheckPartial(ShortString& text, bool suppressFill) {
    if (!picture) {
        return true;
    }
    const bool fill = (options & ValidatorOption::FillLiterals) != 0 && !suppressFill;
    // Straight to the engine's form unless a class replaces MatchPicture.
    if (typeid(*this) == typeid(PictureValidator)) {
        return engine->Match(text, fill) != PictureResult::Mismatch;
    }
    return MatchPicture(text, fill) != PictureResult::Mismatch;
}

bool PictureValidator::CheckComplete(const ShortString& text) {
    if (!picture) {
        return true;
    }
    // The engine's form matches without a copy of the whole text; a class
    // that replaces MatchPicture gets its own match on a copy, as always.
    if (typeid(*this) == typeid(PictureValidator)) {
        return engine->Complete(text);
    }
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
