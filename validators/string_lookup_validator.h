#pragma once

#include <memory>

#include "lookup_validator.h"
#include "sorted_string_list.h"

// Accepts a finished value only when it equals one of the texts of its list
// exactly (same length, same characters, case distinct). The validator owns
// the list; without one it refuses every finished value.
class StringLookupValidator : public LookupValidator {
public:
    // Takes ownership of list, which may be null.
    explicit StringLookupValidator(std::unique_ptr<SortedStringList> list);
    // Destroys the list.
    ~StringLookupValidator() override;

    // Shows "Input not in valid-list".
    void ShowError() override;

    // False without a list; else whether the list holds text.
    bool Contains(const ShortString& text) override;

    // Destroys the list held so far, with its texts, and takes ownership of
    // list, which may be null.
    void ReplaceList(std::unique_ptr<SortedStringList> list);

    // The list, or nullptr.
    const SortedStringList* ValidList() const { return validList.get(); }

private:
    std::unique_ptr<SortedStringList> validList;
};
