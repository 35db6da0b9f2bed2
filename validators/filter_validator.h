#pragma once

#include "char_set.h"
#include "validator.h"

// Restricts a text to a fixed set of characters: a text passes, while typed
// and when finished, when every character of it is in the set. The empty
// text passes.
class FilterValidator : public Validator {
public:
    // Keeps its own copy of allowed.
    explicit FilterValidator(const CharSet& allowed);

    // Shows "Invalid character in input".
    void ShowError() override;

    // The character test; suppressFill is ignored and the text never changes.
    bool CheckPartial(ShortString& text, bool suppressFill) override;

    // The character test.
    bool CheckComplete(const ShortString& text) override;

    const CharSet& AllowedChars() const { return allowedChars; }

protected:
    // True when every character of text is in allowedChars.
    bool HasOnlyAllowedChars(const ShortString& text) const;

private:
    CharSet allowedChars;
};
