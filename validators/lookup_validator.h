#pragma once

#include "validator.h"

// The base of validators that accept a finished value only when a lookup
// finds it among the valid values. Every partial text is accepted unchanged.
class LookupValidator : public Validator {
public:
    // The answer of Contains.
    bool CheckComplete(const ShortString& text) override;

    // True when text is among the valid values.
    virtual bool Contains(const ShortString& text) = 0;
};
