// Editing WIN.INI text by the profile's rules; reading is checked against the
// platform's measured answers in profile_rules_test.cpp.

#include "host/win_ini_text.h"

#include <gtest/gtest.h>

namespace tanager {
namespace {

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
        {"a key that begins with ';' is another key", "[p]\n;orientation=2\n", "p", "orientation",
         "1", "[p]\n;orientation=2\norientation=1\n"},
        {"a key without '=' gets one", "[p]\r\n  orientation  \r\nx=1\r\n", "p", "orientation", "2",
         "[p]\r\n  orientation=2  \r\nx=1\r\n"},
        {"quotes are part of the replaced value", "[p]\r\norientation = \"2\" \r\n", "p",
         "orientation", "1", "[p]\r\norientation = 1 \r\n"},
        {"names are written without blanks", "[p]\r\n", " p ", " orientation\t", "1",
         "[p]\r\norientation=1\r\n"},
        {"empty file", "", "p", "orientation", "1", "[p]\r\norientation=1\r\n"},
        // A lone CR ends a line, for writing as for reading.
        {"replaced before a lone CR", "[p]\rorientation=2\rcopies=1\r\n[next]\r\nk=v\r\n", "p",
         "orientation", "1", "[p]\rorientation=1\rcopies=1\r\n[next]\r\nk=v\r\n"},
        {"key added after a line ending in a lone CR", "[p]\rpaper=9\r[q]\rk=v\r", "p",
         "orientation", "1", "[p]\rpaper=9\rorientation=1\r[q]\rk=v\r"},
        {"key added before a blank line that follows a lone CR", "[p]\rpaper=9\r\r[q]\r", "p",
         "orientation", "1", "[p]\rpaper=9\rorientation=1\r\r[q]\r"},
        // An added line ending in a lone CR must not join the LF that follows
        // into one line end.
        {"key added before an empty LF line in a CR file", "[p]\rpaper=9\r\n\n", "p", "orientation",
         "1", "[p]\rpaper=9\r\norientation=1\r\n\n"},
        {"key added to a file ending in CR CR", "[p]\r\npaper=9\r\r", "p", "orientation", "1",
         "[p]\r\npaper=9\rorientation=1\r\n\r"},
        {"section added to a file ending in CR CR", "[p]\r\npaper=9\r\r", "q", "k", "1",
         "[p]\r\npaper=9\r\r[q]\r\nk=1\r\n"},
        {"key added to the nameless section", "x=1\n[p]\n", "", "k", "2", "x=1\nk=2\n[p]\n"},
        {"section added after a byte order mark alone", "\xef\xbb\xbf", "p", "k", "1",
         "\xef\xbb\xbf[p]\r\nk=1\r\n"},
        // Wine writes such bytes of a UTF-8 file back as U+FFFD; they stay.
        {"a UTF-8 file keeps the bytes that are not UTF-8",
         "\xef\xbb\xbf[p]\r\nk=1\r\nbad=a\xe9"
         "b\r\n",
         "p", "k", "caf\xe9",
         "\xef\xbb\xbf[p]\r\nk=caf\xc3\xa9\r\nbad=a\xe9"
         "b\r\n"},
        // A file cut off between the CR and the LF of its last line.
        {"replaced before a final lone CR", "[p]\r\norientation=2\r", "p", "orientation", "1",
         "[p]\r\norientation=1\r"},
        {"key added after a final lone CR", "[p]\r\npaper=9\r", "p", "orientation", "1",
         "[p]\r\npaper=9\rorientation=1\r\n"},
        {"section added after a final lone CR", "[windows]\r\ndevice=x\r", "p", "orientation", "1",
         "[windows]\r\ndevice=x\r\r\n[p]\r\norientation=1\r\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(with_profile_value(r.contents, r.section, r.key, r.value), r.expected);
    }
}

// A missing section goes at the end after one blank line; every byte of the
// file stays as it was, whatever mixture of line ends it has, and the added
// line ends never join the file's last line end into another one.
TEST(WinIniText, AddsASectionAfterABlankLineWhateverTheLineEnds) {
    struct row {
        const char* contents;
        const char* expected;
    };
    const row rows[] = {
        // The first line's end is the new lines' end; a lone CR at the end
        // is followed by CR LF, which cannot join it.
        {"[windows]\nk=1\r", "[windows]\nk=1\r\r\n[P,LPT1]\norientation=1\n"},
        {"[windows]\n\nk=1\r", "[windows]\n\nk=1\r\r\n[P,LPT1]\norientation=1\n"},
        {"[windows]\r\nk=1\r", "[windows]\r\nk=1\r\r\n[P,LPT1]\r\norientation=1\r\n"},
        {"[windows]\rk=1\r", "[windows]\rk=1\r\r[P,LPT1]\rorientation=1\r"},
        {"[windows]\rk=1\n", "[windows]\rk=1\n\r[P,LPT1]\rorientation=1\r"},
        {"[windows]\rk=1\r\n", "[windows]\rk=1\r\n\r[P,LPT1]\rorientation=1\r"},
        {"[windows]\nk=1\r\n", "[windows]\nk=1\r\n\n[P,LPT1]\norientation=1\n"},
        {"[windows]\r\nk=1\n", "[windows]\r\nk=1\n\r\n[P,LPT1]\r\norientation=1\r\n"},
        {"\xef\xbb\xbf[windows]\nk=1\r",
         "\xef\xbb\xbf[windows]\nk=1\r\r\n[P,LPT1]\norientation=1\n"},
        // An unterminated last line is ended first.
        {"[windows]\nk=1", "[windows]\nk=1\n\n[P,LPT1]\norientation=1\n"},
        {"[windows]\rk=1", "[windows]\rk=1\r\r[P,LPT1]\rorientation=1\r"},
        // A blank last line is the blank line already.
        {"[windows]\nk=1\r\r", "[windows]\nk=1\r\r[P,LPT1]\norientation=1\n"},
        {"[windows]\nk=1\n\r", "[windows]\nk=1\n\r[P,LPT1]\norientation=1\n"},
        {"[windows]\nk=1\n \t", "[windows]\nk=1\n \t\n[P,LPT1]\norientation=1\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(r.contents)));
        const std::string result = with_profile_value(r.contents, "P,LPT1", "orientation", "1");
        EXPECT_EQ(result, r.expected);
        EXPECT_TRUE(result.starts_with(r.contents));
        const std::optional<profile_value> earlier = find_profile_value(result, "windows", "k");
        EXPECT_EQ(earlier ? earlier->text : "", "1");
        const std::optional<profile_value> added =
            find_profile_value(result, "P,LPT1", "orientation");
        EXPECT_EQ(added ? added->text : "", "1");
    }
}

}  // namespace
}  // namespace tanager
