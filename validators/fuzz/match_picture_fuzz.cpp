// Feeds PictureValidator arbitrary pictures and texts. The input is: one
// byte of flags (bit 0: fill), one byte giving the picture's length, the
// picture, and then the text; each is cut to 255 characters. Every match (the
// form the validator's engine chose: the position table, the automaton, the
// tree or the interpreter) must agree with the reference matcher
// (tests/reference_picture_matcher.h) in its result and in the text it leaves, with and without
// filling, and so must the complete check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "picture_validator.h"
#include "reference_picture_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool fill = (data[0] & 1) != 0;
    const std::size_t pictureLength = std::min<std::size_t>(data[1], size - 2);
    const auto* bytes = reinterpret_cast<const char*>(data + 2);
    const ShortString picture(std::string_view(bytes, pictureLength));
    const ShortString text(std::string_view(bytes + pictureLength, size - 2 - pictureLength));

    PictureValidator validator(picture, fill);
    ShortString matched = text;
    const PictureResult result = validator.MatchPicture(matched, fill);
    if (static_cast<int>(result) > static_cast<int>(PictureResult::BadPicture)) {
        __builtin_trap();  // only the five outward results may leave the matcher
    }
    for (const bool withFill : {false, true}) {
        ShortString analysed = text;
        ShortString reference = text;
        if (validator.MatchPicture(analysed, withFill) !=
                ReferenceMatchPicture(picture.Empty() ? nullptr : &picture, reference, withFill) ||
            !(analysed == reference)) {
            __builtin_trap();  // the analysed matcher disagrees with the reference
        }
    }
    ShortString typed = text;
    static_cast<void>(validator.CheckPartial(typed, false));
    ShortString copy = text;
    const PictureResult whole =
        ReferenceMatchPicture(picture.Empty() ? nullptr : &picture, copy, false);
    const bool completeExpected =
        picture.Empty() || whole == PictureResult::Complete || whole == PictureResult::Empty;
    if (validator.CheckComplete(text) != completeExpected) {
        __builtin_trap();  // the complete check disagrees with the reference
    }
    return 0;
}
