/*
 * Limits and converts whole numbers. The lower bound picks the character set for the filter base,
 * CheckComplete tests a text against that set before it converts and compares, and TransferValue
 * converts without either test.
 */
#include "range_validator.h"

#include <cstdio>
#include <cstring>

#include "int32_text.h"

namespace {

CharSet RangeCharacters(std::int32_t lower) {
    CharSet characters{'+', '-', {'0', '9'}};
    // Zero counts as non-negative: a lower bound of 0 drops '-', one of -1 keeps it.
    if (lower >= 0) {
        characters.Remove('-');
    }
    return characters;
}

}  // namespace

RangeValidator::RangeValidator(std::int32_t lower, std::int32_t upper)
    : FilterValidator(RangeCharacters(lower)), lowerBound(lower), upperBound(upper) {}

void RangeValidator::ShowError() {
    // The fixed words take 31 characters and each bound at most 11, as -2147483648 does, so 54
    // bytes with the NUL.
    char message[64];
    std::snprintf(message, sizeof message, "Value is not in the range %ld to %ld.",
                  static_cast<long>(lowerBound), static_cast<long>(upperBound));
    ShowValidatorMessage(message);
}

bool RangeValidator::CheckComplete(const ShortString& text) {
    if (!HasOnlyAllowedChars(text)) {
        return false;
    }
    const std::optional<std::int32_t> value = ParseInt32(text);
    // An empty optional ends the test before it is dereferenced.
    return value && lowerBound <= *value && *value <= upperBound;
}

std::uint16_t RangeValidator::TransferValue(ShortString& text, void* buffer,
                                            TransferDirection direction) {
    if ((options & ValidatorOption::OwnTransfer) == 0) {
        return 0;
    }
    if (direction == TransferDirection::BufferToText) {
        std::int32_t value = 0;
        std::memcpy(&value, buffer, sizeof value);
        text = Int32ToText(value);
    } else if (direction == TransferDirection::TextToBuffer) {
        const std::int32_t value = ParseInt32(text).value_or(0);
        std::memcpy(buffer, &value, sizeof value);
    }
    return sizeof(std::int32_t);
}
