#pragma once

#include <cstdint>

#include "filter_validator.h"

// Accepts whole numbers between two inclusive bounds. While typed, a text
// may hold only digits, "+" and, when the lower bound is negative, "-"; a
// finished text must also convert with ParseInt32 to a value within the
// bounds. With ValidatorOption::OwnTransfer set in options (nothing sets it
// by default) the value moves to and from a data buffer as one signed 32-bit
// integer.
class RangeValidator : public FilterValidator {
public:
    // The bounds are not compared: a lower bound above the upper one lets no
    // value pass.
    RangeValidator(std::int32_t lower, std::int32_t upper);

    // Shows "Value is not in the range <lowerBound> to <upperBound>.", also
    // when the text failed at a character.
    void ShowError() override;

    // The character test, then the conversion, then the bounds.
    bool CheckComplete(const ShortString& text) override;

    // Without ValidatorOption::OwnTransfer answers 0 and changes nothing.
    // With it answers 4 in every direction; BufferToText replaces the text
    // with the decimal text of the buffer's integer, TextToBuffer stores the
    // ParseInt32 value of the text (0 when it does not convert; neither the
    // characters nor the bounds are checked). buffer holds one std::int32_t.
    std::uint16_t TransferValue(ShortString& text, void* buffer,
                                TransferDirection direction) override;

    std::int32_t LowerBound() const { return lowerBound; }
    std::int32_t UpperBound() const { return upperBound; }

private:
    std::int32_t lowerBound;
    std::int32_t upperBound;
};
