/*
 * Judges partial and finished texts by the same scan, which stops at the first character outside
 * the set.
 */
#include "filter_validator.h"

FilterValidator::FilterValidator(const CharSet& allowed) : allowedChars(allowed) {}

void FilterValidator::ShowError() {
    ShowValidatorMessage("Invalid character in input");
}

bool FilterValidator::CheckPartial(ShortString& text, bool /*suppressFill*/) {
    return HasOnlyAllowedChars(text);
}

bool FilterValidator::CheckComplete(const ShortString& text) {
    return HasOnlyAllowedChars(text);
}

bool FilterValidator::HasOnlyAllowedChars(const ShortString& text) const {
    // Text positions start at 1, so Length() itself is included; an empty text skips the loop.
    for (std::size_t k = 1; k <= text.Length(); ++k) {
        if (!allowedChars.Contains(text[k])) {
            return false;
        }
    }
    return true;
}
