/*
 * Answers profile reads and writes from sections and entries held in memory, and adds a line with
 * the result to the record for each call. Reads and writes look names up by the same case-blind
 * comparison, so a value written under "Device" is found again under "device". A read that finds
 * nothing goes on with the caller's default, cut to the buffer like a stored value.
 */
#include "model_profile.h"

#include <algorithm>
#include <cstring>

namespace tanager {

namespace {

// Given both ends, std::equal also compares lengths, so "port" does not match "ports". Only A to Z
// are folded.
bool same_name(const std::string& left, const std::string& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

}  // namespace

void model_profile::set(const std::string& section, const std::string& key,
                        const std::string& value) {
    auto found_section = std::find_if(sections.begin(), sections.end(),
                                      [&](const auto& s) { return same_name(s.name, section); });
    if (found_section == sections.end()) {
        sections.push_back({section, {}});
        // Adding a section can invalidate the iterator from the search, so it is taken anew.
        found_section = sections.end() - 1;
    }
    auto& entries = found_section->entries;
    auto found_key = std::find_if(entries.begin(), entries.end(),
                                  [&](const auto& e) { return same_name(e.key, key); });
    if (found_key == entries.end()) {
        entries.push_back({key, value});
    } else {
        found_key->value = value;
    }
}

// The result points into the stored entry, so use or copy it before the next set.
const std::string* model_profile::find(const std::string& section, const std::string& key) const {
    const auto found_section = std::find_if(sections.begin(), sections.end(), [&](const auto& s) {
        return same_name(s.name, section);
    });
    if (found_section == sections.end()) {
        return nullptr;
    }
    const auto& entries = found_section->entries;
    const auto found_key = std::find_if(entries.begin(), entries.end(),
                                        [&](const auto& e) { return same_name(e.key, key); });
    return found_key == entries.end() ? nullptr : &found_key->value;
}

int model_profile::get_profile_string(const char* section, const char* key,
                                      const char* default_value, char* buffer, int size) {
    const std::string* value = find(section, key);
    const std::string source = value != nullptr ? *value : std::string(default_value);
    int copied = 0;
    if (size > 0) {
        // One byte is kept for the NUL: "Laser" with size 4 gives "Las" and the answer 3.
        copied = static_cast<int>(std::min<std::size_t>(source.size(), std::size_t(size - 1)));
        std::memcpy(buffer, source.data(), std::size_t(copied));
        buffer[copied] = '\0';
    }
    // With size 0 the buffer was never filled, so the record shows an empty string instead of
    // reading it.
    record.add("GetProfileString(" + quoted(section) + ", " + quoted(key) + ", " +
               quoted(default_value) + ", " + std::to_string(size) +
               ") = " + std::to_string(copied) + " " + quoted(size > 0 ? buffer : ""));
    return copied;
}

int model_profile::write_profile_string(const char* section, const char* key, const char* value) {
    int result = 0;
    // A write made to fail changes no entry and answers 0, but is recorded too.
    if (!writes_fail) {
        set(section, key, value);
        result = 1;
    }
    record.add("WriteProfileString(" + quoted(section) + ", " + quoted(key) + ", " + quoted(value) +
               ") = " + std::to_string(result));
    return result;
}

}  // namespace tanager
