// Feeds PictureValidator arbitrary pictures and texts. The input is: one
// byte of flags (bit 0: fill), one byte giving the picture's length, the
// picture, and then the text; each is cut to 255 characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "picture_validator.h"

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
    ShortString typed = text;
    static_cast<void>(validator.CheckPartial(typed, false));
    static_cast<void>(validator.CheckComplete(text));
    return 0;
}
