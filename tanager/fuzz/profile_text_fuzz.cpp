// Hostile WIN.INI and user.reg texts: the first line of the input is the
// section name, the second the key, the rest the file. Reading must not
// fail, and setting a value must keep what every other key reads and make
// the key read back the value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/user_registry.h"
#include "host/win_ini_text.h"

namespace {

std::string_view next_line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

bool plain_name(std::string_view name) {
    // Names that the profile compares as they are written: no line ends,
    // NULs, '=', brackets or blanks around them.
    if (name.empty() || name.find_first_of("\r\n\0=[]", 0, 7) != std::string_view::npos) {
        return false;
    }
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a' || c == ';';
    };
    return !blank(name.front()) && !blank(name.back());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string section(next_line(input));
    const std::string key(next_line(input));
    const std::string_view contents = input;

    (void)tanager::find_registry_string(contents, section, key);
    (void)tanager::find_profile_value(contents, section, key);
    if (!plain_name(section) || !plain_name(key)) {
        return 0;
    }
    const std::string changed = tanager::with_profile_value(contents, section, key, "1");
    const auto value = tanager::find_profile_value(changed, section, key);
    if (!value || value->text != "1") {
        std::abort();
    }
    // Another key of the same section reads as before.
    const std::string other = key + "x";
    const auto before = tanager::find_profile_value(contents, section, other);
    const auto after = tanager::find_profile_value(changed, section, other);
    if (before.has_value() != after.has_value() || (before && before->text != after->text)) {
        std::abort();
    }
    return 0;
}
