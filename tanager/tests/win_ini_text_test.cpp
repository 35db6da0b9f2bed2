// Reading and editing WIN.INI text by the profile's rules.

#include "host/win_ini_text.h"

#include <gtest/gtest.h>

namespace tanager {
namespace {

TEST(WinIniText, FindsValuesByTheProfileRules) {
    const std::string contents =
        "; a comment before any section\r\n"
        "orphan=outside any section\r\n"
        "[windows]\r\n"
        "device=Office Laser,LASER,LPT1:\r\n"
        "  Spooler  =  yes  \r\n"
        ";load=commented out\r\n"
        "  ; run=also a comment\r\n"
        "empty=\r\n"
        "no equals sign here\r\n"
        "Device=second occurrence\r\n"
        "\r\n"
        "  [ Office Laser,LPT1 ]  trailing words\r\n"
        "orientation=2\r\n"
        "[WINDOWS]\r\n"
        "later=in a second section of the same name\n"
        "[lf only]\n"
        "tab\t=\tvalue\twith tab\t\n"
        "[last]\n"
        "unterminated=end";
    struct row {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const row rows[] = {
        {"windows", "device", "Office Laser,LASER,LPT1:"},
        {"WINDOWS", "DEVICE", "Office Laser,LASER,LPT1:"},
        {"windows", "spooler", "yes"},
        {"windows", "load", std::nullopt},
        {"windows", "run", std::nullopt},
        {"windows", "; run", std::nullopt},
        {"windows", "empty", ""},
        {"windows", "no equals sign here", std::nullopt},
        {"windows", "later", std::nullopt},
        {"windows", "orphan", std::nullopt},
        {"Office Laser,LPT1", "orientation", "2"},
        {"office laser,lpt1", "Orientation", "2"},
        {"Office Laser,LPT1", "device", std::nullopt},
        {"lf only", "tab", "value\twith tab"},
        {"last", "unterminated", "end"},
        {"missing", "device", std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.section) + " / " + r.key);
        EXPECT_EQ(find_profile_value(contents, r.section, r.key), r.value);
    }
}

TEST(WinIniText, SetsAValueKeepingEveryOtherByte) {
    struct row {
        const char* name;
        std::string contents;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    const row rows[] = {
        {"replaced in its line, CR LF",
         "; printers\r\n[windows]\r\ndevice=Office Laser,LASER,LPT1:\r\n\r\n[Office Laser,LPT1]\r\n"
         "Orientation = 2 \r\npaper=9\r\n",
         "office laser,lpt1", "orientation", "1",
         "; printers\r\n[windows]\r\ndevice=Office Laser,LASER,LPT1:\r\n\r\n[Office Laser,LPT1]\r\n"
         "Orientation = 1 \r\npaper=9\r\n"},
        {"replaced in its line, LF, longer value", "[p]\norientation=2\n", "p", "orientation",
         "portrait", "[p]\norientation=portrait\n"},
        {"empty value filled", "[p]\norientation=\n", "p", "orientation", "1",
         "[p]\norientation=1\n"},
        {"only the first occurrence", "[p]\norientation=2\n[p]\norientation=3\n", "p",
         "orientation", "1", "[p]\norientation=1\n[p]\norientation=3\n"},
        {"key added after the section's last entry",
         "[p]\r\npaper=9\r\n; note\r\n\r\n[q]\r\nx=1\r\n", "p", "orientation", "1",
         "[p]\r\npaper=9\r\norientation=1\r\n; note\r\n\r\n[q]\r\nx=1\r\n"},
        {"key added to a section without entries", "[p]\n\n[q]\n", "p", "orientation", "1",
         "[p]\norientation=1\n\n[q]\n"},
        {"key added to an unterminated last line", "[p]\npaper=9", "p", "orientation", "1",
         "[p]\npaper=9\norientation=1"},
        {"section added after a blank line", "[windows]\r\ndevice=x\r\n", "Office Laser,LPT1",
         "orientation", "1",
         "[windows]\r\ndevice=x\r\n\r\n[Office Laser,LPT1]\r\norientation=1\r\n"},
        {"section added where a blank line already ends the file", "[windows]\ndevice=x\n\n", "p",
         "orientation", "1", "[windows]\ndevice=x\n\n[p]\norientation=1\n"},
        {"section added after an unterminated last line", "[windows]\ndevice=x", "p", "orientation",
         "1", "[windows]\ndevice=x\n\n[p]\norientation=1\n"},
        {"a commented-out key is not the key", "[p]\n;orientation=2\n", "p", "orientation", "1",
         "[p]\norientation=1\n;orientation=2\n"},
        {"empty file", "", "p", "orientation", "1", "[p]\r\norientation=1\r\n"},
        // A file cut off between the CR and the LF of its last line.
        {"replaced before a final lone CR", "[p]\r\norientation=2\r", "p", "orientation", "1",
         "[p]\r\norientation=1\r"},
        {"key added before a final lone CR", "[p]\r\npaper=9\r", "p", "orientation", "1",
         "[p]\r\npaper=9\r\norientation=1\r"},
        {"section added after a final lone CR", "[windows]\r\ndevice=x\r", "p", "orientation", "1",
         "[windows]\r\ndevice=x\r\n\r\n[p]\r\norientation=1\r\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(with_profile_value(r.contents, r.section, r.key, r.value), r.expected);
    }
}

}  // namespace
}  // namespace tanager
