/*
 * Answers lookups through the binary search of a sorted list it owns.
 */
#include "string_lookup_validator.h"

StringLookupValidator::StringLookupValidator(std::unique_ptr<SortedStringList> list)
    : validList(std::move(list)) {}

StringLookupValidator::~StringLookupValidator() {
    ReplaceList(nullptr);
}

void StringLookupValidator::ShowError() {
    ShowValidatorMessage("Input not in valid-list");
}

bool StringLookupValidator::Contains(const ShortString& text) {
    return validList && validList->Find(text).found;
}

void StringLookupValidator::ReplaceList(std::unique_ptr<SortedStringList> list) {
    // The assignment destroys the previous list, so a pointer obtained earlier from ValidList()
    // must not be used afterwards.
    validList = std::move(list);
}
