/*
 * Checks a picture's last character, then totals its unescaped brackets in one pass.
 */
#include "picture_syntax.h"

#include <cstddef>

bool PictureSyntaxPasses(const ShortString& picture) {
    const std::size_t length = picture.Length();
    if (length == 0 || picture[length] == ';') {
        return false;
    }
    // Positions start at 1, so a lone "*" has no character before it.
    if (picture[length] == '*' && (length < 2 || picture[length - 1] != ';')) {
        return false;
    }
    int squares = 0;
    int curls = 0;
    for (std::size_t k = 1; k <= length; ++k) {
        switch (picture[k]) {
            case ';':
                // The last character is not ";" here, so k stays within length; ";[]" counts only
                // "]" and fails.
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
