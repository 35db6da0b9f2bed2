#pragma once
// An in-memory Windows profile for tests: sections of keys and values, read
// and written by the profile's rules, every call recorded.

#include <string>
#include <vector>

#include "../platform.h"
#include "call_record.h"

namespace tanager {

class model_profile : public profile_services {
public:
    explicit model_profile(call_record& calls) : record(calls) {}

    // Sets `key` in `section` to `value` without recording a call, adding the
    // section and the key as needed.
    void set(const std::string& section, const std::string& key, const std::string& value);

    // The value of `key` in `section`, or nothing when either is missing.
    // Not recorded.
    const std::string* find(const std::string& section, const std::string& key) const;

    // When set, every write answers 0 and changes nothing.
    bool writes_fail = false;

    int get_profile_string(const char* section, const char* key, const char* default_value,
                           char* buffer, int size) override;
    int write_profile_string(const char* section, const char* key, const char* value) override;

private:
    struct entry {
        std::string key;
        std::string value;
    };
    struct section_entries {
        std::string name;
        std::vector<entry> entries;
    };

    call_record& record;
    std::vector<section_entries> sections;
};

}  // namespace tanager
