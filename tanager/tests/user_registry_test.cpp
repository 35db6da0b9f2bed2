// Reading string values from the text of a Wine-style user.reg, hostile
// files included.

#include "host/user_registry.h"

#include <gtest/gtest.h>

namespace tanager {
namespace {

// The path with single backslashes; in the file text below, the same path has them doubled.
constexpr const char* windows_key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// Puts `values` into the wanted key between two others that also hold a Device. A search that
// ignores where a key starts or ends returns "in another key" or "after the key" and so gives
// itself away.
std::string registry_with(const std::string& values) {
    return "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21\n\n"
           "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Winlogon] 1797923587\n"
           "\"Device\"=\"in another key\"\n\n"
           "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Windows] 1797923595\n"
           "#time=1dd91e3e98f7094\n" +
           values + "\n[Software\\\\Wine] 1797923583\n\"Device\"=\"after the key\"\n";
}

// Works on text in memory, so a malformed file needs nothing on disk.
TEST(UserRegistry, ReadsPlainStringsAsTheProfileGetsThem) {
    struct row {
        const char* name;
        std::string text;
        const char* value_name;
        // nullopt means that no plain string was found, which is distinct from finding an empty
        // one.
        std::optional<std::string> expected;
    };
    // In the escapes row \x41 is hexadecimal and \101 octal, both 65, the letter A. A hexadecimal
    // escape takes at most four digits, so \x00fcabc is the byte 0xfc followed by abc; the
    // expected literal is split there because C++ would read abc as more digits. \x20ac is the
    // euro sign, 0x80 in Windows-1252. In UTF-8, c3 bc is the single character 0xfc, but c3 before
    // '(' stays a byte of its own. An unterminated string must not run on to a quote in a later
    // line.
    const row rows[] = {
        {"plain", registry_with("\"Device\"=\"Office Laser,winspool,LPT1:\""), "Device",
         "Office Laser,winspool,LPT1:"},
        {"name without regard to case", registry_with("\"DEVICE\"=\"x\""), "device", "x"},
        {"key path without regard to case",
         "WINE REGISTRY Version 2\n[software\\\\microsoft\\\\windows nt\\\\currentversion\\\\"
         "WINDOWS]\n\"Device\"=\"x\"\n",
         "Device", "x"},
        {"a name is not trimmed", registry_with("\"Device\"=\"x\""), " Device", std::nullopt},
        {"escapes", registry_with(R"("Device"="a\\b \"q\" \t\x41\101")"), "Device",
         "a\\b \"q\" \tAA"},
        // Wine writes four digits when a hexadecimal digit follows.
        {"Unicode escapes into Windows-1252",
         registry_with(R"("Device"="B\xfcro \x00fcabc\x20ac")"), "Device",
         "B\xfcro \xfc"
         "abc\x80"},
        {"a character Windows-1252 lacks", registry_with(R"("Device"="\x4e2d")"), "Device", "?"},
        {"UTF-8 in the file", registry_with("\"Device\"=\"B\xc3\xbcro\""), "Device", "B\xfcro"},
        {"broken UTF-8 counts byte by byte", registry_with("\"Device\"=\"\xc3(\""), "Device",
         "\xc3("},
        {"a NUL ends the value", registry_with(R"("Device"="before\0after")"), "Device", "before"},
        {"escaped name", registry_with(R"("De\x76ice"="x")"), "Device", "x"},
        {"the key's default value is not named Device", registry_with("@=\"x\""), "Device",
         std::nullopt},
        {"expandable string is not a plain one", registry_with("\"Device\"=str(2):\"x\""), "Device",
         std::nullopt},
        {"number", registry_with("\"Device\"=dword:00000005"), "Device", std::nullopt},
        {"binary over two lines", registry_with("\"Device\"=hex:41,\\\n  42\n\"Other\"=\"y\""),
         "Other", "y"},
        {"unterminated string", registry_with("\"Device\"=\"no end"), "Device", std::nullopt},
        {"unterminated name", registry_with("\"Device=\"x\""), "Device", std::nullopt},
        {"missing value", registry_with("\"Other\"=\"y\""), "Device", std::nullopt},
        {"CR LF lines",
         "WINE REGISTRY Version 2\r\n[Software\\\\Microsoft\\\\Windows NT\\\\"
         "CurrentVersion\\\\Windows]\r\n\"Device\"=\"x\"\r\n",
         "Device", "x"},
        {"not a registry file",
         "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\"
         "Windows]\n\"Device\"=\"x\"\n",
         "Device", std::nullopt},
        {"empty file", "", "Device", std::nullopt},
        {"header cut off", "WINE REGISTRY Version 2\n[Software\\\\Microsoft", "Device",
         std::nullopt},
        {"escape at the very end",
         "WINE REGISTRY Version 2\n[Software\\\\Microsoft\\\\Windows "
         "NT\\\\CurrentVersion\\\\Windows]\n\"Device\"=\"x\\",
         "Device", std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Comparing the optionals checks presence and bytes at once.
        EXPECT_EQ(find_registry_string(r.text, windows_key, r.value_name), r.expected);
    }
}

}  // namespace
}  // namespace tanager
