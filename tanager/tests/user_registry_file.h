#pragma once
// The text of a Wine-style user.reg for tests, with the given string values
// in the key of WIN.INI's [windows] section, escaped as Wine writes them.

#include <cstdio>
#include <map>
#include <string>

namespace tanager::testing {

// `bytes` (Windows-1252 from 0xA0 up, nothing from 0x80 to 0x9F) as a
// quoted string of user.reg.
inline std::string registry_string(const std::string& bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const unsigned char code = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (code < 0x20 || code >= 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%04x", code);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

inline std::string user_registry_text(const std::map<std::string, std::string>& windows_values) {
    std::string text =
        "WINE REGISTRY Version 2\n"
        ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n"
        "[Control Panel\\\\Desktop] 1797923595\n#time=1dd91e3e98f7094\n\"Device\"=\"not here\"\n\n"
        "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Windows] 1797923595\n"
        "#time=1dd91e3e98f7094\n";
    for (const auto& [name, value] : windows_values) {
        text += registry_string(name) + "=" + registry_string(value) + "\n";
    }
    return text + "\n[Software\\\\Wine] 1797923583\n#time=1dd91e3e2bff8b0\n";
}

}  // namespace tanager::testing
