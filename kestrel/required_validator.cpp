/*
 * Judges a final value by its length alone and reports a refusal with a fixed message.
 */
#include "required_validator.h"

bool RequiredValidator::CheckComplete(const ShortString& text) {
    return !text.Empty();
}

void RequiredValidator::ShowError() {
    ShowValidatorMessage("Input has not be specified for a required field.");
}
