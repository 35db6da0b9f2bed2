// tanager's pass through the model platform: every call it makes, in order.

#include "tanager_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/call_record.h"
#include "model/model_profile.h"
#include "model/model_windows.h"

namespace tanager {
namespace {

// Holds bare pointers, so the strings must live at least until model_run's constructor has handed
// them to the profile.
struct profile_entry {
    const char* section;
    const char* key;
    const char* value;
};

// One run with fresh state. The order of the members matters: they are initialized as declared,
// and profile and windows take a reference or copy source from record, while services is built
// from both of them.
struct model_run {
    call_record record;
    model_profile profile{record};
    model_windows windows{record};
    platform services{profile, windows};

    // `answers` are the button codes for the message boxes, in the order the boxes appear; setting
    // the entries does not show up in the expected calls.
    model_run(const std::vector<profile_entry>& entries, const std::vector<int>& answers) {
        for (const profile_entry& entry : entries) {
            profile.set(entry.section, entry.key, entry.value);
        }
        windows.answers.assign(answers.begin(), answers.end());
    }

    // Passes a plain command line: one argument, a null after it, and an empty environment. The
    // arrays are local and writable since argv and envp hold char*.
    int run() {
        char program[] = "tanager";
        char* argv[] = {program, nullptr};
        char* envp[] = {nullptr};
        return tanager_main(services, 1, argv, envp);
    }
};

// Comparing one text instead of two vectors lets gtest show a mismatch as a difference by lines.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The record of a successful first read. The 24 is the length of the value without its NUL: 12 for
// the name, 5 for LASER, 5 for LPT1: and 2 commas.
const std::string device_read =
    R"(GetProfileString("windows", "device", "?", 128) = 24 "Office Laser,LASER,LPT1:")";
const std::string office_laser = "Office Laser,LPT1";

// Checks the full sequence of calls as well as the value left in the profile, so a call too many
// fails just like a wrong one.
TEST(TanagerMain, FollowsOneScriptPerPath) {
    struct row {
        const char* name;
        std::vector<profile_entry> entries;
        std::vector<int> answers;
        std::vector<std::string> calls;
        const char* orientation_after;  // in [Office Laser,LPT1]; null: no such key
    };
    // The answers are Win32 button codes, IDOK 1, IDCANCEL 2, IDYES 6 and IDNO 7, and come back as
    // the results of the recorded boxes. Style 0x0001 offers OK and Cancel, 0x0004 Yes and No.
    // Rows without answers expect no box. Among these rows only an orientation of 2 brings up the
    // question, and only Yes leads to a write; a box result of 0 leaves the entry alone, as No
    // does.
    const row rows[] = {
        {"no device key",
         {},
         {IDOK},
         {R"(GetProfileString("windows", "device", "?", 128) = 1 "?")",
          R"(GetProfileString("?,", "orientation", "?", 128) = 1 "?")", "GetActiveWindow() = 17",
          R"(MessageBox(17, "Can't determine paper orientation of default printer.", "Printer orientation resetter", 0x0001) = 1)"},
         nullptr},
        {"no printer section, Cancel",
         {{"windows", "device", "Office Laser,LASER,LPT1:"}},
         {IDCANCEL},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "?")",
          "GetActiveWindow() = 17",
          R"(MessageBox(17, "Can't determine paper orientation of default printer.", "Printer orientation resetter", 0x0001) = 2)"},
         nullptr},
        {"printer section without orientation, OK",
         {{"windows", "device", "Office Laser,LASER,LPT1:"}, {"Office Laser,LPT1", "port", "x"}},
         {IDOK},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "?")",
          "GetActiveWindow() = 17",
          R"(MessageBox(17, "Can't determine paper orientation of default printer.", "Printer orientation resetter", 0x0001) = 1)"},
         nullptr},
        {"orientation stored as ?",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "?x"}},
         {IDOK},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 2 "?x")",
          "GetActiveWindow() = 17",
          R"(MessageBox(17, "Can't determine paper orientation of default printer.", "Printer orientation resetter", 0x0001) = 1)"},
         "?x"},
        {"orientation 1",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "1"}},
         {},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "1")"},
         "1"},
        {"orientation 10: only the first character counts",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "10"}},
         {},
         {device_read,
          R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 2 "10")"},
         "10"},
        {"orientation 2, Yes",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "2"}},
         {IDYES},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "2")",
          "GetActiveWindow() = 17",
          R"(MessageBox(17, "Reset paper orientation to Portrait?", "Office Laser,LPT1", 0x0004) = 6)",
          R"(WriteProfileString("Office Laser,LPT1", "orientation", "1") = 1)"},
         "1"},
        {"orientation 2, No",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "2"}},
         {IDNO},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "2")",
          "GetActiveWindow() = 17",
          R"(MessageBox(17, "Reset paper orientation to Portrait?", "Office Laser,LPT1", 0x0004) = 7)"},
         "2"},
        {"orientation 2, no box could be shown",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "2"}},
         {0},
         {device_read, R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "2")",
          "GetActiveWindow() = 17",
          R"(MessageBox(17, "Reset paper orientation to Portrait?", "Office Laser,LPT1", 0x0004) = 0)"},
         "2"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        model_run run(r.entries, r.answers);
        // Gives GetActiveWindow a recognizable handle, which must then turn up as the owner of the
        // box.
        run.windows.active_windows = {17};
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(joined(run.record.lines()), joined(r.calls));
        // Looks at the stored value itself, since the record shows only that a write was called.
        const std::string* after = run.profile.find(office_laser, "orientation");
        // "(missing)" stands for a null on both sides. One side must be a std::string, or
        // EXPECT_EQ would compare two pointers instead of the text.
        EXPECT_EQ(after != nullptr ? after->c_str() : "(missing)",
                  std::string(r.orientation_after != nullptr ? r.orientation_after : "(missing)"));
    }
}

// Stores orientation 2 under the expected section name. If the program built another name, the
// read would give the default "?" and the recorded calls would differ.
TEST(TanagerMain, BuildsThePrinterSectionNameFromFieldsOneAndThree) {
    // 127 characters are the most a read into 128 bytes can return, as the NUL takes the last one.
    const std::string long_field(127, 'P');
    struct row {
        std::string device;
        std::string section_name;
    };
    // The rows fix these rules: neighbouring commas act as one separator, so "Office Laser,,LPT1:"
    // has no third field; one colon is dropped from the end of the third field, so LPT1:: becomes
    // LPT1:; a colon in the first field stays; blanks are kept; fields after the third are
    // ignored. The comma in the section name is there even when a field is missing.
    const row rows[] = {
        {"Office Laser,LASER,LPT1:", "Office Laser,LPT1"},
        {"Office Laser,,LPT1:", "Office Laser,"},  // the empty field does not count
        {"Office Laser, LASER, LPT1:", "Office Laser, LPT1"},
        {"Office Laser,LASER,LPT1::", "Office Laser,LPT1:"},
        {"Office Laser,LASER,LPT1", "Office Laser,LPT1"},
        {"Office Laser,LASER,LPT1:,15,45", "Office Laser,LPT1"},
        {",,Office Laser,LASER,LPT1:", "Office Laser,LPT1"},
        {"Office Laser,LASER", "Office Laser,"},
        {"Office Laser", "Office Laser,"},
        {"Office Laser:", "Office Laser:,"},
        {",,,", ","},
        {"Office Laser,LASER,:", "Office Laser,"},
        {long_field, long_field + ","},          // the longest name: nothing cut
        {long_field + "XYZ", long_field + ","},  // the read cuts the entry to 127
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.device);
        // Answering No ends the run without a write, which leaves four calls: two reads, the
        // window query and the box.
        model_run run(
            {{"windows", "device", r.device.c_str()}, {r.section_name.c_str(), "orientation", "2"}},
            {IDNO});
        EXPECT_EQ(run.run(), 0);
        // Must stop the test on a mismatch, because the lines are indexed below.
        ASSERT_EQ(run.record.lines().size(), 4u);
        EXPECT_EQ(run.record.lines()[1], "GetProfileString(\"" + r.section_name +
                                             "\", \"orientation\", \"?\", 128) = 1 \"2\"");
        // The owner is 0 because no active window was set for this run. The section name also
        // serves as the title of the box.
        EXPECT_EQ(run.record.lines()[3],
                  "MessageBox(0, \"Reset paper orientation to Portrait?\", \"" + r.section_name +
                      "\", 0x0004) = 7");
    }
}

// Compares two runs that differ only in arguments and environment. Both answer Yes, so the write
// is part of the comparison too.
TEST(TanagerMain, IgnoresItsCommandLineAndEnvironment) {
    const std::vector<profile_entry> entries = {{"windows", "device", "Office Laser,LASER,LPT1:"},
                                                {"Office Laser,LPT1", "orientation", "2"}};
    model_run plain(entries, {IDYES});
    plain.run();

    model_run with_arguments(entries, {IDYES});
    char program[] = "tanager";
    char option[] = "/landscape";
    char other[] = "--help";
    char variable[] = "WINEPREFIX=/nowhere";
    // The count passed below is 3; the closing null is not part of it.
    char* argv[] = {program, option, other, nullptr};
    char* envp[] = {variable, nullptr};
    EXPECT_EQ(tanager_main(with_arguments.services, 3, argv, envp), 0);
    EXPECT_EQ(with_arguments.record.lines(), plain.record.lines());
}

// Leaves a trace on standard error, the stream the death test compares, so running it would spoil
// the expected text.
void say_exit_routine_ran() {
    std::fputs("exit routine ran\n", stderr);
}

// Covers the aborts for an empty entry and for a failed write. gtest runs suites whose names end
// in DeathTest before the others.
TEST(TanagerMainDeathTest, AbortsWithStatusThreeWithoutExitRoutines) {
    // The calls that end an aborted run. The box belongs to the desktop window, handle 1, and its
    // title is not the "tanager" passed as argv[0]. Style 0x1010 is the error icon, 0x10, plus
    // system modal, 0x1000. Raw strings carry no line end, hence the separate "\n".
    const std::string abort_box =
        "GetDesktopWindow() = 1\n"
        R"(MessageBox(1, "Program Aborted", "tanager_tests", 0x1010) = 1)"
        "\n";
    struct row {
        const char* name;
        std::vector<profile_entry> entries;
        std::vector<int> answers;
        bool write_fails;
        // The whole expected standard error of the child, line ends included.
        std::string calls;
    };
    // An empty entry differs from a missing one: it reads as length 0 and aborts, while a missing
    // one gives the default "?" with length 1. The failed write is recorded with result 0 before
    // the abort box.
    const row rows[] = {
        {"empty device entry",
         {{"windows", "device", ""}},
         {},
         false,
         R"(GetProfileString("windows", "device", "?", 128) = 0 "")"
         "\n" +
             abort_box},
        {"empty orientation entry",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", ""}},
         {},
         false,
         device_read + "\n" +
             R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 0 "")" + "\n" +
             abort_box},
        {"failed write",
         {{"windows", "device", "Office Laser,LASER,LPT1:"},
          {"Office Laser,LPT1", "orientation", "2"}},
         {IDYES},
         true,
         device_read + "\n" +
             R"(GetProfileString("Office Laser,LPT1", "orientation", "?", 128) = 1 "2")" + "\n" +
             "GetActiveWindow() = 17\n" +
             R"(MessageBox(17, "Reset paper orientation to Portrait?", "Office Laser,LPT1", 0x0004) = 6)" +
             "\n" + R"(WriteProfileString("Office Laser,LPT1", "orientation", "1") = 0)" + "\n" +
             abort_box},
    };
    // The model echoes every call to standard error, so that the calls made
    // before the abort reach the test.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The statement runs in a child process. If tanager_main returned, exit(0) would give the
        // wrong status. The explicit Matcher asks for equality; a plain string would be taken as a
        // regular expression and could let extra output pass. The IDOK added after the row's own
        // answers is for the abort box.
        EXPECT_EXIT(
            {
                std::atexit(say_exit_routine_ran);
                model_run run(r.entries, r.answers);
                run.profile.writes_fail = r.write_fails;
                run.record.echo_to_standard_error = true;
                run.windows.active_windows = {17};
                run.windows.answers.push_back(IDOK);
                run.run();
                std::exit(0);
            },
            ::testing::ExitedWithCode(3), ::testing::Matcher<const std::string&>(r.calls));
    }
}

}  // namespace
}  // namespace tanager
