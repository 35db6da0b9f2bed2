// driveprobe's command line on both hosts; the Linux program's whole answers
// are checked on the built program (testing/program_options.sh).

#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using action = command_line_answer::action;

// Passes each row's arguments through read_command_line and compares action, text and status; no
// stream is written.
TEST(DriveprobeCommandLine, FirstArgumentDecides) {
    struct row {
        std::vector<const char*> arguments;
        program_host host;
        action expected;
        const char* text_start;
        int status;
    };
    // The /? option appears for both hosts because only Windows accepts it. In the last row /a
    // comes before /?, which shows that a valid later option does not rescue a bad first one.
    const row rows[] = {
        {{}, program_host::linux_host, action::run, "", 0},
        {{"--help"},
         program_host::linux_host,
         action::show_help,
         "Usage: [WINEPREFIX=FOLDER] driveprobe [--help",
         0},
        {{"/?"},
         program_host::linux_host,
         action::refuse,
         "driveprobe: unknown argument '/?' (driveprobe --help shows the usage)\n",
         2},
        {{"/?"}, program_host::windows, action::show_help, "Usage: driveprobe [/? | --help", 0},
        {{"--version"},
         program_host::windows,
         action::show_version,
         "driveprobe " DRIVEPROBE_VERSION "\n",
         0},
        {{"/a", "/?"},
         program_host::windows,
         action::refuse,
         "driveprobe: unknown argument '/a' (driveprobe /? shows the usage)\n",
         2},
    };
    for (const row& r : rows) {
        // The program's name takes argv[0], so a row's arguments start at argv[1] and the row
        // without arguments gives a count of 1.
        std::vector<const char*> argv{"driveprobe"};
        argv.insert(argv.end(), r.arguments.begin(), r.arguments.end());
        SCOPED_TRACE(r.text_start);
        const command_line_answer answer =
            read_command_line(static_cast<int>(argv.size()), argv.data(), r.host);
        EXPECT_EQ(answer.what, r.expected);
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // text begins with text_start and whatever follows is not compared.
        EXPECT_EQ(answer.text.rfind(r.text_start, 0), 0u) << answer.text;
        EXPECT_EQ(answer.exit_status, r.status);
    }
}

}  // namespace
