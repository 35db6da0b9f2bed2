/*
 * Holds the conversion as two option bits, set once at construction, which CheckPartial reads to
 * change the last character in place.
 */
#include "case_validator.h"

CaseValidator::CaseValidator(CaseMode mode) {
    options &= static_cast<std::uint16_t>(~(CaseOption::Upper | CaseOption::Lower));
    if (mode == CaseMode::Upper) {
        options |= CaseOption::Upper;
    } else if (mode == CaseMode::Lower) {
        options |= CaseOption::Lower;
    }
}

bool CaseValidator::CheckPartial(ShortString& text, bool /*suppressFill*/) {
    if ((options & (CaseOption::Upper | CaseOption::Lower)) == 0 || text.Empty()) {
        return true;
    }
    // Positions count from 1, so the index Length() is the last character; the test for an empty
    // text keeps it from being 0.
    char& last = text[text.Length()];
    if ((options & CaseOption::Upper) != 0) {
        if (last >= 'a' && last <= 'z') {
            last = static_cast<char>(last - 0x20);
        }
    } else if (last >= 'A' && last <= 'Z') {
        last = static_cast<char>(last + 0x20);
    }
    return true;
}
