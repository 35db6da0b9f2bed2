/*
 * Passes a finished text exactly when the derived class's Contains finds it.
 */
#include "lookup_validator.h"

bool LookupValidator::CheckComplete(const ShortString& text) {
    return Contains(text);
}
