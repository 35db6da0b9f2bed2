#pragma once

#include "validator.h"

// Refuses an empty field when the value must be final; typing is never
// refused. A text of spaces counts as given.
class RequiredValidator : public Validator {
public:
    // True unless text is empty.
    bool CheckComplete(const ShortString& text) override;

    // Shows "Input has not be specified for a required field."
    void ShowError() override;
};
