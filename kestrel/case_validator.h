#pragma once

#include <cstdint>

#include "validator.h"

// The conversion a CaseValidator makes; any value other than Upper and Lower
// means no conversion.
enum class CaseMode : std::uint8_t {
    Upper = 0,
    Lower = 1,
    Mixed = 2,
};

// Bits of Validator::options in which a CaseValidator keeps its mode. When
// both were set, Upper would decide.
struct CaseOption {
    static constexpr std::uint16_t Upper = 0x1000;
    static constexpr std::uint16_t Lower = 0x2000;
};

// Converts the last character of the text to upper or lower case while the
// user types. Only the ASCII letters change; nothing is ever refused.
class CaseValidator : public Validator {
public:
    // Sets CaseOption::Upper for CaseMode::Upper, CaseOption::Lower for
    // CaseMode::Lower and neither for any other mode.
    explicit CaseValidator(CaseMode mode);

    // Converts the last character of text in place by the mode; always true.
    // suppressFill is not looked at.
    bool CheckPartial(ShortString& text, bool suppressFill) override;
};
