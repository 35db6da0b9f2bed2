#pragma once

#include <cstdint>
#include <optional>

#include "short_string.h"

// Converts text to a signed 32-bit integer: leading blanks (code 32 only),
// then one optional "+" or "-", then either decimal digits or "$" and
// hexadecimal digits, up to the end of the text; any number of leading zeros.
// A decimal value must lie in the 32-bit signed range; a hexadecimal one may
// have at most 32 significant bits, its pattern is read as a signed value
// ("$FFFFFFFF" is -1) and "-" negates it in two's complement. Answers nothing
// when the text does not convert (no digits, a stray character anywhere after
// the sign, or a value out of range).
std::optional<std::int32_t> ParseInt32(const ShortString& text);

// The decimal text of value: "-" before a negative value, no "+", no leading
// zeros ("0" for zero), at most 11 characters.
ShortString Int32ToText(std::int32_t value);
