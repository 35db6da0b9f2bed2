#include "picture_validator.h"

#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "compiled_picture.h"
#include "picture_matcher.h"
#include "picture_program.h"

PictureValidator::PictureValidator(const ShortString& pictureText, bool fill) {
    if (!pictureText.Empty()) {
        picture = std::make_unique<ShortString>(pictureText);
        compiled = std::make_unique<const CompiledPicture>(*picture);
        program = PictureProgram::Compile(*compiled);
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
    PictureResult r;
    // The program reads and writes only the text's own characters: a copy
    // of those, not of the whole 256-byte text, serves it. A class that
    // replaces MatchPicture gets its own match on a copy, as always.
    // Without a space in the text, or where the program runs as an
    // automaton, it need not even copy those: reading the text unwritten
    // then takes the same decisions (MatchWithoutSpaces says why).
    if (program != nullptr && !text.Empty() && typeid(*this) == typeid(PictureValidator)) {
        const std::string_view view = text.View();
        const int length = static_cast<int>(view.size());
        if (program->Flattened() || std::memchr(view.data(), ' ', view.size()) == nullptr) {
            r = program->MatchWithoutSpaces(view.data() - 1, length);
        } else {
            // In blocks of 16 from the length byte on: never past the
            // text's 256 bytes, and quicker than a copy of any length.
            alignas(16) char characters[ShortString::MaxLength + 1];
            const char* from = view.data() - 1;
            for (int k = 0; k <= length; k += 16) {
                std::memcpy(characters + k, from + k, 16);
            }
            r = program->MatchCharacters(characters, length);
        }
    } else {
        ShortString copy = text;
        r = MatchPicture(copy, false);
    }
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
    if (!compiled || !compiled->PassesSyntaxCheck()) {
        return PictureResult::BadPicture;
    }
    if (text.Empty()) {
        return PictureResult::Empty;
    }
    if (program != nullptr) {
        return program->MatchWhole(text, fill);
    }
    PictureMatcher matcher(*compiled, text);
    return matcher.MatchWhole(fill);
}
