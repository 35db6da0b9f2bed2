// tanager's command line on both hosts, and tanager.exe's way of showing the
// answer: one box, owned by no window, and no profile call.

#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/call_record.h"
#include "model/model_windows.h"

namespace tanager {
namespace {

using action = command_line_answer::action;

// Each row runs read_command_line alone, without showing anything, and compares the action, the
// start of the text and the exit status. The "--help", "extra" row shows that a later argument
// does not change the answer, and "/?" appears under both hosts because Linux refuses it with
// status 2 while Windows shows the help.
TEST(TanagerCommandLine, FirstArgumentDecides) {
    struct row {
        std::vector<const char*> arguments;
        program_host host;
        action expected;
        const char* text_start;
        int status;
    };
    const row rows[] = {
        {{}, program_host::linux_host, action::run, "", 0},
        {{"--help"},
         program_host::linux_host,
         action::show_help,
         "Usage: [WINEPREFIX=FOLDER] tanager",
         0},
        {{"--help", "extra"}, program_host::linux_host, action::show_help, "Usage: ", 0},
        {{"--version"},
         program_host::linux_host,
         action::show_version,
         "tanager " TANAGER_VERSION "\n",
         0},
        {{"/?"},
         program_host::linux_host,
         action::refuse,
         "tanager: unknown argument '/?' (tanager --help shows the usage)\n",
         2},
        {{"/?"},
         program_host::windows,
         action::show_help,
         "Usage: tanager.exe [/? | --help | --version]",
         0},
        {{"--help"}, program_host::windows, action::show_help, "Usage: tanager.exe", 0},
        {{"--version"},
         program_host::windows,
         action::show_version,
         "tanager " TANAGER_VERSION "\n",
         0},
        {{"/h"},
         program_host::windows,
         action::refuse,
         "tanager: unknown argument '/h' (tanager.exe /? shows the usage)\n",
         2},
        // A control character would break the line or reach the terminal.
        {{"a\nb\x1b"},
         program_host::linux_host,
         action::refuse,
         "tanager: unknown argument 'a\\x0Ab\\x1B' (",
         2},
    };
    for (const row& r : rows) {
        // The program name takes index 0 as in a real argv, so the row without arguments passes a
        // count of 1, not 0.
        std::vector<const char*> argv{"tanager"};
        argv.insert(argv.end(), r.arguments.begin(), r.arguments.end());
        SCOPED_TRACE(r.text_start);
        const command_line_answer answer =
            read_command_line(static_cast<int>(argv.size()), argv.data(), r.host);
        EXPECT_EQ(answer.what, r.expected);
        // rfind with position 0 can match only at the very start, so this is a starts-with test.
        // The empty text_start of the run row matches any text.
        EXPECT_EQ(answer.text.rfind(r.text_start, 0), 0u) << answer.text;
        EXPECT_EQ(answer.exit_status, r.status);
    }
}

TEST(TanagerCommandLine, WindowsShowsOneBoxOwnedByNoWindow) {
    struct row {
        const char* argument;
        std::string expected_call;
        int status;
    };
    // In the expected calls the leading 0 is no_window, 0x0040 is MB_ICONINFORMATION, 0x0010 is
    // MB_ICONHAND and the final 1 is IDOK. The second row needs the delimiter "call" because its
    // text contains a parenthesis followed by a quote, which would end a plain raw string.
    const row rows[] = {
        {"--version", R"(MessageBox(0, "tanager )" TANAGER_VERSION R"(", "tanager", 0x0040) = 1)",
         0},
        {"--bogus",
         R"call(MessageBox(0, "tanager: unknown argument '--bogus' (tanager.exe /? shows the usage)", "tanager", 0x0010) = 1)call",
         2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.argument);
        call_record record;
        model_windows windows(record);
        windows.answers = {IDOK};
        const char* argv[] = {"tanager.exe", r.argument};
        const int status =
            show_command_line_answer(read_command_line(2, argv, program_host::windows), windows);
        // The status comes from the answer, not from the button: the box returns 1 in both rows,
        // yet 0 and 2 are expected.
        EXPECT_EQ(status, r.status);
        // Comparing the whole record also fails on a second box or a window query.
        EXPECT_EQ(record.lines(), std::vector<std::string>{r.expected_call});
    }
}

}  // namespace
}  // namespace tanager
