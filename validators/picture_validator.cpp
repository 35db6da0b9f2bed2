#include "picture_validator.h"

#include <string>

#include "picture_matcher.h"

namespace {

// The characters that stop literal filling.
bool IsSpecial(char c) {
    switch (c) {
        case '#':
        case '?':
        case '&':
        case '!':
        case '@':
        case '*':
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
            return true;
        default:
            return false;
    }
}

}  // namespace

PictureValidator::PictureValidator(const ShortString& pictureText, bool fill) {
    if (!pictureText.Empty()) {
        picture = std::make_unique<ShortString>(pictureText);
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
    return MatchPicture(text, fill) != PictureResult::Mismatch;
}

bool PictureValidator::CheckComplete(const ShortString& text) {
    if (!picture) {
        return true;
    }
    ShortString copy = text;
    const PictureResult r = MatchPicture(copy, false);
    return r == PictureResult::Complete || r == PictureResult::Empty;
}

bool PictureValidator::CheckPictureSyntax(const ShortString& pictureText) {
    const std::size_t length = pictureText.Length();
    if (length == 0 || pictureText[length] == ';') {
        return false;
    }
    if (pictureText[length] == '*' && (length < 2 || pictureText[length - 1] != ';')) {
        return false;
    }
    int squares = 0;
    int curls = 0;
    for (std::size_t k = 1; k <= length; ++k) {
        switch (pictureText[k]) {
            case ';':
                ++k;
                break;
            case '[':
                ++squares;
                break;
            case ']':
                --squares;
                break;
            case '{':
                ++curls;
                break;
            case '}':
                --curls;
                break;
            default:
                break;
        }
    }
    return squares == 0 && curls == 0;
}

PictureResult PictureValidator::MatchPicture(ShortString& text, bool fill) {
    if (!picture || !CheckPictureSyntax(*picture)) {
        return PictureResult::BadPicture;
    }
    if (text.Empty()) {
        return PictureResult::Empty;
    }
    PictureMatcher matcher(*picture, text);
    PictureResult r = matcher.MatchAlternatives(matcher.PictureEnd());
    if (r != PictureResult::Mismatch && r != PictureResult::BadPicture &&
        matcher.TextPosition() <= static_cast<int>(text.Length())) {
        r = PictureResult::Mismatch;
    }
    if (r == PictureResult::Incomplete && fill && !matcher.BudgetExhausted()) {
        const std::size_t pictureLength = picture->Length();
        std::size_t k = static_cast<std::size_t>(matcher.PicturePosition());
        bool filled = false;
        while (k <= pictureLength && !IsSpecial((*picture)[k])) {
            if ((*picture)[k] == ';') {
                ++k;
                if (k > pictureLength) {
                    break;
                }
            }
            static_cast<void>(text.Append((*picture)[k]));
            filled = true;
            ++k;
        }
        if (filled) {
            matcher.Restart();
            r = matcher.MatchAlternatives(matcher.PictureEnd());
        }
    }
    if (matcher.BudgetExhausted()) {
        return PictureResult::Mismatch;
    }
    if (r == PictureResult::CompleteOpen) {
        return PictureResult::Complete;
    }
    if (r == PictureResult::IncompleteOpen) {
        return PictureResult::Incomplete;
    }
    return r;
}
